/*
 * Checks which frames playback will reach next, as a table of cases, and how stroke textures for
 * those frames are built before they are shown. In the second half an interface frame is a fixed
 * sequence: advance the counter that the cache reads through a hook, trim, perhaps rasterise a
 * stroke on show, then warm. The order matters because the warm-up gives way to a build already
 * made in that frame. Results are read from the cache's built and warmed counts, the stop flag and
 * the texture numbers handed back for deletion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "review/annotations/stroke_warm_ahead.h"

namespace {

// The walk is filled by position in the table below, so swapping two of its bool fields would
// still compile and quietly change what the cases mean.
struct WalkCase {
    std::string name;
    PlayAheadWalk walk;
    std::vector<int32_t> frames;
};

// The result is shorter than the step count when the walk runs into an end it can't pass: from 18
// with an out point of 20, eight steps give just 19 and 20. Ping-pong shows the end frame once and
// turns, so from 11 going back to an in point of 10 it gives 10, 11, 12, 13. A frame may be listed
// more than once, as in the two-frame swing.
TEST(FramesPlayedAhead, FollowsTheWayPlaybackMovesOn) {
    // Fields: current, reverse, loop, ping-pong, in, out, count, steps.
    const std::vector<WalkCase> cases = {
        {"forward inside the range", {12, false, false, false, 10, 20, 100, 3}, {13, 14, 15}},
        {"loop wraps from the out point to the in point",
         {20, false, true, false, 10, 20, 100, 8},
         {10, 11, 12, 13, 14, 15, 16, 17}},
        {"loop wraps part way", {19, false, true, false, 10, 20, 100, 4}, {20, 10, 11, 12}},
        {"neither loop nor ping-pong stops at the out point", {18, false, false, false, 10, 20, 100, 8}, {19, 20}},
        {"nothing past the out point", {20, false, false, false, 10, 20, 100, 8}, {}},
        {"ping-pong turns at the out point", {19, false, false, true, 10, 20, 100, 5}, {20, 19, 18, 17, 16}},
        {"ping-pong turns at the in point going back", {11, true, false, true, 10, 20, 100, 4}, {10, 11, 12, 13}},
        {"ping-pong over two frames swings", {0, false, false, true, 0, 1, 100, 4}, {1, 0, 1, 0}},
        {"ping-pong wins over loop", {20, false, true, true, 10, 20, 100, 2}, {19, 18}},
        {"reverse stops at the in point", {13, true, false, false, 10, 20, 100, 8}, {12, 11, 10}},
        {"reverse with loop wraps to the out point", {10, true, true, false, 10, 20, 100, 3}, {20, 19, 18}},
        {"an out point of -1 is the last frame", {3, false, true, false, 0, -1, 5, 4}, {4, 0, 1, 2}},
        {"an out point past the clip is the last frame", {3, false, false, false, 0, 50, 5, 4}, {4}},
        {"a negative in point is the first frame", {1, true, true, false, -5, 3, 10, 3}, {0, 3, 2}},
        {"in equal to out does nothing", {15, false, true, false, 15, 15, 100, 8}, {}},
        {"an in point after the out point closes the range", {20, false, true, false, 50, 20, 100, 8}, {}},
        {"playhead before the in point does nothing", {5, false, true, false, 10, 20, 100, 8}, {}},
        {"playhead after the out point does nothing", {25, false, true, false, 10, 20, 100, 8}, {}},
        {"no frames", {0, false, true, false, 0, -1, 0, 8}, {}},
        {"no steps", {12, false, true, false, 10, 20, 100, 0}, {}},
    };
    for (const WalkCase& test : cases) EXPECT_EQ(FramesPlayedAhead(test.walk), test.frames) << test.name;
}

// An opaque horizontal stroke across the middle four fifths of the picture. Lines differ in y
// alone, so a different y is what makes the cache see another stroke.
Stroke Line(float y) {
    Stroke stroke;
    stroke.points = {{0.1f, y, 1.0f}, {0.9f, y, 1.0f}};
    stroke.size = 6.0f;
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    return stroke;
}

// The real cache over numbered textures, with interface frames stepped by hand.
class WarmAheadTest : public ::testing::Test {
protected:
    // Declared ahead of the caches because the uploader writes to both members through its
    // reference to the fixture. Members are destroyed in reverse order, so a Delete made while the
    // caches go down still finds the list alive.
    std::vector<uint32_t> released_;
    uint32_t next_texture_ = 1;
    struct NumberedTextures final : LayerTextureUploader {
        explicit NumberedTextures(WarmAheadTest& test) : test(test) {}
        uint32_t Create(const std::vector<uint8_t>&, int32_t, int32_t) override { return test.next_texture_++; }
        void Delete(uint32_t texture) override { test.released_.push_back(texture); }
        WarmAheadTest& test;
    };
    int32_t frame_ = 10;
    // The hook captures the fixture, not a number, so each increment of the counter is what the
    // cache sees as a new interface frame.
    LayerTextureCache layers_{LayerCacheHooks{[this] { return frame_; }}, std::make_shared<NumberedTextures>(*this)};
    StrokeTextureCache cache_{layers_};
    DrawingsMap drawings_;
    bool stop_ = false;
    const PictureMapping mapping_{0.0f, 0.0f, 800.0f, 800.0f, false, false, 0};
    const ImVec4 clip_{0.0f, 0.0f, 800.0f, 800.0f};

    WarmAheadCanvas Canvas() { return {&drawings_, nullptr, mapping_, clip_, &cache_, &stop_}; }
    // The shown frame's own drawing (when given), then the warm-up from `current`.
    uint64_t InterfaceFrame(int32_t current, const Stroke* shown = nullptr) {
        ++frame_;
        cache_.Trim();
        stop_ = false;
        if (shown) cache_.RasterFor(*shown, RasterViewOfMapping(mapping_), clip_);
        // Forward play without loop over 100 frames, eight steps: from frame 1 the walk covers
        // frames 2 to 9.
        return WarmStrokeTexturesAhead({current, false, false, false, 0, -1, 100, 8}, Canvas());
    }
    // Asks for the stroke's raster with the mapping and clip used for warming and looks at whether
    // the build count moved. A miss builds the texture itself, so totals must be checked before a
    // call that is expected to fail.
    bool Kept(const Stroke& stroke) {
        const uint64_t before = cache_.built();
        cache_.RasterFor(stroke, RasterViewOfMapping(mapping_), clip_);
        return cache_.built() == before;
    }
};

// Frame 2 holds two strokes that can be warmed and frame 3 holds one, so three interface frames
// build one texture each and the fourth finds nothing left to do.
TEST_F(WarmAheadTest, BuildsOneTexturePerInterfaceFrameNearestFrameFirst) {
    Stroke text = Line(0.5f);
    text.type = kStrokeText;
    text.text = "note";
    Stroke clear = Line(0.6f);
    clear.color[3] = 0.0f;
    Stroke empty;
    // Opaque on purpose, so that the lack of points is what rules this stroke out, not its alpha.
    empty.color[3] = 1.0f;
    drawings_[3].strokes = {text, clear, empty, Line(0.1f)};
    drawings_[2].strokes = {Line(0.2f), Line(0.3f)};
    drawings_[40].strokes = {Line(0.4f)};  // beyond the eight frames ahead

    EXPECT_EQ(InterfaceFrame(1), 1u);
    EXPECT_TRUE(stop_) << "the next stroke waits for the next interface frame";
    EXPECT_TRUE(Kept(drawings_[2].strokes[0])) << "the frame shown next comes first";

    EXPECT_EQ(InterfaceFrame(1), 1u);
    EXPECT_EQ(InterfaceFrame(1), 1u);
    EXPECT_EQ(InterfaceFrame(1), 0u) << "text, invisible and pointless drawings get no texture";
    EXPECT_FALSE(stop_);
    EXPECT_EQ(cache_.warmed(), 3u);
    EXPECT_EQ(cache_.built(), 3u);
    for (const int32_t frame : {2, 3}) EXPECT_TRUE(Kept(drawings_[frame].strokes.back())) << frame;
    EXPECT_FALSE(Kept(drawings_[40].strokes[0]));
}

TEST_F(WarmAheadTest, AfterAnotherBuildInTheFrameItBuildsNothingButKeepsWhatIsWarmed) {
    drawings_[5].strokes = {Line(0.1f), Line(0.2f)};
    drawings_[6].strokes = {Line(0.3f)};
    // Ends with the first interface frame that builds nothing, here the fourth.
    while (InterfaceFrame(4) > 0) {}
    ASSERT_EQ(cache_.warmed(), 3u);
    // The uploader counts up from 1 and nothing else has been created yet, so the warmed textures
    // carry these numbers.
    const std::vector<uint32_t> warmed = {1, 2, 3};

    // Frames busy with drawings of their own for longer than the cache's age limit.
    std::vector<Stroke> shown;
    // Each stroke has its own y, so each frame must build a new texture and uses up its turn.
    // There are three more frames than the age limit, long enough for textures nobody asks for to
    // be released, which the warmed ones must survive.
    for (int i = 0; i <= kLayerTextureAgeLimit + 2; ++i) shown.push_back(Line(0.5f + 0.003f * static_cast<float>(i)));
    for (const Stroke& stroke : shown) {
        EXPECT_EQ(InterfaceFrame(4, &stroke), 0u);
        EXPECT_TRUE(stop_);
    }
    for (uint32_t texture : warmed)
        EXPECT_EQ(std::count(released_.begin(), released_.end(), texture), 0) << "warmed texture " << texture;
    EXPECT_FALSE(released_.empty()) << "the busy frames' own textures went once unused";
    for (const Stroke& stroke : drawings_[5].strokes) EXPECT_TRUE(Kept(stroke));
    EXPECT_EQ(cache_.warmed(), 3u);
}

TEST_F(WarmAheadTest, WarmsTheTracksOwnFramesAndTrimsOncePerInterfaceFrame) {
    drawings_[107].strokes = {Line(0.1f), Line(0.2f)};  // track B runs 100 frames ahead of A
    WarmAheadCanvas canvas = Canvas();
    // Playback goes from 5 to 6 and 7, and the second step maps to 107, where the strokes are.
    // Looked up by the unmapped number, no drawing would be found.
    canvas.drawing_frame = [](int32_t frame) { return frame + 100; };
    ++frame_;
    cache_.Trim();
    EXPECT_EQ(WarmStrokeTexturesAhead({5, false, false, false, 0, -1, 100, 8}, canvas), 1u);
    cache_.Trim();  // a second track's trim in the same frame
    EXPECT_EQ(cache_.built_this_frame(), 1u) << "the frame's build is still counted";
    EXPECT_EQ(WarmStrokeTexturesAhead({5, false, false, false, 0, -1, 100, 8}, canvas), 0u);
}

}  // namespace
