#pragma once
// The Preferences window in the running player: each frame it captures the
// live settings, lets the window edit the copy, applies it at once and writes
// the settings file at most every half second while editing, and on close (a
// change still held when the player closes goes out with the close's own save).
#include <cstdint>
#include <string>

struct PlayerLoop;
struct PreferencesModel;

// What the Preferences and Watermark Settings windows draw from this frame:
// shortcut labels, memory and cache figures, GPU statuses, the tracker, the
// identity in use. Only reads. Main thread.
PreferencesModel BuildPreferencesModel(const PlayerLoop& loop);
// The tier the proxy selector shows: Smart RAM-Fit (4) at the Essential level.
int32_t PreferencesShownProxyTier(int32_t chosen, bool essential_level);
// The note beside "Check for updates" when the switch keeps checks off; else empty.
std::string UpdateChecksOffNote(const char* switch_text);

// Opens the window; `section` 0..10 opens it at that page with an empty search
// (-1 keeps the page last shown).
void OpenPreferencesWindow(int32_t section);

bool PreferencesWindowOpen();
// Interface frame.
void DrawPreferencesWindow(PlayerLoop& loop);

// The window as last drawn, for a script's listing ("{}" while closed).
std::string PreferencesWindowJson();
