#include "app/playback/shown_clips.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/main_loop_state.h"

namespace {

class ShownClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clips.movie_a = "/shots/a.mov";
        hooks.read_clips = [this] { return clips; };
        hooks.effective_proxy_tier = [this] { return tier; };
        hooks.decode_scale = [this] { return scale; };
        hooks.set_decode_scale = [this](float value) { scale = value; };
        hooks.clip_decode_scale = [](int32_t track) -> std::optional<float> {
            if (track == 0) return 0.25f;
            return std::nullopt;  // a movie without a stored limit
        };
        hooks.recompute_cached_runs = [this](int32_t track, float value, int32_t frame) {
            recomputed.push_back({track, value, frame});
        };
        hooks.forget_pending_frame_requests = [this] { ++forgotten; };
        hooks.publish_sequence_source_size = [this] { ++source_size_publishes; };
        state.current_frame = 17;
    }

    void Tick() { WatchShownClips(state, watch, hooks); }

    struct Recompute {
        int32_t track;
        float scale;
        int32_t frame;
        bool operator==(const Recompute&) const = default;
    };

    MainLoopState state;
    ShownClipWatch watch;
    ShownClipHooks hooks;
    ShownClips clips;
    int32_t tier = 0;
    float scale = 1.0f;
    std::vector<Recompute> recomputed;
    int forgotten = 0;
    int source_size_publishes = 0;
};

TEST_F(ShownClipsTest, SwitchingTheTierFromFullToQuarterRetiersBothTracks) {
    clips.movie_b = "/shots/b.mov";
    Tick();  // the first tick only notes the tier and the scale
    state.shown_frame_a = 17;
    state.shown_frame_b = 17;
    EXPECT_EQ(forgotten, 0);

    tier = 2;
    Tick();
    EXPECT_FLOAT_EQ(scale, 0.25f);
    EXPECT_EQ(recomputed, (std::vector<Recompute>{{0, 0.25f, 17}}));  // B has no known scale
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(state.shown_frame_a, -1);
    EXPECT_EQ(state.shown_frame_b, -1);

    Tick();  // nothing changed since
    EXPECT_EQ(forgotten, 1);

    tier = 0;
    Tick();  // a growing scale keeps the cached runs as they are
    EXPECT_EQ(recomputed.size(), 1u);
    EXPECT_EQ(forgotten, 2);
}

TEST_F(ShownClipsTest, TrackBSourceChangeResetsItsFactsOnce) {
    std::vector<std::string> resets;
    hooks.reset_track_b_facts = [&resets](const std::string& source) { resets.push_back(source); };

    clips.first_file_b = "/seq/b.0001.exr";
    clips.file_count_b = 24;
    Tick();
    Tick();
    clips.movie_b = "/shots/b.mov";
    clips.first_file_b.clear();
    clips.file_count_b = 0;
    Tick();

    EXPECT_EQ(resets, (std::vector<std::string>{"/seq/b.0001.exr", "/shots/b.mov"}));
}

TEST_F(ShownClipsTest, AutomaticTierLooksAgainAfterTheScaleSawAClipChange) {
    tier = kAutomaticProxyTier;
    clips.movie_a.clear();
    clips.first_file_a = "/seq/a.0001.exr";
    clips.file_count_a = 10;
    int computations = 0;
    bool report_change = true;
    hooks.compute_auto_decode_scale = [&] {
        ++computations;
        AutoDecodeScale answer;
        answer.scale = 0.5f;
        answer.clip_changed = report_change;
        return answer;
    };

    Tick();  // clips seen: computed after the change and again at the end
    EXPECT_EQ(computations, 2);
    EXPECT_EQ(source_size_publishes, 1);
    EXPECT_FLOAT_EQ(scale, 0.5f);

    report_change = false;
    Tick();  // the change it reported makes this tick look at the clips again
    EXPECT_EQ(source_size_publishes, 2);
    Tick();
    EXPECT_EQ(source_size_publishes, 2);
}

TEST_F(ShownClipsTest, SlowDecodeTierChangeForgetsTheClipProxyLimits) {
    int32_t slow = 0;
    int forgets = 0;
    hooks.slow_decode_tier = [&slow] { return slow; };
    hooks.forget_clip_proxy_limits = [&forgets] { ++forgets; };
    Tick();
    Tick();
    slow = 1;
    Tick();
    EXPECT_EQ(forgets, 1);
}

TEST_F(ShownClipsTest, RamFitApplyRequestIsTakenOnce) {
    bool apply_request = true;
    int applies = 0;
    hooks.take_ram_fit_apply_request = [&apply_request] { return std::exchange(apply_request, false); };
    hooks.apply_ram_fit_scale = [&applies] { ++applies; };

    Tick();
    Tick();
    EXPECT_EQ(applies, 1);
}

}  // namespace
