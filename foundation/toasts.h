#pragma once
// Short on-screen notices ("toasts") that any part of the player may raise from
// any thread. The viewer's notifications overlay prunes and draws them on the
// main thread once per interface frame.
#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Red, green, blue and alpha, as the theme's style colours give them.
using ToastColour = std::array<float, 4>;

// One notice.
struct ToastEntry {
    std::string text;       // UTF-8
    double shown_at = 0;    // when it was raised, in seconds of ToastClockSeconds()
    float duration = 4.0f;  // seconds it stays
    ToastColour colour{};
};

// The notices in the order raised, behind one mutex.
class ToastQueue {
public:
    static constexpr float kDuration = 4.0f;

    // Appends a notice raised at `now`. A notice that says what one already
    // shown says (same text and colour) is not stacked again: the shown one
    // moves to the newest place and its time starts over, so a repeated
    // failure reads once and stays for its full duration.
    void Push(std::string text, const ToastColour& colour, double now, float duration = kDuration);
    // Removes every notice older than its duration at `now` (a notice exactly
    // its duration old stays for this frame); returns how many went.
    std::size_t RemoveExpired(double now);
    // A copy of the notices waiting, oldest first.
    std::vector<ToastEntry> Entries() const;
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<ToastEntry> entries_;
};

// The colour of a notice that says something the user asked for failed.
inline constexpr ToastColour kToastFailureColour{0.95f, 0.35f, 0.35f, 1.0f};

// The process's one queue, never destroyed.
ToastQueue& Toasts();

// The steady (monotonic) clock in seconds, the clock of ToastEntry::shown_at.
double ToastClockSeconds();

// Raises a notice on the process's queue, stamped with the present time;
// nothing at all while notices are switched off. Any thread.
void PushToast(std::string_view text, const ToastColour& colour);

// The mirror of the preference that switches every notice on or off (on until
// the preferences say otherwise). The preferences set it; any thread reads it.
void SetToastsEnabled(bool enabled);
bool ToastsEnabled();
