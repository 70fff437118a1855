/*
 * Runs TakeReadyThumbnails tick by tick on two in-memory queues, with fake textures in place of
 * the graphics library. The fixture's hooks pop pictures from the deques, and what is accepted
 * lands in a playlist row, the shown map or track B's strip. The fake names textures from 100
 * upward in upload order, so the expected numbers tell which picture ended where. Uploads,
 * deletions and releases are recorded separately, because a refused picture and a replaced one
 * give up their textures by different routes.
 */
#include "app/loop/thumbnail_intake.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/loop/thumbnail_strips.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "tests/app/fake_thumbnail_textures.h"

namespace {

using testsupport::FakeThumbnailTextures;
using testsupport::TakeFrom;

// A 2x1 picture of four samples a pixel, 8 bytes, which is enough for the default sample type.
ReadyTimelineThumbnail Timeline(int32_t row, const std::string& path, int32_t frame, int32_t layer = 0) {
    ReadyTimelineThumbnail thumbnail;
    thumbnail.row = row;
    thumbnail.path = path;
    thumbnail.frame = frame;
    thumbnail.layer = layer;
    thumbnail.width = 2;
    thumbnail.height = 1;
    thumbnail.pixels.assign(2 * 1 * 4, 3);
    return thumbnail;
}

// The generation is the caller's choice because a picture older than the strip's generation marks
// the strip stale.
ReadyStripThumbnail Strip(const std::string& path, int32_t frame, int64_t generation) {
    ReadyStripThumbnail thumbnail;
    thumbnail.path = path;
    thumbnail.frame = frame;
    thumbnail.width = 2;
    thumbnail.height = 2;
    thumbnail.pixels.assign(2 * 2 * 4, 5);
    thumbnail.generation = generation;
    return thumbnail;
}

class ThumbnailIntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"/shots/a.mov", "/shots/b.mov"}) {
            playlist.AppendRowAsIs(PlaylistItemForPath(path));
        }
        // The hooks must read the deques at call time, since the tests fill them after SetUp.
        hooks.take_timeline = TakeFrom(timeline);
        hooks.take_strip = TakeFrom(strips);
        hooks.textures = textures.Hooks();
        // Row 0 on layer 0 is what the timeline shows, so a picture must match both to enter the
        // shown map.
        hooks.current_row = [] { return 0; };
        hooks.track_layer = [](int32_t) { return 0; };
        hooks.first_file_of_track_b = [] { return std::string("C:/seq/b.0001.exr"); };
    }

    ThumbnailIntakeResult TakeAll() { return TakeReadyThumbnails(playlist, shown, strip, hooks); }

    FakeThumbnailTextures textures;
    PlaylistManager playlist;
    TimelineThumbnailMap shown;
    TrackBStrip strip;
    std::deque<ReadyTimelineThumbnail> timeline;
    std::deque<ReadyStripThumbnail> strips;
    ThumbnailIntakeHooks hooks;
};

TEST_F(ThumbnailIntakeTest, EightOfEachQueueATickAndTheRestNextTick) {
    for (int32_t frame = 0; frame < 10; ++frame) {
        timeline.push_back(Timeline(1, "/shots/b.mov", frame));
        strips.push_back(Strip("C:/seq/b.0001.exr", frame, 0));
    }
    const ThumbnailIntakeResult first = TakeAll();
    EXPECT_EQ(first.timeline_taken, 8);
    EXPECT_EQ(first.strip_taken, 8);
    EXPECT_EQ(timeline.size(), 2u);
    EXPECT_EQ(strips.size(), 2u);

    const ThumbnailIntakeResult second = TakeAll();
    EXPECT_EQ(second.timeline_filed, 2);
    EXPECT_EQ(second.strip_filed, 2);
    // Frames 0 to 7 came with the first tick and 8 and 9 with the second; as the frames differ,
    // none replaces another.
    EXPECT_EQ(playlist.at(1).timeline_textures[0].size(), 10u);
    EXPECT_EQ(strip.layers[0].size(), 10u);
}

TEST_F(ThumbnailIntakeTest, ThumbnailOfTheShownRowAndLayerAlsoEntersTheShownMap) {
    ReadyTimelineThumbnail kept = Timeline(0, "/shots/a.mov", 4);
    kept.kept_pixels.assign(2 * 1 * 4, 0.5f);
    kept.kept_width = 2;
    kept.kept_height = 1;
    // Frame 4 is uploaded first and gets texture 100. Frame 5 differs by layer and frame 6 by row,
    // yet all three are filed with their rows.
    timeline = {kept, Timeline(0, "/shots/a.mov", 5, 1), Timeline(1, "/shots/b.mov", 6)};

    EXPECT_EQ(TakeAll().timeline_filed, 3);
    EXPECT_EQ(shown.textures, (FrameValueMap{{4, 100}}));  // other layer and row stay out
    EXPECT_EQ(playlist.at(0).timeline_textures[0].AtFrame(4, 0), 100u);
    EXPECT_EQ(playlist.at(0).kept_thumb_pixels[0][4].size(), 8u);
}

TEST_F(ThumbnailIntakeTest, ThumbnailOfARemovedOrReplacedRowIsRefusedAndDeleted) {
    playlist.at(1).path = "/shots/new.mov";
    // Row 1 now shows another path, and rows 7 and -1 do not exist.
    timeline = {Timeline(1, "/shots/b.mov", 0), Timeline(7, "/shots/a.mov", 0), Timeline(-1, "/shots/a.mov", 0)};

    const ThumbnailIntakeResult result = TakeAll();
    EXPECT_EQ(result.timeline_taken, 3);
    EXPECT_EQ(result.timeline_filed, 0);
    // The upload comes before the row refuses the picture, so each of the three textures must be
    // deleted or it would leak.
    EXPECT_EQ(textures.deleted, (std::vector<uint32_t>{100, 101, 102}));
    EXPECT_TRUE(playlist.at(1).timeline_textures.empty());
    EXPECT_TRUE(shown.textures.empty());
}

TEST_F(ThumbnailIntakeTest, FloatPicturesUploadWithTheirSampleTypeAndShortOnesNever) {
    ReadyTimelineThumbnail half = Timeline(0, "/shots/a.mov", 1);
    half.gl_type = kGlHalfFloat;
    // Two bytes a sample: 2 * 1 * 4 * 2 = 16 bytes, exactly the size needed.
    half.pixels.assign(2 * 1 * 4 * 2, 0);
    ReadyTimelineThumbnail short_float = Timeline(0, "/shots/a.mov", 2);
    short_float.gl_type = kGlFloat;  // 8 bytes where 32 are needed
    timeline = {half, short_float};

    TakeAll();
    ASSERT_EQ(textures.uploads.size(), 1u);
    EXPECT_EQ(textures.uploads[0].gl_type, kGlHalfFloat);
}

TEST_F(ThumbnailIntakeTest, StripKeepsOnlyTrackBClipAndReleasesWhatItReplaced) {
    int kept = 0;
    hooks.keep_strip_picture = [&kept](const ReadyStripThumbnail&) { ++kept; };
    strip.generation = 2;
    // The first picture gets texture 100. The old clip's is skipped before any upload, so the
    // third gets 101; its empty path is accepted, and it replaces 100 at frame 3.
    strips = {Strip("C:/seq/b.0001.exr", 3, 2), Strip("/seq/old.0001.exr", 3, 2), Strip("", 3, 2)};

    const ThumbnailIntakeResult result = TakeAll();
    EXPECT_EQ(result.strip_taken, 3);
    EXPECT_EQ(result.strip_filed, 2);  // the old clip's picture is skipped
    EXPECT_EQ(strip.layers[0].AtFrame(3, 0), 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{100});
    EXPECT_EQ(kept, 2);
    EXPECT_FALSE(strip.stale);

    strips = {Strip("C:/seq/b.0001.exr", 4, 1)};  // made for an older generation
    TakeAll();
    EXPECT_TRUE(strip.stale);
}

}  // namespace
