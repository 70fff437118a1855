#include "app/session/window/session_windows_shown.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"

namespace {

constexpr char kSessionReview[] = "Session Review";

// The open flag is the window's own; whether the Essential level shows it is
// the shared level record's allowance.
struct LevelWindow {
    bool shown = false;
    int32_t index = 0;
};

// The strip over the viewer is the session's way in at both levels.
LevelWindow& ReviewSessionBar() {
    static LevelWindow bar = [] {
        TheInterfaceLevelRecord().allowed[kLevelWindowReviewSession] = true;
        return LevelWindow{true, kLevelWindowReviewSession};
    }();
    DOVRANE_MAIN_THREAD_STATIC(bar);
    return bar;
}

LevelWindow& SessionReview() {
    static LevelWindow panel{false, kLevelWindowSessionReview};
    DOVRANE_MAIN_THREAD_STATIC(panel);
    return panel;
}

bool ShownNow(const LevelWindow& window) {
    return PanelShownAtLevel(TheInterfaceLevelRecord(), window.index, window.shown);
}

void Show(LevelWindow& window, bool shown, const char* name) {
    if (!shown) TheInterfaceLevelRecord().allowed[static_cast<size_t>(window.index)] = false;
    if (window.shown == shown) return;
    window.shown = shown;
    WriteInfoLog(std::string("[UI] ") + name + (shown ? " shown" : " hidden"));
}

void Toggle(LevelWindow& window, const char* name) {
    bool shown = window.shown;
    TogglePanelAtLevel(TheInterfaceLevelRecord(), window.index, shown);
    Show(window, shown, name);
}

}  // namespace

bool ReviewSessionBarShown() { return ShownNow(ReviewSessionBar()); }
void ToggleReviewSessionBar() { Toggle(ReviewSessionBar(), "Review Session"); }

void ShowReviewSessionBar(bool shown) {
    Show(ReviewSessionBar(), shown, "Review Session");
    // Brought back by a layout, the strip shows at either level, as at start.
    if (shown) TheInterfaceLevelRecord().allowed[kLevelWindowReviewSession] = true;
}

bool SessionReviewShown() { return ShownNow(SessionReview()); }
bool SessionReviewFlag() { return SessionReview().shown; }
bool ReviewSessionBarFlag() { return ReviewSessionBar().shown; }
void ToggleSessionReview() { Toggle(SessionReview(), kSessionReview); }
void ShowSessionReview(bool shown) { Show(SessionReview(), shown, kSessionReview); }
