/*
 * Compares the main loop's state with a remembered report to get the event lines for what changed,
 * and checks the frame each film track is told to aim for. The report carries over from call to
 * call, so the order of the calls below matters: a repeated call with the same state must return
 * nothing.
 */
#include "app/automation/frame_change_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shared_state/main_loop_state.h"
#include "automation/automation_event_sender.h"
#include "media/decode/film_threads/film_thread_shared.h"

namespace {

TEST(FrameChangeEvents, EachChangeIsSentOnce) {
    MainLoopState state;
    FrameChangeReportState report;
    EXPECT_TRUE(FrameChangeEventLines(state, report, 1001).empty());  // a standing playhead says nothing

    state.playing = true;
    state.current_frame = 5;
    // The display frame is the playhead plus the third argument, 5 + 1001 = 1006, and the frame
    // line comes before the play line.
    EXPECT_EQ(FrameChangeEventLines(state, report, 1001),
              (std::vector<std::string>{"{\"event\":\"frame_changed\",\"frame\":5,\"display_frame\":1006}",
                                        "{\"event\":\"play\"}"}));
    EXPECT_TRUE(FrameChangeEventLines(state, report, 1001).empty());

    state.playing = false;
    EXPECT_EQ(FrameChangeEventLines(state, report, 1001), std::vector<std::string>{"{\"event\":\"pause\"}"});
    EXPECT_TRUE(FrameChangeEventLines(state, report, 1001).empty());
    AutomationEventSender(nullptr)("{\"event\":\"play\"}");  // no server: nothing breaks
}

TEST(FilmTargets, FollowThePlayheadWithTrackBsOffsetSaturated) {
    static FilmThreadShared film_record;
    FilmThreadShared* film = &film_record;
    MainLoopState state;
    state.current_frame = 2147483600;
    // 2147483600 + 100 would pass the 32-bit limit, so track B stops at 2147483647 instead of
    // wrapping to a negative frame.
    PublishFilmTargets(state, 100, film);
    EXPECT_EQ(film->Track(kFilmTrackA).dynamic_target.load(), 2147483600);
    EXPECT_EQ(film->Track(kFilmTrackB).dynamic_target.load(), 2147483647);
    PublishFilmTargets(state, 0, nullptr);
}

}  // namespace
