#include "ui/injected_input.h"

#include <gtest/gtest.h>

namespace {

TEST(InjectedInput, AnInjectedEventCountsForFourFramesAndTheLatestWins) {
    EXPECT_FALSE(InputInjectedRecently(3));  // none yet
    NoteInjectedInput(100);
    EXPECT_TRUE(InputInjectedRecently(100));
    EXPECT_TRUE(InputInjectedRecently(104));
    EXPECT_FALSE(InputInjectedRecently(105));
    NoteInjectedInput(90);  // an older frame does not move it back
    EXPECT_TRUE(InputInjectedRecently(104));
    NoteInjectedInput(103);
    EXPECT_TRUE(InputInjectedRecently(107));
}

}  // namespace
