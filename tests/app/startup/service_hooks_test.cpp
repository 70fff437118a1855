// The start-up's hooks joined to the real tracks: a sequence on screen that a
// render is still writing grows on track A, and a list replaced by a new
// clip in the meantime is never overwritten by the watcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/service_hooks.h"
#include "app/shared_state/cache_tables.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_watcher.h"
#include "playback/track_frames/clip_file_list.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

class ServiceHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrackMovies().SetMovie(0, false, "");
        TrackClipFiles(0).Assign({});
        InstallServiceHooks(playlist_, nullptr);
    }
    void TearDown() override {
        RemoveServiceHooks();
        TrackClipFiles(0).Assign({});
    }

    std::string Frame(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "shot.%04d.png", number);
        return (dir_ / name).string();
    }
    void WriteFrames(int first, int last) const {
        for (int n = first; n <= last; ++n) testsupport::WriteWholeFile(Frame(n), "x");
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
};

TEST_F(ServiceHooksTest, TheWatcherGrowsTheSequenceOnTrackA) {
    WriteFrames(1, 3);
    TrackClipFiles(0).Assign({Frame(1), Frame(2), Frame(3)});
    WriteFrames(4, 5);
    detail::WatchSequencesOnce();
    const std::vector<std::string> expected{Frame(1), Frame(2), Frame(3), Frame(4), Frame(5)};
    EXPECT_EQ(*TrackClipFiles(0).Get(), expected);
}

TEST_F(ServiceHooksTest, AListReplacedMeanwhileWinsOverTheWatcher) {
    WriteFrames(1, 2);
    TrackClipFiles(0).Assign({Frame(1)});
    const SharedFileList seen = TrackClipFiles(0).Get();
    TrackClipFiles(0).Assign({"/elsewhere/other.0001.png"});
    const auto hooks = CurrentSequenceWatchHooks();
    EXPECT_FALSE(hooks->track_a.replace_if_unchanged(seen, {Frame(1), Frame(2)}));
    EXPECT_EQ(TrackClipFiles(0).FirstPath(), "/elsewhere/other.0001.png");
    EXPECT_TRUE(hooks->track_a.replace_if_unchanged(TrackClipFiles(0).Get(), {Frame(1), Frame(2)}));
    EXPECT_EQ(TrackClipFiles(0).Get()->size(), 2u);
}

TEST_F(ServiceHooksTest, TheDecodeWorkersListSequencesAndWakeTheLoop) {
    WriteFrames(1, 3);
    const auto hooks = CurrentDecodeWorkerHooks();
    ASSERT_TRUE(hooks->list_sequence_files);
    EXPECT_EQ(hooks->list_sequence_files(Frame(2)).size(), 3u);
    EXPECT_TRUE(hooks->request_wake);
    EXPECT_FALSE(hooks->current_row_path().has_value());  // no row on screen
}

// The film threads' budget leaves out the shown clip's other layers and
// track B's clip, as the tick's cache upkeep publishes them.
TEST_F(ServiceHooksTest, TheFilmThreadsReadThePublishedCacheSlack) {
    RAMCache cache(64ull << 20, nullptr);
    const auto put = [&cache](const std::string& path, int32_t frame, int32_t layer) {
        FrameDataPtr data = MakeFrameData();
        data->id = FrameID(path, frame, layer);
        data->width = data->height = 2;
        data->pixels = std::make_shared<std::vector<uint8_t>>(16, 0);
        data->byte_size = 16;
        data->filled = true;
        data->state = kFrameStateReady;
        cache.Put(data->id, data);
    };
    put("/shots/a.exr", 0, 0);  // A's own layer: not slack
    put("/shots/a.exr", 0, 1);
    put("/shots/a.exr", 1, 2);
    put("/shots/b.mov", 4, 0);
    PublishCacheSlackBytes(cache, "/shots/a.exr", 0, "/shots/b.mov");
    EXPECT_EQ(CacheSlackBytes(), cache.BytesOfClipOtherThan("/shots/a.exr", 0) + cache.BytesOfClip("/shots/b.mov"));
    EXPECT_GT(CacheSlackBytes(), 0u);
    PublishCacheSlackBytes(cache, "/shots/a.exr", 0, "/shots/a.exr");  // B shows A's clip: counted once
    EXPECT_EQ(CacheSlackBytes(), cache.BytesOfClipOtherThan("/shots/a.exr", 0));
    PublishCacheSlackBytes(cache, "", 0, "");
    EXPECT_EQ(CacheSlackBytes(), 0u);
}

}  // namespace
