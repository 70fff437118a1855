#include "app/automation/frame_change_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shared/main_loop_state.h"
#include "media/decode/film_thread_shared.h"

namespace {

class FrameChangeEventsTest : public ::testing::Test {
protected:
    MainLoopState state;
    FrameChangeReportState report;
    std::vector<std::string> sent;
    FrameChangeEventHooks hooks;

    void SetUp() override {
        hooks.send_event = [this](const std::string& line) { sent.push_back(line); };
        hooks.display_frame = [](int32_t frame) { return 1001 + frame; };
    }
};

TEST_F(FrameChangeEventsTest, EachChangeIsSentOnce) {
    SendFrameChangeEvents(state, report, hooks);
    EXPECT_TRUE(sent.empty());  // a standing playhead says nothing

    state.playing = true;
    state.current_frame = 5;
    SendFrameChangeEvents(state, report, hooks);
    SendFrameChangeEvents(state, report, hooks);
    EXPECT_EQ(sent, (std::vector<std::string>{"{\"event\":\"frame_changed\",\"frame\":5,\"display_frame\":1006}",
                                              "{\"event\":\"play\"}"}));

    sent.clear();
    state.playing = false;
    SendFrameChangeEvents(state, report, hooks);
    SendFrameChangeEvents(state, report, hooks);
    EXPECT_EQ(sent, std::vector<std::string>{"{\"event\":\"pause\"}"});
}

TEST_F(FrameChangeEventsTest, WithoutListenersNothingBreaks) {
    FrameChangeEventHooks none;
    state.current_frame = 3;
    state.playing = true;
    SendFrameChangeEvents(state, report, none);
    EXPECT_EQ(report.last_frame_reported, 3);
    EXPECT_TRUE(report.last_playing_reported);
    AutomationEventSender(nullptr)("{\"event\":\"play\"}");
}

TEST(FilmTargets, FollowThePlayheadWithTrackBsOffsetSaturated) {
    static FilmThreadShared film_record;
    FilmThreadShared* film = &film_record;
    MainLoopState state;
    state.current_frame = 2147483600;
    PublishFilmTargets(state, 100, film);
    EXPECT_EQ(film->Track(kFilmTrackA).dynamic_target.load(), 2147483600);
    EXPECT_EQ(film->Track(kFilmTrackB).dynamic_target.load(), 2147483647);
    PublishFilmTargets(state, 0, nullptr);
}

}  // namespace
