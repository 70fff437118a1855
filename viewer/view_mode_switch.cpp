/*
 * Carries out changes of the view mode and what hangs on them: the loop settings of the edit view,
 * the contact sheet flag, the log, the view-changed event and a wake of the main loop. The
 * functions that change the mode read the old one, store the new one and pass the old one to
 * SwitchViewMode, which compares the two and does the follow-up. The mutex covers only the
 * installed hooks, not the saved loop settings or the contact sheet flag.
 */
#include "viewer/view_mode_switch.h"

#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/toasts.h"
#include "playback/transport/loop_settings.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "viewer/view_mode.h"
#include "foundation/json_text.h"

namespace {

constexpr int kRefusalToastColour = 56;

// The loop settings saved on entering the edit view; -1 when none.
struct EditViewMemory {
    int32_t loop_mode = -1;
    // 0 or 1 once saved; an integer, so that -1 can stand for nothing saved.
    int32_t continuous_playback = -1;
};

std::mutex hooks_mutex;
ViewModeHooks installed_hooks;
EditViewMemory edit_memory;
bool contact_sheet_layout = false;

// Returns a copy, so a hook runs with the mutex free and may itself call SetViewModeHooks without
// a deadlock.
ViewModeHooks Hooks() {
    std::lock_guard<std::mutex> lock(hooks_mutex);
    return installed_hooks;
}

void SaveLoopSettingsForEdit(LoopSettings& loop) {
    edit_memory.loop_mode = loop.loop_mode;
    loop.loop_mode = kLoopPlaylist;
    edit_memory.continuous_playback = loop.continuous_playback ? 1 : 0;
    loop.continuous_playback = true;
}

// A setting the user changed inside the edit view stays as they left it.
void RestoreLoopSettingsAfterEdit(LoopSettings& loop) {
    // If the mode was kLoopOff on entry and still reads kLoopPlaylist, it goes back to kLoopOff;
    // any other value was chosen in the meantime and stays.
    if (edit_memory.loop_mode != -1 && loop.loop_mode == kLoopPlaylist) loop.loop_mode = edit_memory.loop_mode;
    if (edit_memory.continuous_playback != -1 && loop.continuous_playback) {
        loop.continuous_playback = edit_memory.continuous_playback != 0;
    }
    edit_memory = {};
}

std::string ViewChangedEvent(int32_t mode) {
    nlohmann::ordered_json event;
    event["event"] = "view-changed";
    event["layout"] = ViewLayoutName(mode);
    return JsonText(event);
}

}  // namespace

void SetViewModeHooks(ViewModeHooks hooks) {
    std::lock_guard<std::mutex> lock(hooks_mutex);
    installed_hooks = std::move(hooks);
}

void SwitchViewMode(int32_t previous_mode) {
    const int32_t mode = ViewMode();
    if (previous_mode == mode) return;
    LoopSettings& loop = PlaybackLoopSettings();
    if (mode == kViewEdit) SaveLoopSettingsForEdit(loop);
    if (previous_mode == kViewEdit) RestoreLoopSettingsAfterEdit(loop);
    // Derived from the loop mode, so it is set after the save or the restore has changed that.
    loop.loop_playback = loop.loop_mode != kLoopOff;
    WriteInfoLog(std::string("[View] ") + ViewLayoutName(previous_mode) + " -> " + ViewLayoutName(mode));
    if (const ViewModeHooks hooks = Hooks(); hooks.send_event) hooks.send_event(ViewChangedEvent(mode));
    RequestMainLoopWake(WakeReason::Other);
}

std::string RequestViewSwitch(int32_t mode, bool toggle) {
    const int32_t current = ViewMode();
    if (mode < 0 || mode >= kViewModeCount) mode = kViewPicture;
    if (mode == current) {
        // Asking for edit while in edit leads to the picture when `toggle` is set, and does
        // nothing otherwise. The picture is never refused, so toggling off gets past the check
        // below.
        if (!toggle || current == kViewPicture) return {};
        mode = kViewPicture;
    }
    const std::string reason = ViewModeRefusal(mode, CurrentViewAvailability());
    if (!reason.empty()) {
        WriteWarningLog(std::string("[View] ") + ViewLayoutName(mode) + " refused: " + reason);
        return reason;
    }
    StoreViewMode(mode);
    // Set before SwitchViewMode, so that the event hook already finds the flag and the mode in
    // agreement.
    contact_sheet_layout = mode == kViewContactSheet;
    SwitchViewMode(current);
    return {};
}

// Performs the switch itself, as a toggle; the toast appears only when it is refused, and the view
// then stays as it was.
void NotifyViewRefused(int32_t mode) {
    const std::string reason = RequestViewSwitch(mode, true);
    if (reason.empty()) return;
    const ThemeColour colour = ThemeStyleColor(kRefusalToastColour);
    PushToast(std::string(ViewModeLabel(mode)) + ": " + reason, {colour.r, colour.g, colour.b, colour.a});
}

bool ContactSheetLayoutOn() { return contact_sheet_layout; }

void SetContactSheetLayout(bool on) {
    if (on == contact_sheet_layout) return;
    contact_sheet_layout = on;
    const int32_t previous = ViewMode();
    if (on) {
        // Stored without asking ViewModeRefusal, which accepts the contact sheet in every case.
        StoreViewMode(kViewContactSheet);
    } else if (previous == kViewContactSheet) {
        StoreViewMode(kViewPicture);
    }
    SwitchViewMode(previous);
    WriteInfoLog(std::string("[ContactSheet] layout view ") +
                 (on ? "on: the contact sheet in the viewer" : "off: the picture"));
    RequestMainLoopWake(WakeReason::Other);
}

void ReturnViewToPicture() {
    const int32_t mode = ViewMode();
    if (mode == kViewPicture) return;
    StoreViewMode(kViewPicture);
    contact_sheet_layout = false;
    SwitchViewMode(mode);
}

void ValidateViewMode() {
    const ViewModeHooks hooks = Hooks();
    if (hooks.steps_banner) hooks.steps_banner();
    // If the playlist is emptied during the edit view, this brings back the picture, and
    // SwitchViewMode then restores the loop settings.
    if (ViewModeUnavailable(ViewMode(), CurrentViewAvailability())) ReturnViewToPicture();
}

std::string ViewModeShortcutLabel(int32_t mode) {
    if (mode == kViewContactSheet) return ShortcutLabelForCommand(kCommandToggleContactSheet);
    if (mode == kViewEdit) return ShortcutLabelForCommand(kCommandEditView);
    return {};
}

namespace detail {
// Sets the state directly and not through SwitchViewMode, so no event is sent and the loop
// settings are not touched.
void ResetViewModeForTest() {
    StoreViewMode(kViewPicture);
    contact_sheet_layout = false;
    edit_memory = {};
    SetViewModeHooks({});
}
}  // namespace detail
