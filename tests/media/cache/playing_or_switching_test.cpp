#include "media/cache/playing_or_switching.h"

#include <gtest/gtest.h>

namespace {

// Each row is one turn of the main loop: what it publishes and what the
// background work then reads.
TEST(PlayingOrSwitching, HoldsWhilePlayingSwitchingAndForTheTurnThePlayStateChanged) {
    const struct {
        bool playing, switching, watching;
        const char* what;
    } turns[] = {
        {false, false, false, "idle"},
        {true, false, true, "playing"},
        {true, false, true, "still playing"},
        {false, false, true, "the turn playback stopped"},
        {false, false, false, "idle again"},
        {false, true, true, "a clip switch pending"},
        {false, false, false, "the switch done"},
    };
    for (const auto& turn : turns) {
        PublishPlayState(turn.playing, turn.switching);
        EXPECT_EQ(IsPlayingOrSwitching(), turn.watching) << turn.what;
    }
}

}  // namespace
