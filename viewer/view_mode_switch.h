#pragma once
// Changing the view mode: the requests of the automation, the chip, menus and
// keys, the bookkeeping after every change (loop settings of the edit view,
// log line, automation event, wake of the main loop), the contact-sheet
// layout switch, and the per-frame fallback to the picture.
#include <cstdint>
#include <functional>
#include <string>

// What higher floors install at start. A hook left empty is skipped.
struct ViewModeHooks {
    // Sends one automation event line (the automation server's SendEvent).
    std::function<void(const std::string& json)> send_event;
    // The steps view's timed banner, drawn before the per-frame check.
    std::function<void()> steps_banner;
};

void SetViewModeHooks(ViewModeHooks hooks);

// Called by every path that changes the mode, after it stored the new one,
// with the mode before; nothing when that equals the mode now. Entering the
// edit view saves the loop mode and continuous playback and sets "Loop
// Playlist" and continuous playback; leaving it restores what the user did
// not change meanwhile. Then sets "Loop Playback" from the loop mode, logs
// "[View] old -> new", sends {"event":"view-changed","layout":new} and wakes
// the main loop (reason 6).
void SwitchViewMode(int32_t previous_mode);

// Asks for a mode under the availability rules. With `toggle`, asking for the
// current mode means the picture (nothing when the picture is current);
// without, it does nothing. A refusal logs "[View] name refused: reason" and
// returns the reason; otherwise the mode is stored, the contact-sheet layout
// turned on exactly for the contact sheet, SwitchViewMode called, and the
// result is empty. Main thread.
std::string RequestViewSwitch(int32_t mode, bool toggle);

// The chip's, the menus' and the keys' way: RequestViewSwitch with toggle, and a
// refusal shown as a toast ("Edit: the playlist is empty"). Main thread.
void NotifyViewRefused(int32_t mode);

// Whether the contact sheet is laid out in the viewer.
bool ContactSheetLayoutOn();
// Turns the contact-sheet layout on or off (nothing when unchanged): on stores
// the contact-sheet mode, off the picture when the contact sheet was shown;
// then SwitchViewMode, a "[ContactSheet]" log line and a wake (reason 6).
void SetContactSheetLayout(bool on);

// Puts the viewer back on the picture: stores it, turns the contact-sheet
// layout off and calls SwitchViewMode; nothing when the picture is shown.
void ReturnViewToPicture();

// Once per frame from the main loop: lets the steps banner draw and puts the
// viewer back on the picture when the mode is no longer available. The
// contact sheet's own frame is drawn by the viewport right after.
void ValidateViewMode();

// The shortcut label of the mode's command (contact sheet 90, edit 94) as
// FormatShortcutPair makes it; empty for the picture and the steps.
std::string ViewModeShortcutLabel(int32_t mode);

namespace detail {
// Tests: the picture, layout off, no saved memory, no hooks.
void ResetViewModeForTest();
}  // namespace detail
