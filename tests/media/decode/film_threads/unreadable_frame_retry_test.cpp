// The film threads' decision after a frame that cannot be read: the clip's
// end accepted, an early end confirmed before the clip is shortened, and
// retries that slow down to once a second with one warning.
#include "media/decode/film_threads/unreadable_frame_retry.h"

#include <gtest/gtest.h>

#include <algorithm>

// The state starts idle and the read reports the end of the clip at frame 100 of 100, so there is
// nothing to confirm and no retry to schedule.
TEST(UnreadableFrameRetry, AnEndAtTheAnnouncedLengthIsAcceptedAtOnce) {
    FilmReadFailureState state;
    const FilmReadDecision d = DecideFilmReadFailure(state, true, false, 100, 100, 1.0);
    EXPECT_TRUE(d.done);
    EXPECT_FALSE(d.shortened);
    EXPECT_EQ(d.length, 100);
    EXPECT_EQ(d.delay, 0.0);
    EXPECT_EQ(state, FilmReadFailureState()) << "back to idle";
}

TEST(UnreadableFrameRetry, AnEarlyEndIsConfirmedBeforeTheClipIsShortened) {
    for (const bool more : {false, true}) {
        FilmReadFailureState state;
        // With more false the third failure in a row at frame 80 ends the clip, with more true the
        // tenth, so the loop below sees two or nine unfinished answers.
        const int confirmations = more ? 10 : 3;
        double now = 0.0;
        for (int i = 1; i < confirmations; ++i) {
            const FilmReadDecision d = DecideFilmReadFailure(state, true, more, 80, 100, now);
            ASSERT_FALSE(d.done) << i;
            EXPECT_EQ(d.length, 100);
            if (i <= 2) EXPECT_DOUBLE_EQ(d.delay, i == 1 ? 0.01 : 0.02);
            // The clock jumps to the time the state asked for, so the next call comes exactly when
            // the retry is due.
            now = state.next_attempt;
        }
        const FilmReadDecision d = DecideFilmReadFailure(state, true, more, 80, 100, now);
        EXPECT_TRUE(d.done);
        EXPECT_TRUE(d.shortened);
        EXPECT_EQ(d.length, 80);
        EXPECT_EQ(state, FilmReadFailureState());
    }
    // An end one frame later starts the count again.
    FilmReadFailureState state;
    DecideFilmReadFailure(state, true, false, 80, 100, 0.0);
    DecideFilmReadFailure(state, true, false, 80, 100, 0.01);
    // A third failure at 80 would have ended the clip; at 81 the count restarts at 1 instead.
    EXPECT_FALSE(DecideFilmReadFailure(state, true, false, 81, 100, 0.03).done);
    EXPECT_EQ(state.attempts, 1);
    EXPECT_EQ(state.frame, 81);
}

TEST(UnreadableFrameRetry, AReadErrorOrAnEndAtFrameZeroIsRetriedForeverWithOneWarning) {
    for (const bool end_at_zero : {false, true}) {
        FilmReadFailureState state;
        const int32_t frame = end_at_zero ? 0 : 50;
        const double delays[] = {0.01, 0.02, 0.04, 0.08, 0.16, 0.32, 0.64, 1.0, 1.0};
        double now = 20.0;
        int warnings = 0;
        for (int attempt = 1; attempt <= 30; ++attempt) {
            const FilmReadDecision d = DecideFilmReadFailure(state, end_at_zero, false, frame, 100, now);
            ASSERT_FALSE(d.done);
            // The delay doubles from 0.01 up to 0.64 at attempt 7; attempt 8 would give 1.28 and
            // is held at 1.0. The index stops at the last entry.
            EXPECT_DOUBLE_EQ(d.delay, delays[std::min(attempt, 9) - 1]) << attempt;
            if (d.warn) {
                ++warnings;
                EXPECT_GE(now - 20.0, 5.0);
                // The first seven delays add up to 1.27 seconds, so attempt 12 comes 5.27 seconds
                // after the first failure and warns, while attempt 11 at 4.27 is too early.
                EXPECT_LT(now - 1.0 - 20.0, 5.0) << "the first failure 5 seconds on";
            }
            now = state.next_attempt;
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_DOUBLE_EQ(state.first_failure, 20.0);
    }
}
