// Key taps shorter than a frame still reach the interface once.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/input/key_taps.h"

namespace {

class KeyTaps : public ::testing::Test {
protected:
    // One interface frame: the keys as the interface sees them.
    void Frame() { ApplyKeyTaps(state_, keys_, modifiers_); }
    // The window system's own record of a key, as the interface's handler keeps it.
    void Event(int key, bool press, KeyModifiers modifiers = {}) {
        keys_[static_cast<size_t>(key)] = press;
        NoteKeyEvent(state_, key, press, modifiers);
    }
    bool Down(int key) const { return keys_[static_cast<size_t>(key)]; }

    KeyTapState state_;
    std::array<bool, kTapKeyCount> keys_{};
    KeyModifiers modifiers_;
};

TEST_F(KeyTaps, ATapBetweenFramesIsHeldForOneFrameWithItsModifiers) {
    Event(GLFW_KEY_LEFT_SHIFT, true, {false, true});
    Event(GLFW_KEY_RIGHT, true, {false, true});
    Event(GLFW_KEY_RIGHT, false);
    Event(GLFW_KEY_LEFT_SHIFT, false);
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_RIGHT));
    EXPECT_TRUE(modifiers_.shift);
    EXPECT_FALSE(modifiers_.ctrl);
    Frame();
    EXPECT_FALSE(Down(GLFW_KEY_RIGHT));
    EXPECT_FALSE(Down(GLFW_KEY_LEFT_SHIFT));
    EXPECT_FALSE(modifiers_.shift);
}

TEST_F(KeyTaps, AKeyStillHeldIsLeftToTheWindowSystem) {
    Event(GLFW_KEY_SPACE, true);
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_SPACE));
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_SPACE)) << "held on the keyboard";
    Event(GLFW_KEY_SPACE, false);
    Frame();
    EXPECT_FALSE(Down(GLFW_KEY_SPACE));
}

TEST_F(KeyTaps, TwoTapsOfOneKeyCountAsTwoPresses) {
    Event(GLFW_KEY_J, true);
    Event(GLFW_KEY_J, false);
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_J));
    Event(GLFW_KEY_J, true);
    Event(GLFW_KEY_J, false);
    Frame();
    EXPECT_FALSE(Down(GLFW_KEY_J)) << "up for a frame between the presses";
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_J));
    Frame();
    EXPECT_FALSE(Down(GLFW_KEY_J));
}

// Ctrl+Right, then Ctrl+Left before the next frame with both keys still down
// when it reads them: Ctrl must be seen up a frame after its tap, but Left
// came with Ctrl and is a Ctrl+Left.
TEST_F(KeyTaps, AKeyKeepsTheModifiersItCameWithWhileItsModifierWaitsAFrame) {
    Event(GLFW_KEY_LEFT_CONTROL, true);
    Event(GLFW_KEY_RIGHT, true, {true});
    Event(GLFW_KEY_RIGHT, false);
    Event(GLFW_KEY_LEFT_CONTROL, false);
    Frame();
    ASSERT_TRUE(modifiers_.ctrl);
    Event(GLFW_KEY_LEFT_CONTROL, true);
    Event(GLFW_KEY_LEFT, true, {true});
    Frame();
    EXPECT_TRUE(Down(GLFW_KEY_LEFT));
    EXPECT_TRUE(modifiers_.ctrl) << "Left came with Ctrl";
}

TEST_F(KeyTaps, KeyEventsAreReportedOnceAndOddKeysIgnored) {
    EXPECT_FALSE(TakeKeyInputSeen(state_));
    NoteKeyEvent(state_, GLFW_KEY_UNKNOWN, true, {});
    NoteKeyEvent(state_, kTapKeyCount + 3, true, {});
    EXPECT_TRUE(TakeKeyInputSeen(state_));
    EXPECT_FALSE(TakeKeyInputSeen(state_));
    Frame();
    for (bool down : keys_) EXPECT_FALSE(down);
}

}  // namespace
