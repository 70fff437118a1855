/*
 * Feeds finished timeline and strip pictures through one tick's intake. TakeUpTo pops a bounded
 * batch from each queue, then FileTimelineThumbnails and FileStripThumbnails file it in the
 * playlist rows, the shown map and track B's textures, both adding to the same result.
 * ThumbnailIntakeFacts tells them what is on screen and which clip and grade track B has. Fake
 * textures are numbered from 100 in upload order. The last tests call track B's texture store and
 * the release rule directly, without the queues.
 */
#include "app/thumbnails/thumbnail_intake.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_cache.h"  // kKeptThumbnailBytesLimit
#include "tests/app/fake_thumbnail_textures.h"

namespace {

using testsupport::FakeThumbnailTextures;
using testsupport::TakeFrom;

// An 8-byte picture with no kept copy; tests that need the ungraded floats or the exact mark add
// them to the returned value.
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

// A square 2x2 picture, so its shape differs from the 2x1 timeline one and the two tracks' aspects
// cannot be confused.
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
        // Row 0 and layer 0 are what the timeline shows; the path is the one a strip picture is
        // compared with to tell whether it is track B's.
        facts.current_row = 0;
        facts.layer_a = 0;
        facts.first_file_of_track_b = "C:/seq/b.0001.exr";
    }
    // The strip store is shared by the whole process and outlives the fixture. Without this,
    // copies kept by one test would add to the byte count another test expects exactly.
    void TearDown() override { ClearThumbnailStripCache(SharedThumbnailStripStore()); }

    // One tick's intake, as the tick drains the two queues.
    ThumbnailIntakeResult TakeAll() {
        // One fresh result goes through both calls, so the counts and flags describe this tick
        // alone.
        ThumbnailIntakeResult result;
        FileTimelineThumbnails(playlist, shown, TakeUpTo(TakeFrom(timeline), kTimelineThumbnailsPerTick), facts,
                               textures, result);
        FileStripThumbnails(strip, TakeUpTo(TakeFrom(strips), kStripThumbnailsPerTick), facts, textures, result);
        return result;
    }

    FakeThumbnailTextures textures;
    PlaylistManager playlist;
    TimelineThumbnailMap shown;
    TrackBTextures strip;
    std::deque<ReadyTimelineThumbnail> timeline;
    std::deque<ReadyStripThumbnail> strips;
    ThumbnailIntakeFacts facts;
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
    // Only the two pictures left waiting are filed now: the limit of eight applies to each queue
    // on each tick, and the surplus is kept, not dropped.
    EXPECT_EQ(second.timeline_filed, 2);
    EXPECT_EQ(second.strip_filed, 2);
    EXPECT_EQ(playlist.at(1).timeline_textures[0].size(), 10u);
    EXPECT_EQ(strip.layers[0].size(), 10u);
}

TEST_F(ThumbnailIntakeTest, ThumbnailOfTheShownRowAndLayerAlsoEntersTheShownMap) {
    ReadyTimelineThumbnail kept = Timeline(0, "/shots/a.mov", 4);
    kept.kept_pixels.assign(2 * 1 * 4, 0.5f);
    kept.kept_width = 2;
    kept.kept_height = 1;
    // Frame 4 gets texture 100. The others are filed under their own layer or row, but match only
    // one half of what is shown.
    timeline = {kept, Timeline(0, "/shots/a.mov", 5, 1), Timeline(1, "/shots/b.mov", 6)};

    EXPECT_EQ(TakeAll().timeline_filed, 3);
    EXPECT_EQ(shown.textures, (FrameValueMap{{4, 100}}));  // other layer and row stay out
    EXPECT_EQ(playlist.at(0).timeline_textures[0].AtFrame(4, 0), 100u);
    EXPECT_EQ(playlist.at(0).kept_thumb_pixels[0][4].size(), 8u);
}

TEST_F(ThumbnailIntakeTest, UngradedCopiesStopAtTheRowsBudgetButTheirPicturesStillShow) {
    const auto with_copy = [](int32_t row, const std::string& path, int32_t frame) {
        ReadyTimelineThumbnail thumbnail = Timeline(row, path, frame);
        thumbnail.kept_pixels.assign(2 * 1 * 4, 0.5f);  // 32 bytes
        thumbnail.kept_width = 2;
        thumbnail.kept_height = 1;
        return thumbnail;
    };
    // Row 0 holds a copy of frame 1 already; row 1 holds all of the budget but
    // 32 bytes and the two 8-byte textures that frames 2 and 3 bring (each
    // texture counts from its upload, before its copy is judged).
    timeline = {with_copy(0, "/shots/a.mov", 1)};
    // This intake has to succeed first: the sum below relies on frame 1's copy and texture being
    // counted already.
    ASSERT_EQ(TakeAll().timeline_filed, 1);
    constexpr int64_t kTextureBytes = 2 * 1 * 4;
    // The 64 is two copies of 32 bytes: the one row 0 holds and one still to come. With the 16
    // bytes for two textures, 48 bytes of the budget are left free.
    playlist.at(1).kept_thumb_bytes = kKeptThumbnailBytesLimit - 64 - AdoptedTextureBytes() - 2 * kTextureBytes;

    // Frame 2 uses 8 bytes for its texture and 32 for its copy, leaving 8. Frame 3's texture takes
    // those, so its copy does not fit. Frame 1 swaps equal sizes, so the total stays exactly at
    // the limit, which is allowed.
    timeline = {with_copy(0, "/shots/a.mov", 2), with_copy(0, "/shots/a.mov", 3), with_copy(0, "/shots/a.mov", 1)};
    EXPECT_EQ(TakeAll().timeline_filed, 3) << "every picture reaches the timeline";
    const PlaylistItem& row = playlist.at(0);
    EXPECT_EQ(row.kept_thumb_pixels.at(0).count(2), 1u) << "within the budget";
    EXPECT_EQ(row.kept_thumb_pixels.at(0).count(3), 0u) << "past the budget with frame 3's texture: no copy";
    EXPECT_EQ(row.kept_thumb_pixels.at(0).count(1), 1u)
        << "exactly the budget: a replaced copy and texture count only the difference";
    // Frames 1 and 2 at 32 bytes each; the refused copy and the replaced one must not remain in
    // the row's count.
    EXPECT_EQ(row.kept_thumb_bytes, 64);
    EXPECT_EQ(row.timeline_textures.at(0).size(), 3u);
}

TEST_F(ThumbnailIntakeTest, ThumbnailOfARemovedOrReplacedRowIsRefusedAndDeleted) {
    playlist.at(1).path = "/shots/new.mov";
    // Each picture fails for its own reason: a path the row no longer shows, a row past the end,
    // and a negative row.
    timeline = {Timeline(1, "/shots/b.mov", 0), Timeline(7, "/shots/a.mov", 0), Timeline(-1, "/shots/a.mov", 0)};

    const ThumbnailIntakeResult result = TakeAll();
    EXPECT_EQ(result.timeline_taken, 3);
    EXPECT_EQ(result.timeline_filed, 0);
    // Pictures are uploaded before the row is checked, so a refusal has to give the texture back.
    EXPECT_EQ(textures.deleted, (std::vector<uint32_t>{100, 101, 102}));
    EXPECT_TRUE(playlist.at(1).timeline_textures.empty());
    EXPECT_TRUE(shown.textures.empty());
}

TEST_F(ThumbnailIntakeTest, FloatPicturesUploadWithTheirSampleTypeAndShortOnesNever) {
    ReadyTimelineThumbnail half = Timeline(0, "/shots/a.mov", 1);
    half.gl_type = kGlHalfFloat;
    // A half float takes two bytes, so 2 * 1 * 4 samples need 16.
    half.pixels.assign(2 * 1 * 4 * 2, 0);
    ReadyTimelineThumbnail short_float = Timeline(0, "/shots/a.mov", 2);
    short_float.gl_type = kGlFloat;  // 8 bytes where 32 are needed
    timeline = {half, short_float};

    TakeAll();
    // The short picture has to be turned away before the upload, which would otherwise read past
    // the end of its 8 bytes.
    ASSERT_EQ(textures.uploads.size(), 1u);
    EXPECT_EQ(textures.uploads[0].gl_type, kGlHalfFloat);
}

TEST_F(ThumbnailIntakeTest, StripKeepsOnlyTrackBClipAndReleasesWhatItReplaced) {
    strip.generation = 2;
    ReadyStripThumbnail graded = Strip("C:/seq/b.0001.exr", 3, 2);
    graded.kept_pixels.assign(2 * 2 * 4, 0.25f);
    graded.kept_width = 2;
    graded.kept_height = 2;
    // The old clip's picture carries floats too, so keeping it by mistake would show up as 128
    // bytes instead of 64.
    ReadyStripThumbnail old_clip = graded;
    old_clip.path = "/seq/old.0001.exr";
    strips = {graded, old_clip, Strip("", 3, 2)};

    const ThumbnailIntakeResult result = TakeAll();
    EXPECT_EQ(result.strip_taken, 3);
    EXPECT_EQ(result.strip_filed, 2);  // the old clip's picture is skipped
    // The old clip's picture was never uploaded, so the one with the empty path got 101 and took
    // frame 3 from texture 100.
    EXPECT_EQ(strip.layers[0].AtFrame(3, 0), 101u);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{100});
    // Only B's clip's ungraded picture is kept for re-grades.
    EXPECT_EQ(ThumbnailStripBytes(), 2u * 2u * 4u * sizeof(float));
}

// A strip picture asked before B's grade changed can land after the re-grade
// pass of that change: the intake says so, so the strip is graded again.
TEST_F(ThumbnailIntakeTest, AStripPictureMadeUnderAnOlderGradeAsksForARegrade) {
    GradingParams brighter;
    brighter.exposure = 1.5f;
    struct Case {
        const char* why;
        GradingParams made_with;
        // Null means track B's grade is unknown; nothing can then be called behind it, so no
        // regrade is asked for.
        const GradingParams* now;
        bool behind;
    };
    const Case cases[] = {
        {"made before B was brightened", GradingParams{}, &brighter, true},
        {"made with B's grade now", brighter, &brighter, false},
        {"B's grade not given", GradingParams{}, nullptr, false},
    };
    for (const Case& c : cases) {
        ReadyStripThumbnail picture = Strip("C:/seq/b.0001.exr", 3, 0);
        picture.grade = c.made_with;
        strips = {picture};
        // The facts hold a pointer, not a copy, so the grade has to outlive the intake call that
        // reads it.
        facts.grade_b = c.now;
        EXPECT_EQ(TakeAll().strip_behind_grade, c.behind) << c.why;
    }
}

}  // namespace

// Whether a finished picture is held already: by target, layer and frame;
// movies' pictures always replace; a row target found by its path when the
// row moved, and the path compared exactly (only slashes are read alike).
TEST_F(ThumbnailIntakeTest, AHeldPictureIsFoundByItsTargetAndAMoviesNever) {
    // Row 0 holds frame 10 on layer 0, row 1 holds frame 20 on layer 2, and track B holds frame 30
    // on layer 1. The cases vary one of these at a time.
    ASSERT_TRUE(playlist.AddTimelineThumbnail(0, "/shots/a.mov", 0, 10, 70, 0));
    ASSERT_TRUE(playlist.AddTimelineThumbnail(1, "/shots/b.mov", 2, 20, 71, 0));
    StoreStripTexture(strip, 1, 30, 72);
    // The exact mark is what lets a picture be skipped as already held; without it the same target
    // is uploaded again.
    const auto row_picture = [](int32_t row, const char* path, int32_t frame, int32_t layer, bool exact) {
        ReadyTimelineThumbnail thumbnail = Timeline(row, path, frame, layer);
        thumbnail.exact = exact;
        return thumbnail;
    };
    const auto b_picture = [](int32_t frame, int32_t layer) {
        ReadyStripThumbnail thumbnail = Strip("C:/seq/b.0001.exr", frame, 0);
        thumbnail.layer = layer;
        thumbnail.exact = true;
        return thumbnail;
    };
    struct Case {
        const char* why;
        // A case fills either the row picture or track B's, and the other queue stays empty for
        // that tick.
        std::optional<ReadyTimelineThumbnail> row;
        std::optional<ReadyStripThumbnail> b;
        bool held;
    };
    const Case cases[] = {
        {"current row, held", row_picture(0, "/shots/a.mov", 10, 0, true), {}, true},
        {"current row, other frame", row_picture(0, "/shots/a.mov", 11, 0, true), {}, false},
        {"current row, other layer", row_picture(0, "/shots/a.mov", 10, 1, true), {}, false},
        {"a movie's picture always replaces", row_picture(0, "/shots/a.mov", 10, 0, false), {}, false},
        {"track B, held", {}, b_picture(30, 1), true},
        {"track B, other layer", {}, b_picture(30, 0), false},
        {"another row, held", row_picture(1, "/shots/b.mov", 20, 2, true), {}, true},
        {"row moved: found by its path", row_picture(5, "/shots/b.mov", 20, 2, true), {}, true},
        {"backslashes read as slashes", row_picture(5, "\\shots\\b.mov", 20, 2, true), {}, true},
        {"other case is another file", row_picture(1, "/shots/B.mov", 20, 2, true), {}, false},
        {"no row shows the path", row_picture(1, "/shots/c.mov", 20, 2, true), {}, false},
    };
    // The cases share one playlist and strip, so a picture filed by one is still there for the
    // next. Keep a new case's target apart from those that later cases expect not to be held.
    for (const Case& c : cases) {
        if (c.row) timeline.push_back(*c.row);
        if (c.b) strips.push_back(*c.b);
        const size_t uploads_before = textures.uploads.size();
        TakeAll();
        // Being held is read from the uploads, not from the filed count: a picture whose path no
        // row shows is uploaded and then refused, which must not pass for held.
        EXPECT_EQ(textures.uploads.size() == uploads_before, c.held) << c.why;
    }
}

// The intake skips a sequence picture it holds already (no second upload),
// takes a movie's again, and notes the pictures' shape for each track.
TEST_F(ThumbnailIntakeTest, AHeldSequencePictureIsNotUploadedAgain) {
    // The first exact picture is filed, the second finds it in place, and the third, without the
    // mark, replaces it: three taken, two filed.
    ReadyTimelineThumbnail exact = Timeline(0, "/shots/a.mov", 4);
    exact.exact = true;
    timeline.push_back(exact);
    timeline.push_back(exact);
    timeline.push_back(Timeline(0, "/shots/a.mov", 4));  // a movie's: replaces
    ReadyStripThumbnail b = Strip("C:/seq/b.0001.exr", 7, 0);
    b.exact = true;
    strips.push_back(b);
    strips.push_back(b);
    const ThumbnailIntakeResult result = TakeAll();
    EXPECT_EQ(result.timeline_taken, 3);
    EXPECT_EQ(result.timeline_filed, 2) << "the second exact copy is skipped";
    EXPECT_EQ(result.strip_taken, 2);
    EXPECT_EQ(result.strip_filed, 1);
    // Width over height: 2 / 1 for the timeline's picture and 2 / 2 for the strip's.
    EXPECT_EQ(result.aspect_a, 2.0f);
    EXPECT_EQ(result.aspect_b, 1.0f);
}

// B's store frees a replaced texture only once no layer shows it, and taking
// all of it hands each texture back once.
TEST(TrackBStripTextures, AReplacedTextureIsFreedOnceNoLayerShowsIt) {
    TrackBTextures strip;
    // Texture 41 is on layers 0 and 2, so replacing it on layer 0 returns nothing to free; only
    // when layer 2 lets go of it too is it handed back.
    StoreStripTexture(strip, 0, 4, 41);
    StoreStripTexture(strip, 0, 5, 40);
    StoreStripTexture(strip, 2, 4, 41);
    EXPECT_TRUE(StoreStripTexture(strip, 0, 4, 44).empty()) << "layer 2 still shows 41: it must not be freed";
    EXPECT_EQ(StoreStripTexture(strip, 2, 4, 45), (std::vector<uint32_t>{41})) << "its last frame replaced";
    StoreStripTexture(strip, 3, 9, 40);  // the same name on two layers is listed once
    // The layers now hold 44 and 40, 45, and 40 again. The names come back ascending and without
    // repeats, because freeing 40 twice could destroy a texture that had since been given the same
    // name.
    EXPECT_EQ(TakeAllStripTextures(strip), (std::vector<uint32_t>{40, 44, 45}));
    // Taking the textures empties the strip, so a second call has nothing left to free.
    EXPECT_TRUE(TakeAllStripTextures(strip).empty());
}

TEST(TexturesToRelease, SkipsZeroTexturesStillShownAndProtectedOnes) {
    LayerTextureIndex index;
    index[0] = FrameValueMap{{0, 11}, {1, 12}};
    index[2] = FrameValueMap{{5, 13}};
    // Zero is no texture, 13 and 11 are still in the index, and 20 is protected. Of the rest, 40
    // is listed twice but released once, which leaves 21, 30 and 40 in ascending order.
    const std::vector<uint32_t> replaced = {40, 0, 13, 11, 30, 40, 20, 21};
    EXPECT_EQ(TexturesToRelease(replaced, index, {20}), (std::vector<uint32_t>{21, 30, 40}));
    EXPECT_TRUE(TexturesToRelease({}, index, {}).empty());
}
