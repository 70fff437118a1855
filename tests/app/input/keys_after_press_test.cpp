// Keys and letters that come after a mouse press wait until the press is shown.
#include <gtest/gtest.h>

#include <string>

#include "app/input/keys_after_press.h"

namespace {

class KeysAfterPressHold : public ::testing::Test {
protected:
    // A letter arriving with `queued` presses queued so far; true when it waits.
    bool Letter(char c, int64_t queued) {
        HeldKeyInput input;
        input.letter = true;
        input.codepoint = static_cast<unsigned>(c);
        input.after_button_changes = queued;
        if (HoldIfAfterButtonChange(state_, input, shown_)) return true;
        passed_ += c;
        return false;
    }
    // Between frames, once `shown` presses were shown.
    void Frame(int64_t shown) {
        shown_ = shown;
        for (const HeldKeyInput& input : TakeInputPastButtonChanges(state_, shown_))
            passed_ += static_cast<char>(input.codepoint);
    }

    KeysAfterPress state_;
    int64_t shown_ = 0;
    std::string passed_;
};

TEST_F(KeysAfterPressHold, LettersTypedRightAfterAClickWaitForTheClicksFrame) {
    EXPECT_FALSE(Letter('a', 0)) << "no press waits: straight through";
    // A press, then letters, all before the frame that shows the press.
    EXPECT_TRUE(Letter('b', 1));
    EXPECT_TRUE(Letter('c', 1));
    Frame(0);
    EXPECT_EQ(passed_, "a") << "the press is not shown yet";
    Frame(1);
    EXPECT_EQ(passed_, "abc");
    EXPECT_FALSE(Letter('d', 1));
    EXPECT_EQ(passed_, "abcd");
}

TEST_F(KeysAfterPressHold, LettersKeepTheirOrderAcrossADoubleClick) {
    EXPECT_TRUE(Letter('a', 1));
    EXPECT_TRUE(Letter('b', 2));  // after the second press
    Frame(1);
    EXPECT_EQ(passed_, "a") << "only what came before the second press";
    // Shown behind waiting letters, a letter with no press before it waits its turn.
    EXPECT_TRUE(Letter('c', 1));
    Frame(2);
    EXPECT_EQ(passed_, "abc");
}

TEST_F(KeysAfterPressHold, APressNeverShownDoesNotHoldTheKeyboardForGood) {
    for (std::size_t i = 0; i < kMostHeldKeyInput; ++i) ASSERT_TRUE(Letter('x', 1));
    EXPECT_FALSE(Letter('y', 1));
    EXPECT_EQ(passed_, "y");
}

}  // namespace
