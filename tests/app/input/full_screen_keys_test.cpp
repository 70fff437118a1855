// "Toggle Fullscreen" from the keyboard: Escape can leave full screen but never enter it.
#include <gtest/gtest.h>

#include "app/input/full_screen_keys.h"
#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

constexpr int32_t kF11 = 582;

// The first argument is whether the window is full screen, the second whether Escape is the key.
// The result 0 asks to leave, 1 asks to enter, and -1 asks for nothing.
TEST(FullscreenToggleRequest, EscapeOnlyLeaves) {
    EXPECT_EQ(FullscreenToggleRequest(true, true), 0);
    EXPECT_EQ(FullscreenToggleRequest(true, false), 0);
    EXPECT_EQ(FullscreenToggleRequest(false, false), 1);
    EXPECT_EQ(FullscreenToggleRequest(false, true), -1);
}

TEST(FullscreenToggleRequest, TheCommandWithEscapeBoundDoesNothingWhileWindowed) {
    const Keymap saved = PrimaryKeymap();
    PrimaryKeymap()[kCommandToggleFullscreen] = KeyBinding{kF11, false, false, false};
    struct Case {
        int32_t key;
        bool full_screen, escape_taken;
        int32_t request;
    };
    for (const Case& c : {Case{kKeyEscape, false, false, -1}, Case{kF11, false, false, 1},
                          Case{kKeyEscape, true, false, 0}, Case{kKeyEscape, true, true, -1}}) {
        SCOPED_TRACE(testing::Message() << c.key << " full screen " << c.full_screen);
        KeyboardReading keys;
        // The command answers yes whichever key the case names, as if Escape were bound to it too.
        // Only the key reading below tells an Escape press from F11.
        keys.command = [](int32_t command, bool) { return command == kCommandToggleFullscreen; };
        keys.key = [key = c.key](int32_t named, bool) { return named == key; };
        MainLoopState state;
        state.fullscreen_request = -1;
        RunFullScreenCommand(state, keys, c.full_screen, c.escape_taken);
        EXPECT_EQ(state.fullscreen_request, c.request);
    }
    // The primary keymap is shared by the process, so the saved bindings go back for later tests.
    PrimaryKeymap() = saved;
}

}  // namespace
