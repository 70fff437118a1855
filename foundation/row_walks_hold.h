#pragma once
// The walks over every row of a playlist hold back while the row on screen
// waits for its first picture, so that on a busy machine the processors go
// to that picture first and the walks come after it. The rows' probes (each
// row's length and size, which a script and the playlist wait for) come next;
// the heavier walks (the row cards, the timeline strips, the size measures of
// rows that have no probe coming) wait for those probes too. The main loop
// raises and drops both holds every tick. Each hold lasts at most a few
// seconds whatever the loop does, so a row that never shows a picture (a
// missing or unreadable file, a loop that sleeps) or a probe that never
// answers never keeps the other rows from their facts and pictures.
#include <chrono>
#include <memory>

inline constexpr std::chrono::milliseconds kLongestRowWalkHold{4000};

// Main thread: `shown_row_loading` while the row on screen waits for its
// first picture, `rows_unprobed` while rows wait for their background probe.
// Each hold's clock starts when it is raised.
void HoldRowWalks(bool shown_row_loading, bool rows_unprobed);

// Main thread: the heap's free pages go back to the system (a trim of a few
// milliseconds, longer on a busy machine) in the first HoldRowWalks after the
// one that saw the row on screen drawn or its hold last its longest, so that
// a load's trim comes after its first picture, not before it. What the load
// is done with (`freed_first`, a long list's parse and its rows as read) is
// freed then too, just before the trim: freeing it costs the main thread
// about a millisecond for a thousand rows, and ten rows' load none.
void ReturnFreeHeapAfterShownRow(std::shared_ptr<void> freed_first = nullptr);

// The two kinds of walk: the probes wait for the shown row alone.
enum class RowWalk { kProbe, kPictures };

// True while a hold that `walk` waits for stands and has not yet lasted
// kLongestRowWalkHold.
bool RowWalksHeld(RowWalk walk);

// A walk's thread, before each row: returns at once unless RowWalksHeld,
// else when the holds are dropped or have lasted their longest, or the
// program shuts down.
void WaitForRowWalks(RowWalk walk);
