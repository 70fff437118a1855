#pragma once
// Waking the main loop from any thread. A producer names why it wakes the loop
// (a reason number, one bit of the wake word); the first wake after the loop
// took the word calls the installed callback (the window system's empty event),
// later ones only add their bit. The main loop takes and clears the word once
// per tick to learn why it woke.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Reason numbers (bit positions of the wake word).
enum class WakeReason : int {
    None = 0,
    Ipc = 1,
    Session = 2,
    Decode = 3,
    Thumbnail = 4,
    Cache = 5,
    Other = 6,
    Input = 7,
    Playback = 8,
    Scheduled = 9,
    Safety = 10,
};

// What ends the loop's wait for events (the window system's empty event); it
// gets the word as it stands after the wake.
using MainLoopWakeCallback = void (*)(uint32_t word);

// The process-wide slot that holds the callback; empty at start and again from
// the start of the shutdown. Writers store with an atomic exchange, so a
// waking thread sees either no callback or a whole one.
std::atomic<MainLoopWakeCallback>* MainLoopWakeCallbackSlot();

// Reasons past the counted ones, for the pictures of a contact sheet's cards
// on screen: drawn at once, or (paused) held while more of the cards' first
// pictures are still being made, to be drawn with the last of them.
inline constexpr int kSheetPicturesWake = 16;
inline constexpr int kSheetPicturesHeldWake = 17;

// ORs (1 << reason) into the wake word; when the word was 0 before, calls the
// callback in the slot with the new word. Reasons outside 0..31 are ignored.
void RequestMainLoopWake(int reason);
inline void RequestMainLoopWake(WakeReason reason) { RequestMainLoopWake(static_cast<int>(reason)); }

// The same for callers that name the bit value (0x8 for a decoded frame)
// rather than its number; several bits may be given at once.
void RequestMainLoopWakeBits(uint32_t bits);

// The main loop's side: returns the word and clears it.
uint32_t TakeMainLoopWakeWord();

// Sleeps up to `seconds`, ending as soon as one of `bits` (bit values, as
// RequestMainLoopWakeBits takes them) is in the word; the word is left for the
// loop's wait to take. A frame paced to the display sleeps this way, so that
// a request that came meanwhile is not held for the rest of the frame.
void SleepUnlessWoken(double seconds, uint32_t bits);

// The word as it stands, left in place (the tests look; the loop takes it).
uint32_t PeekMainLoopWakeWord();

// The name the status answer reports for a reason: "none" … "safety" for 0 to
// 10, "?" for anything else.
const char* WakeReasonName(int reason);

// Redraw requests made during one frame on the main thread (no locks). The
// frame end takes them into the wait's inputs and so clears them.
struct FrameRedrawRequests {
    bool animation = false;      // draw the next frame without sleeping
    std::string animation_name;  // the last request's text
    double wake_time = -1.0;     // the frame's pending wake-up time on the window-system clock
};

// Asks that the next frame be drawn without sleeping; the name says who asked.
void RequestAnimation(std::string_view name);

// Asks for a frame at the given window-system time at the latest (a
// countdown, a throttled action, a fade): lowers the frame's pending wake-up
// time, which only ever moves earlier until the frame end hands it to the wait.
void RequestRedrawAt(double window_system_time);

// Returns this frame's requests and resets them.
FrameRedrawRequests TakeFrameRedrawRequests();
