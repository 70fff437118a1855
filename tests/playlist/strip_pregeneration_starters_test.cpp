// Starting a clip's timeline strip: once per clip, track and layer (and
// playlist, for a row's); a strip called off gives its key back; the pool
// reports its busy workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/pregeneration_keys.h"
#include "playlist/row_thumbnail_cache.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "tests/playlist/plain_thumbnail_hooks.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

TEST(ThumbnailPreGenerationKey, TrackAndLayerMakeTheKey) {
    struct Case {
        const char* base;
        int32_t track, layer;
        const char* key;
    };
    const Case cases[] = {
        {"D:/shots/sh010.0001.exr", 0, 2, "D:/shots/sh010.0001.exr_layer_2"},
        {"/s/a.0001.exr", 1, 0, "/s/a.0001.exr_trackB_layer_0"},
        {"/s/a.0001.exr", 0, 0, "/s/a.0001.exr_layer_0"},
        {"/m/clip.mov", 0, 11, "/m/clip.mov_layer_11"},
    };
    for (const Case& c : cases) EXPECT_EQ(ThumbnailPreGenerationKey(c.base, c.track, c.layer), c.key) << c.key;
}

TEST(ThumbnailPreGenerationKey, ARowsKeyNamesItsPlaylistDocument) {
    EXPECT_EQ(RowStripKey(7, "/m/clip.mov", 2), "7|/m/clip.mov_layer_2");
    EXPECT_NE(RowStripKey(7, "/m/clip.mov", 0), RowStripKey(8, "/m/clip.mov", 0));
}

class StripStarters : public ::testing::Test {
protected:
    void SetUp() override {
        for (int number = 1; number <= 3; ++number) {
            const std::string name = (dir_ / ("shot.000" + std::to_string(number) + ".exr")).string();
            ASSERT_TRUE(testsupport::CopySharedSample("green_32x16.exr",
                                                      {"oiiotool", "--pattern", "constant:color=0,1,0", "32x16", "3",
                                                       "-d", "half", "-o", testsupport::kSampleOut},
                                                      name));
            files_.push_back(name);
        }
        AddSequenceRow();
    }

    void AddSequenceRow() {
        PlaylistItem row = PlaylistItemForPath(files_.front());
        row.duration = 3;
        row.input_space_resolved = true;
        playlist_.AppendRowAsIs(row);
    }

    SharedFileList Files() const { return std::make_shared<const std::vector<std::string>>(files_); }
    // A card of no kept picture: the row has nothing still to come.
    void GiveRowACard(uint64_t row) {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(row).thumb_texture = 1;
    }
    std::string KeyA(int32_t layer) const { return RowStripKey(playlist_.document.load(), files_.front(), layer); }

    testsupport::TempDir dir_;
    std::vector<std::string> files_;
    PlaylistManager playlist_;
    std::atomic<bool> playing_{false};
};

TEST_F(StripStarters, EachKeyStartsOnceAndLogsOnce) {
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(strips.StartSequence(0, 0, Files(), true));
    EXPECT_FALSE(strips.StartSequence(0, 0, Files(), true)) << "the same row and layer again";
    EXPECT_TRUE(strips.StartSequence(0, 1, Files(), false)) << "another layer is another key";
    EXPECT_FALSE(strips.QueueNextRow()) << "the scheduler finds the row's layer 0 started";
    strips.MakeTrackBStrip("", PlaylistItem());
    EXPECT_TRUE(strips.StartTrackBSequence(0, Files(), PlaylistItem())) << "the same files on B have B's key";
    EXPECT_FALSE(strips.StartTrackBSequence(0, Files(), PlaylistItem()));
    const std::string log = testing::internal::GetCapturedStdout();

    const auto count = [&log](const std::string& line) {
        size_t found = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
        return found;
    };
    const std::string base = ": " + files_.front() + "\n";
    EXPECT_EQ(count("[Thumbs] pre-generation started for track A layer 0" + base), 1u) << log;
    EXPECT_EQ(count("[Thumbs] pre-generation started for track A layer 1" + base), 1u) << log;
    EXPECT_EQ(count("[Thumbs] pre-generation started for track B layer 0" + base), 1u) << log;
    EXPECT_TRUE(PreGenerationKeyHeld(ThumbnailPreGenerationKey(files_.front(), 1, 0)));
}

TEST_F(StripStarters, WhatCannotStartClaimsNoKey) {
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    EXPECT_FALSE(strips.StartSequence(0, 0, nullptr, false));
    EXPECT_FALSE(strips.StartSequence(0, 0, std::make_shared<const std::vector<std::string>>(), false));
    EXPECT_FALSE(strips.StartSequence(1, 0, Files(), false)) << "no such row";
    EXPECT_FALSE(strips.StartSequence(-1, 0, Files(), false));
    EXPECT_FALSE(strips.StartMovie(-1, 0, "/m/clip.mov", false));
    EXPECT_FALSE(strips.StartMovie(1, 0, "/m/clip.mov", false));
    EXPECT_FALSE(strips.StartTrackBSequence(0, Files(), PlaylistItem())) << "no clip was put on B yet";
    EXPECT_FALSE(PreGenerationKeyHeld(KeyA(0)));
    EXPECT_FALSE(PreGenerationKeyHeld(ThumbnailPreGenerationKey(files_.front(), 1, 0)));
    EXPECT_EQ(strips.JobsInHand(), 0u);
}

TEST_F(StripStarters, AMadeStripKeepsItsKeyAndOneCalledOffGivesItBack) {
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    ASSERT_TRUE(strips.StartSequence(0, 0, Files(), false));
    ASSERT_TRUE(strips.RunOneJob());
    EXPECT_TRUE(PreGenerationKeyHeld(KeyA(0)));
    EXPECT_FALSE(strips.StartSequence(0, 0, Files(), false)) << "made once for the playlist";

    // The row moves on to another clip before layer 1's strip is read.
    ASSERT_TRUE(strips.StartSequence(0, 1, Files(), false));
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(0).path = (dir_ / "other.mov").string();
    }
    ASSERT_TRUE(strips.RunOneJob());
    EXPECT_FALSE(PreGenerationKeyHeld(KeyA(1)));

    // An older clip of B still queued is dropped with its key.
    strips.MakeTrackBStrip("", PlaylistItem());
    ASSERT_TRUE(strips.StartTrackBSequence(3, Files(), PlaylistItem()));
    strips.MakeTrackBStrip("", PlaylistItem());
    EXPECT_FALSE(PreGenerationKeyHeld(ThumbnailPreGenerationKey(files_.front(), 1, 3)));
    EXPECT_FALSE(strips.RunOneJob());
}

// A playlist opened in place of the rows (here over the same clip) has new
// rows with no pictures filed: their strip is made again, once, and a strip
// of the rows replaced that is still queued stops and makes none.
TEST_F(StripStarters, APlaylistOpenedInPlaceOfTheRowsMakesTheirStripOnceAgain) {
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    const auto pictures = [&strips] {
        size_t count = 0;
        while (strips.TakePicture()) ++count;
        return count;
    };
    const auto reopen = [this] {
        playlist_.clear();
        AddSequenceRow();
    };
    ASSERT_TRUE(strips.QueueNextRow());
    ASSERT_TRUE(strips.RunOneJob());
    ASSERT_EQ(pictures(), files_.size());
    EXPECT_FALSE(strips.QueueNextRow()) << "made once for the playlist";

    reopen();
    EXPECT_FALSE(PreGenerationKeyHeld(KeyA(0)));
    ASSERT_TRUE(strips.QueueNextRow()) << "the same clip in the new rows";
    ASSERT_TRUE(strips.RunOneJob());
    EXPECT_EQ(pictures(), files_.size());
    EXPECT_FALSE(strips.QueueNextRow());
    EXPECT_FALSE(strips.StartSequence(0, 0, Files(), true)) << "the opened row's own start finds it made";

    ASSERT_TRUE(strips.StartSequence(0, 1, Files(), false));
    reopen();
    ASSERT_TRUE(strips.RunOneJob());
    EXPECT_EQ(pictures(), 0u) << "the replaced rows' strip is called off";
    EXPECT_TRUE(strips.StartSequence(0, 1, Files(), false)) << "and the new rows' starts";
}

TEST_F(StripStarters, ARunningStripHoldsOneSlotOfThePool) {
    RowThumbnailHooks hooks = PlainHooks(playing_);
    std::mutex mutex;
    std::condition_variable changed;
    bool grading = false, go_on = false;
    const auto plain = hooks.grade;
    hooks.grade = [&](std::vector<float> pixels, int32_t& w, int32_t& h, const PlaylistItem& item, bool of_row,
                      std::vector<uint8_t>& out) {
        std::unique_lock lock(mutex);
        grading = true;
        changed.notify_all();
        changed.wait(lock, [&] { return go_on; });
        return plain(std::move(pixels), w, h, item, of_row, out);
    };
    StripPreGenerator strips(playlist_, hooks);
    EXPECT_EQ(strips.SlotsInUse(), 0);
    ASSERT_TRUE(strips.StartSequence(0, 0, Files(), false));
    std::thread job([&] { strips.RunOneJob(); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return grading; }));
    }
    EXPECT_EQ(strips.SlotsInUse(), 1);
    {
        std::lock_guard lock(mutex);
        go_on = true;
    }
    changed.notify_all();
    job.join();
    EXPECT_EQ(strips.SlotsInUse(), 0);
}

}  // namespace

namespace {

// A single frame the clip cannot give is remembered as unmade, so that a
// card waiting for it can say so; a picture of it later clears it.
// An ask pushed out by newer ones, or whose row left the playlist, goes
// unread and is handed back once, so the card that made it can ask again.
TEST_F(StripStarters, AFrameAskDroppedUnreadIsHandedBack) {
    TimelineThumbnailWorker strips(playlist_, PlainHooks(playing_), nullptr);
    for (int32_t frame = 0; frame <= static_cast<int32_t>(kFrameAskLimit); ++frame)
        strips.AskFrame(0, files_.front(), frame, false);
    using Dropped = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(strips.TakeDroppedFrameAsks(), (Dropped{{files_.front(), 0}})) << "the oldest ask made room";
    EXPECT_TRUE(strips.TakeDroppedFrameAsks().empty()) << "handed back once";

    TimelineThumbnailWorker after_removal(playlist_, PlainHooks(playing_), nullptr);
    after_removal.AskFrame(0, files_.front(), 2, false);
    playlist_.erase(0);
    ASSERT_TRUE(after_removal.RunOneAsk());
    EXPECT_EQ(after_removal.TakeDroppedFrameAsks(), (Dropped{{files_.front(), 2}}));
    EXPECT_FALSE(after_removal.TakePicture().has_value());
}

TEST_F(StripStarters, ASingleFrameThatGivesNoPictureIsRememberedAsUnmade) {
    const std::string missing = (dir_ / "gone.mov").string();
    PlaylistItem row = PlaylistItemForPath(missing);
    row.is_video = true;
    row.duration = 10;
    playlist_.AppendRowAsIs(row);
    TimelineThumbnailWorker strips(playlist_, PlainHooks(playing_), nullptr);
    strips.AskFrame(1, missing, 4, true);
    strips.AskFrame(0, files_.front(), 1, false);
    ASSERT_TRUE(strips.RunOneAsk());
    ASSERT_TRUE(strips.RunOneAsk());
    EXPECT_TRUE(strips.FrameUnmade(missing, 4));
    EXPECT_FALSE(strips.FrameUnmade(missing, 5)) << "only the frame asked for";
    EXPECT_FALSE(strips.FrameUnmade(files_.front(), 1)) << "a frame that gave its picture";
    EXPECT_TRUE(strips.TakePicture().has_value());
}

}  // namespace

namespace {

// The rows' kept pictures near their budget stop the unseen rows' strips
// (their textures were never counted and grew with every row made); the
// row a reviewer opens still starts, and freed room starts the walk again.
TEST_F(StripStarters, TheWalkOverUnseenRowsStopsNearTheKeptPicturesBudget) {
    PlaylistItem full = PlaylistItemForPath((dir_ / "held.mov").string());
    full.is_video = true;
    full.duration = 10;
    full.kept_thumb_bytes = kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows + 1;
    full.thumb_texture = 1;  // its card made: only the cards still to come are reserved
    playlist_.AppendRowAsIs(full);
    GiveRowACard(0);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    EXPECT_FALSE(strips.QueueNextRow()) << "the sequence row waits while the budget is near full";
    EXPECT_TRUE(strips.StartSequence(0, 0, Files(), true)) << "an opened row starts whatever the budget";
    EXPECT_TRUE(strips.RunOneJob());
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(1).kept_thumb_bytes = kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows;
    }
    EXPECT_TRUE(strips.QueueNextRow()) << "room again: the unseen movie row is queued";
}

// Every row's card keeps its picture too: the strips leave room for the
// cards, so a long playlist's pictures stay within the budget together.
TEST_F(StripStarters, TheRowsCardPicturesCountInTheBudgetTheWalkLeaves) {
    constexpr int64_t kCardValues = 160 * 90 * 4;
    PlaylistItem carded = PlaylistItemForPath((dir_ / "carded.mov").string());
    carded.is_video = true;
    carded.duration = 10;
    carded.thumb_pixels.assign(kCardValues, 0.5f);
    carded.kept_thumb_bytes = kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows - kCardValues * 4 + 1;
    carded.thumb_texture = 1;
    playlist_.AppendRowAsIs(carded);
    GiveRowACard(0);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    EXPECT_EQ(playlist_.ThumbnailBytesHeld() - static_cast<uint64_t>(AdoptedTextureBytes()),
              static_cast<uint64_t>(kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows + 1));
    EXPECT_FALSE(strips.QueueNextRow()) << "the card's picture leaves the strips no room";
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(1).thumb_pixels.clear();
    }
    EXPECT_TRUE(strips.QueueNextRow()) << "without the card there is room";
}

// The rows' textures stand beside their pictures in the process's memory
// (software OpenGL keeps them there): they count until they are deleted.
TEST_F(StripStarters, TheThumbnailTexturesCountInTheBudgetTheWalkLeaves) {
    constexpr uint32_t kTexture = 4242;
    constexpr int64_t kTextureBytes = 160 * 90 * 4;
    PlaylistItem shown = PlaylistItemForPath((dir_ / "shown.mov").string());
    shown.is_video = true;
    shown.duration = 10;
    shown.kept_thumb_bytes =
        kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows - AdoptedTextureBytes() - kTextureBytes + 1;
    shown.thumb_texture = 1;
    playlist_.AppendRowAsIs(shown);
    GiveRowACard(0);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    AdoptTexture(kTexture, kTextureBytes);
    EXPECT_FALSE(strips.QueueNextRow()) << "the texture leaves the strips no room";
    ReleaseGuardedTexture(kTexture, "test");
    EXPECT_TRUE(strips.QueueNextRow()) << "the deleted texture gave its room back";
}

// A long playlist's cards come in beside its first strips: the walk leaves
// room for the cards still to come (at the mean of those made), so cards
// landing after it stopped do not take the budget past its end.
TEST_F(StripStarters, TheWalkLeavesRoomForTheCardsStillToCome) {
    constexpr int64_t kCardValues = 160 * 90 * 4;
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(0).thumb_texture = 1;
        playlist_.at(0).thumb_pixels.assign(kCardValues, 0.5f);
        playlist_.at(0).kept_thumb_bytes = kKeptThumbnailBytesLimit - kKeptRoomForOpenedRows - AdoptedTextureBytes() -
                                           kCardValues * 4 - kCardValues * kCardBytesPerValue + 1;
    }
    PlaylistItem waiting = PlaylistItemForPath((dir_ / "waiting.mov").string());
    waiting.is_video = true;
    waiting.duration = 10;
    playlist_.AppendRowAsIs(waiting);
    EXPECT_EQ(CardBytesStillToCome(playlist_), kCardValues * kCardBytesPerValue) << "at the mean of the cards made";
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    EXPECT_FALSE(strips.QueueNextRow()) << "the card still to come leaves the strips no room";
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(1).thumb_texture = 2;
        playlist_.at(1).thumb_pixels.assign(kCardValues / 2, 0.5f);
    }
    EXPECT_EQ(CardBytesStillToCome(playlist_), 0);
    EXPECT_TRUE(strips.QueueNextRow()) << "the card came smaller than it was taken: room again";
}

}  // namespace
