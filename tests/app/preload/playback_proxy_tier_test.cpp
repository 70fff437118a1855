/*
 * Checks what SetPlaybackProxyTier does to the playlist, the playback scale, the default tier, the
 * saved config and the frames already asked for. Much of that state is global to the process, so
 * the fixture rebuilds it before a test and resets it afterwards. Two of the tests first plant
 * requests and shown frames with AskAndShow, set a tier, and then have ExpectAllAskedAgain confirm
 * that the planted values are gone.
 */
#include "app/preload/playback_proxy_tier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/shared_state/main_loop_state.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "tests/support/temp_dir.h"

namespace {

class PlaybackProxyTierTest : public ::testing::Test {
protected:
    testsupport::TempDir profile_;
    // Must stay below profile_: members are built in declaration order, and this one reads the
    // folder's path.
    testsupport::ScopedEnv appdata_{"APPDATA", profile_.Path().string()};
    MainLoopState state_;
    const FrameID asked_a_{"/shots/a.mov", 12, 0};
    const FrameID asked_b_{"/shots/b.mov", 3, 0};

    void SetUp() override {
        InstallPlaylistClipListHooks(Playlist(), {});
        Playlist().clear();
        SetCurrentRowIndex(-1);
        PlaybackProxyScale().store(1.0f);
        for (const char* path : {"/shots/a.mov", "/shots/b.mov"}) Playlist().AppendRowAsIs(PlaylistItemForPath(path));
    }
    void TearDown() override {
        SetClipListHooks({});
        Playlist().clear();
        SetCurrentRowIndex(-1);
        // SetUp does not touch the default tier, so the next test starts from the value stored
        // here.
        DefaultProxyTier().store(4);
        FrameRequests().ClearInFlight(false);
        FrameRequests().ClearInFlight(true);
    }
    // Frames asked for at the old size and pictures in both textures.
    void AskAndShow() {
        // The flag separates two sets of requests, a under false and b under true, which is why
        // TearDown clears both.
        FrameRequests().MarkInFlight(asked_a_, false);
        FrameRequests().MarkInFlight(asked_b_, true);
        state_.shown_frame_a = 12;
        state_.shown_frame_b = 3;
    }
    void ExpectAllAskedAgain() {
        EXPECT_FALSE(FrameRequests().IsInFlight(asked_a_, false));
        EXPECT_FALSE(FrameRequests().IsInFlight(asked_b_, true));
        EXPECT_EQ(state_.shown_frame_a, -1);
        EXPECT_EQ(state_.shown_frame_b, -1);
    }
    std::filesystem::path ConfigFile() const { return profile_.Path() / "DovraneReview" / "session_config.json"; }
};

TEST_F(PlaybackProxyTierTest, TheClipOnScreenTakesTheTierAndEveryFrameIsAskedForAgain) {
    SetCurrentRowIndex(1);
    AskAndShow();
    SetPlaybackProxyTier(state_, 2);
    EXPECT_EQ(Playlist().at(1).proxy_idx, 2);
    EXPECT_EQ(Playlist().at(0).proxy_idx, 4);
    EXPECT_EQ(ClipProxyTier("/shots/b.mov"), 2);
    // The scale halves with each fixed tier checked here: 0 gives 1.0, 1 gives 0.5 and 2 gives
    // 0.25.
    EXPECT_FLOAT_EQ(PlaybackProxyScale().load(), 0.25f);
    ExpectAllAskedAgain();
    EXPECT_TRUE(std::filesystem::exists(ConfigFile()));

    // Setting the same tier again runs every step again.
    std::filesystem::remove(ConfigFile());
    // The first call already cleared these; without planting them again the second check would
    // pass even if nothing ran.
    AskAndShow();
    SetPlaybackProxyTier(state_, 2);
    ExpectAllAskedAgain();
    EXPECT_TRUE(std::filesystem::exists(ConfigFile()));
}

TEST_F(PlaybackProxyTierTest, SmartRamFitKeepsTheScaleAndAFixedTierSetsItBack) {
    SetCurrentRowIndex(0);
    PlaybackProxyScale().store(0.4f);  // what Smart RAM-Fit last chose
    SetPlaybackProxyTier(state_, 4);
    EXPECT_FLOAT_EQ(PlaybackProxyScale().load(), 0.4f);
    SetPlaybackProxyTier(state_, 0);
    EXPECT_FLOAT_EQ(PlaybackProxyScale().load(), 1.0f);
}

TEST_F(PlaybackProxyTierTest, WithoutARowOnScreenNoRowChangesButTheRestDoes) {
    // -1 is no row and 2 is one past the last of the two rows, so both must miss the playlist.
    for (const int32_t row : {-1, 2}) {
        SetCurrentRowIndex(row);
        AskAndShow();
        SetPlaybackProxyTier(state_, 1);
        EXPECT_EQ(Playlist().at(0).proxy_idx, 4);
        EXPECT_EQ(Playlist().at(1).proxy_idx, 4);
        EXPECT_EQ(DefaultProxyTier().load(), 1);
        EXPECT_FLOAT_EQ(PlaybackProxyScale().load(), 0.5f);
        ExpectAllAskedAgain();
    }
}

}  // namespace
