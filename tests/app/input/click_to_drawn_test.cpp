#include "app/input/click_to_drawn.h"

#include <gtest/gtest.h>

namespace {

TEST(ClickToDrawn, TheResultIsTheFrameAfterTheOneThatReadTheRelease) {
    ClickToDrawnLog log;
    log.NoteFramePresented(3, 0.90, 0.5);  // before any click: nothing to note
    log.NoteReleaseRead(0, 1.000);
    log.NoteFramePresented(4, 1.010, 0.0);  // the frame whose controls acted
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.At(0).read_frame, 4);
    EXPECT_EQ(log.At(0).drawn_frame, -1);
    EXPECT_LT(FramesToDrawn(log.At(0), 60.0), 0.0) << "not drawn yet";

    // A loop that fell asleep after acting shows the result only on its next wake.
    log.NoteFramePresented(5, 2.000, 0.98);
    log.NoteFramePresented(6, 2.020, 0.0);
    const ClickToDrawn& click = log.At(0);
    EXPECT_EQ(click.drawn_frame, 5);
    EXPECT_NEAR(click.slept, 0.98, 1e-9);
    EXPECT_NEAR(FramesToDrawn(click, 60.0), 60.0, 1e-6);
}

// The frame that read a release may be left undrawn (it still showed the
// menu the release closed): the result is the next frame presented.
TEST(ClickToDrawn, AReadingFrameLeftUndrawnStillCountsAsTheOneThatRead) {
    ClickToDrawnLog log;
    log.NoteReleaseRead(0, 1.000);
    log.NoteFrameLeftUndrawn(7);
    log.NoteFramePresented(8, 1.020, 0.0);
    const ClickToDrawn& click = log.At(0);
    EXPECT_EQ(click.read_frame, 7);
    EXPECT_EQ(click.drawn_frame, 8);
    EXPECT_NEAR(click.drawn_at, 1.020, 1e-9);
}

TEST(ClickToDrawn, KeepsTheLastReleasesOldestFirst) {
    ClickToDrawnLog log;
    const int total = static_cast<int>(ClickToDrawnLog::kKept) + 3;
    for (int i = 0; i < total; ++i) {
        log.NoteReleaseRead(i % 3, i);
        log.NoteFramePresented(2 * i, i + 0.01, 0.0);
        log.NoteFramePresented(2 * i + 1, i + 0.02, 0.0);
    }
    ASSERT_EQ(log.Count(), ClickToDrawnLog::kKept);
    EXPECT_EQ(log.At(0).read_frame, 2 * (total - static_cast<int>(ClickToDrawnLog::kKept)));
    for (std::size_t i = 0; i < log.Count(); ++i) {
        EXPECT_EQ(log.At(i).drawn_frame, log.At(i).read_frame + 1);
        EXPECT_NEAR(FramesToDrawn(log.At(i), 60.0), 1.2, 1e-6);
    }
}

// A benchmark counts the frames drawn between two moments of its own from these.
TEST(ClickToDrawn, KeepsTheLastPresentedTimesOldestFirst) {
    ClickToDrawnLog log;
    EXPECT_TRUE(log.PresentedTimes().empty());
    const int total = static_cast<int>(ClickToDrawnLog::kPresentsKept) + 5;
    for (int i = 0; i < total; ++i) log.NotePresentedAt(100.0 + i);
    const std::vector<double> times = log.PresentedTimes();
    ASSERT_EQ(times.size(), ClickToDrawnLog::kPresentsKept);
    EXPECT_EQ(times.front(), 105.0);
    EXPECT_EQ(times.back(), 100.0 + total - 1);
}

}  // namespace
