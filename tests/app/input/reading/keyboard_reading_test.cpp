// Which key presses the frame end counts as ones a command may follow.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/input/reading/keyboard_reading.h"
#include "tests/support/headless_imgui.h"

namespace {

// A key down from this frame on counts, in its first frame only; a modifier,
// held for a Ctrl+click or a Shift+drag, never does.
TEST(KeyOtherThanAModifier, CountsAKeysFirstFrameAndNoModifier) {
    struct Case {
        const char* name;
        int key;  // -1: none
        bool counts;
    } const cases[] = {
        {"F1", GLFW_KEY_F1, true},
        {"a letter", GLFW_KEY_S, true},
        {"left Ctrl", GLFW_KEY_LEFT_CONTROL, false},
        {"right Shift", GLFW_KEY_RIGHT_SHIFT, false},
        {"left Alt", GLFW_KEY_LEFT_ALT, false},
        {"no key", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessImGui imgui;
        imgui.Frame([] { EXPECT_FALSE(KeyOtherThanAModifierWentDown()); });
        if (c.key >= 0) ImGui::GetIO().KeysDown[c.key] = true;
        imgui.Frame([&] { EXPECT_EQ(KeyOtherThanAModifierWentDown(), c.counts); });
        imgui.Frame([] { EXPECT_FALSE(KeyOtherThanAModifierWentDown()) << "held, not pressed again"; });
    }
}

}  // namespace
