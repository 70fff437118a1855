// Choosing the frames shown on track A and B and uploading what changed.
#include "app/playback/displayed_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_cache.h"

namespace {

constexpr const char* kClipA = "/shots/a/plate.mov";
constexpr const char* kClipB = "/shots/b/plate.mov";

// Builds a ready, zero-filled picture of layer 0. Its size counts four channels of one byte, or of
// two for the other types: the default 4 x 2 picture takes 32 bytes, and the same in
// kGlUnsignedShort takes 64.
FrameDataPtr Picture(const std::string& path, int32_t frame, int32_t width = 4, int32_t height = 2,
                     int32_t gl_type = kGlUnsignedByte) {
    FrameDataPtr picture = MakeFrameData();
    picture->id = FrameID(path, frame, 0);
    picture->state = kFrameStateReady;
    picture->width = width;
    picture->height = height;
    picture->gl_type = gl_type;
    picture->scale = 1.0f;
    picture->byte_size = static_cast<int64_t>(width) * height * 4 * (gl_type == kGlUnsignedByte ? 1 : 2);
    picture->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(picture->byte_size));
    picture->filled = true;
    return picture;
}

// The GPU of these cases: uploads hand out numbered textures and record the
// frame and whether it took a full allocation; the clip ring holds what
// `ring` says.
class FakeFrameTextures final : public FrameTextures {
public:
    // The attempt is recorded before the failure check, so `uploads` counts failed tries too. A
    // failed call leaves the track's size and format as they were, though a track without a
    // texture has been given one by then.
    bool Upload(TrackTexture& track, const FrameData& picture) override {
        const bool created = track.texture == 0;
        if (created) track.texture = next_texture++;
        uploads.push_back(picture.id.frame);
        // Asked before the track's size and type are overwritten below; afterwards the record
        // would match the picture and a needed reallocation would go unseen.
        full_allocations.push_back(NeedsFullAllocation(track, picture, created));
        if (!upload_succeeds) return false;
        track.width = picture.width;
        track.height = picture.height;
        track.gl_type = picture.gl_type;
        track.gl_format = ChooseTextureFormat(picture).pixel_format;
        return true;
    }
    bool TakeFailedUpload(uint32_t) override { return false; }
    void Delete(uint32_t texture) override { deleted.push_back(texture); }
    // 0 stands for "not in the ring", which is also the answer while a test has set no `ring`.
    uint32_t RingTexture(const FrameData& picture) override { return ring ? ring(picture) : 0; }
    void ReleaseUploadBuffers() override {}

    bool upload_succeeds = true;
    uint32_t next_texture = 7;
    std::function<uint32_t(const FrameData&)> ring;
    std::vector<int32_t> uploads;
    std::vector<bool> full_allocations;
    std::vector<uint32_t> deleted;
};

// Each test fills the cache, sets the playhead in `state_` and calls Tick, which runs one pass of
// UpdateDisplayedFrames. The outcome is then read from three places: `state_` for the frame
// numbers, `shown_` for the published facts, and the fake GPU for the uploads it was asked for.
// Both clips have 100 frames, so 99 is the last valid one.
class DisplayedFrames : public ::testing::Test {
protected:
    DisplayedFrames() {
        clips_.path_a = kClipA;
        clips_.path_b = kClipB;
        clips_.frame_count_a = 100;
        clips_.frame_count_b = 100;
    }

    void Cache(const std::string& path, int32_t frame, int32_t width = 4, int32_t gl_type = kGlUnsignedByte) {
        cache_.Put(FrameID(path, frame, 0), Picture(path, frame, width, 2, gl_type));
    }
    void Tick() { UpdateDisplayedFrames(state_, shown_, clips_, cache_, gate_, gpu_); }

    RAMCache cache_{uint64_t{1} << 30, nullptr};
    MainLoopState state_;
    DisplayedFramesState shown_;
    DisplayedClips clips_;
    ShotGateFacts gate_;
    FakeFrameTextures gpu_;
    // These refer to the fake's own vectors, so clearing `uploads_` clears the fake's record as
    // well. Uploads of A and B land in the same list.
    std::vector<int32_t>& uploads_ = gpu_.uploads;
    std::vector<bool>& full_allocations_ = gpu_.full_allocations;
    std::vector<uint32_t>& deleted_ = gpu_.deleted;
};

TEST_F(DisplayedFrames, ACachedFrameIsUploadedOnceAndPublished) {
    Cache(kClipA, 10);
    state_.current_frame = 10;
    state_.awaiting_first_picture = true;
    Tick();
    Tick();  // unchanged ticks cost no upload
    EXPECT_EQ(uploads_, std::vector<int32_t>{10});
    EXPECT_EQ(state_.shown_frame_a, 10);
    EXPECT_EQ(shown_.published_frame_a.load(), 10);
    EXPECT_EQ(shown_.track_a.texture, 7u);
    EXPECT_TRUE(shown_.has_picture_a);
    EXPECT_EQ(shown_.published_width_a.load(), 4);
    EXPECT_FALSE(state_.awaiting_first_picture);
}

TEST_F(DisplayedFrames, AFrameTheClipRingHoldsIsShownFromItsTextureWithoutAnUpload) {
    for (const int32_t frame : {10, 11}) Cache(kClipA, frame);
    // 90 cannot be confused with an uploaded texture, as those are numbered from 7. Frame 11 later
    // gets 7, which shows that the ring's frame used up no upload number.
    gpu_.ring = [](const FrameData& picture) { return picture.id.frame == 10 ? 90u : 0u; };
    state_.current_frame = 10;
    Tick();
    EXPECT_TRUE(uploads_.empty());
    EXPECT_EQ(state_.shown_frame_a, 10);
    EXPECT_EQ(ShownTextureA(shown_), 90u);
    EXPECT_TRUE(shown_.has_picture_a);
    EXPECT_EQ(DisplayTextureBytes(shown_, false), 4u * 2u * 4u) << "the ring's texture is the one on screen";
    state_.current_frame = 11;  // not in the ring: uploaded as before
    Tick();
    EXPECT_EQ(uploads_, std::vector<int32_t>{11});
    EXPECT_EQ(ShownTextureA(shown_), 7u);
}

TEST_F(DisplayedFrames, MinusOneForcesAFetchAndUploadOfTheSameFrame) {
    Cache(kClipA, 3);
    state_.current_frame = 3;
    Tick();
    // -1 says that no frame counts as shown, so frame 3 differs from it and is uploaded again
    // although the playhead has not moved.
    state_.shown_frame_a = -1;
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(state_.shown_frame_a, 3);
}

// A layer switch keeps the frame number: the new layer's picture replaces the
// old one once decoded, on both tracks, and is uploaded once.
TEST_F(DisplayedFrames, AnotherLayerOfTheSameFrameIsUploadedOnceItIsDecoded) {
    // Path, frame number and size stay the same between the pictures of a clip, so the layer is
    // the only thing that can trigger the later uploads.
    const auto cache_layer = [this](const std::string& path, int32_t layer) {
        FrameDataPtr picture = Picture(path, 3, 4, 2, kGlUnsignedByte);
        picture->id = FrameID(path, 3, layer);
        cache_.Put(picture->id, picture);
    };
    cache_layer(kClipA, 0);
    cache_layer(kClipB, 0);
    state_.current_frame = 3;
    state_.ab_compare_on = true;
    Tick();
    ASSERT_EQ(uploads_, (std::vector<int32_t>{3, 3}));
    clips_.layer_a = 2;
    clips_.layer_b = 1;
    Tick();  // not decoded yet: the old pictures stay
    EXPECT_EQ(uploads_.size(), 2u);
    cache_layer(kClipA, 2);
    cache_layer(kClipB, 1);
    // The first of these ticks uploads both new layers. The second must add nothing, which keeps
    // the list at four entries: two from the first layers and two from the new ones.
    Tick();
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{3, 3, 3, 3}));
    EXPECT_EQ(shown_.track_a.layer, 2);
    EXPECT_EQ(shown_.track_b.layer, 1);
}

TEST_F(DisplayedFrames, TheWantedFrameIsClampedToTheClip) {
    Cache(kClipA, 99);
    state_.current_frame = 500;
    Tick();
    EXPECT_EQ(state_.shown_frame_a, 99);
}

// Paused, the picture on screen stays until the asked frame lands: no cached
// frame before or after it stands in, and nothing counts as dropped.
TEST_F(DisplayedFrames, WhilePausedNoOtherFrameStandsInUntilTheAskedOneLands) {
    Cache(kClipA, 4);
    state_.current_frame = 4;
    Tick();
    // Frames 5 and 9 lie on either side of the wanted 7, and 9 is within the three frames ahead
    // that would be accepted while playing. Paused, neither may be taken.
    for (const int32_t cached : {2, 5, 9}) Cache(kClipA, cached);
    state_.current_frame = 7;
    Tick();
    EXPECT_EQ(uploads_, std::vector<int32_t>{4});
    EXPECT_EQ(state_.shown_frame_a, 4);
    EXPECT_EQ(shown_.dropped_frames.load(), 0u);

    Cache(kClipA, 7);  // decoded meanwhile: the next tick asks for frame 7 again
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{4, 7}));
    EXPECT_EQ(state_.shown_frame_a, 7);
}

TEST_F(DisplayedFrames, WhilePausedNothingStandsInForTheFirstFrame) {
    // Nothing has been shown yet, so there is no old picture to keep either: the track stays
    // without an upload until frame 0 itself is cached.
    Cache(kClipA, 13);
    Cache(kClipA, 26);
    state_.current_frame = 0;
    Tick();
    EXPECT_TRUE(uploads_.empty());
    Cache(kClipA, 0);
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{0}));
}

TEST_F(DisplayedFrames, NothingCachedKeepsTheLastPicture) {
    Cache(kClipA, 4);
    state_.current_frame = 4;
    Tick();
    cache_.Clear();
    // With no picture found for frame 6, the two numbers part: `shown_frame_a` still describes
    // what the texture holds, while the published frame becomes -1.
    state_.current_frame = 6;
    Tick();
    EXPECT_EQ(uploads_, std::vector<int32_t>{4});
    EXPECT_EQ(state_.shown_frame_a, 4);  // the texture still holds frame 4
    EXPECT_EQ(shown_.published_frame_a.load(), -1);
    EXPECT_TRUE(shown_.has_picture_a);
}

TEST_F(DisplayedFrames, WhilePlayingAMissingFrameShowsOneOfTheNextThreeAndCountsADrop) {
    state_.playing = true;
    // Wanting 10, the search ahead covers 11, 12 and 13, so 11 is shown in its place. It still
    // counts as a drop, because the frame that was due did not appear.
    Cache(kClipA, 11);
    state_.current_frame = 10;
    Tick();
    EXPECT_EQ(state_.shown_frame_a, 11);
    EXPECT_TRUE(shown_.choice.missed_a);
    EXPECT_EQ(shown_.dropped_frames.load(), 1u);

    state_.current_frame = 12;  // nothing ready ahead: 11 stays on screen
    Tick();
    EXPECT_EQ(uploads_, std::vector<int32_t>{11});
    EXPECT_EQ(shown_.dropped_frames.load(), 2u);

    // From 10 the search now covers 9, 8 and 7 and finds 8. Frame 11 is cached too and nearer, but
    // it lies behind the direction of play.
    state_.reverse = true;  // in reverse "ahead" is the lower frames
    Cache(kClipA, 8);
    state_.current_frame = 10;
    Tick();
    EXPECT_EQ(state_.shown_frame_a, 8);
}

// The decode's stand-in for a frame without a file is that frame's answer:
// it goes on screen under its number (paused or playing, no neighbour in its
// place), keeps the clip's picture size, and a real picture replaces it.
TEST_F(DisplayedFrames, AFrameWithoutAPictureShowsItsPlaceholderUnderItsNumber) {
    const auto placeholder = [&](int32_t frame) {
        FrameDataPtr stand_in = Picture(kClipA, frame, 1, 1);
        stand_in->placeholder = true;
        cache_.Put(FrameID(kClipA, frame, 0), stand_in);
    };
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        // The cache, the upload list and the loop state start afresh in each round, but `shown_`
        // carries over. The drop count checked in the second round therefore covers both rounds.
        cache_.Clear();
        uploads_.clear();
        state_ = MainLoopState{};
        state_.playing = playing;
        Cache(kClipA, 8);
        Cache(kClipA, 10);
        placeholder(9);
        state_.current_frame = 8;
        Tick();
        state_.current_frame = 9;
        Tick();
        EXPECT_EQ(uploads_, (std::vector<int32_t>{8, 9}));
        EXPECT_EQ(state_.shown_frame_a, 9);
        EXPECT_TRUE(shown_.choice.missing_a);
        EXPECT_TRUE(shown_.track_a.placeholder);
        EXPECT_EQ(shown_.published_frame_a.load(), 9);
        EXPECT_EQ(shown_.shown_width_a, 4);  // the clip's size, not the stand-in's
        EXPECT_EQ(shown_.dropped_frames.load(), 0u);
    }
    // The real picture takes the same cache key and the playhead stays on 9. The frame number
    // alone would call for no upload; it is the change from placeholder to picture that does.
    Cache(kClipA, 9);  // the file turned up and was decoded
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{8, 9, 9}));
    EXPECT_FALSE(shown_.choice.missing_a);
    EXPECT_FALSE(shown_.track_a.placeholder);
}

TEST_F(DisplayedFrames, AHoldingShotGateCountsNoDrop) {
    state_.playing = true;
    // Nothing is cached, so without the hold this tick would be a miss and a drop, as it is for
    // frame 12 in the playing test above.
    gate_.tick_holds = true;
    state_.current_frame = 10;
    Tick();
    EXPECT_TRUE(shown_.choice.held_a);
    EXPECT_FALSE(shown_.choice.missed_a);
    EXPECT_EQ(shown_.dropped_frames.load(), 0u);
}

TEST_F(DisplayedFrames, AFrameLockedTrackKeepsItsFrameWhilePlaying) {
    Cache(kClipA, 5);
    // The lock wins over the playhead: for 20, 21 and 22 the track wants frame 5, finds it cached
    // and uploads it once. None of those turns is a miss, although frames 20 to 22 are not cached.
    cache_.SetLockedFrame(ScreenSlot::A, true, 5, kClipA);
    state_.playing = true;
    for (int32_t frame = 20; frame < 23; ++frame) {
        state_.current_frame = frame;
        Tick();
        EXPECT_FALSE(shown_.choice.missed_a);
    }
    EXPECT_EQ(uploads_, std::vector<int32_t>{5});
    EXPECT_EQ(shown_.dropped_frames.load(), 0u);
}

TEST_F(DisplayedFrames, APendingSwitchFetchesNothing) {
    Cache(kClipA, 1);
    state_.current_frame = 1;
    Tick();
    state_.switch_state = 2;
    // Frame 1 is still cached and -1 would normally force its upload, so the unchanged list shows
    // that the pending switch itself stops the fetch.
    state_.shown_frame_a = -1;
    Tick();
    EXPECT_FALSE(shown_.choice.fetched);
    EXPECT_EQ(uploads_, std::vector<int32_t>{1});
    EXPECT_EQ(shown_.published_frame_a.load(), -1);
}

TEST_F(DisplayedFrames, AFailedUploadIsTriedAgainAndKeepsTheOldFacts) {
    Cache(kClipA, 1);
    // Twice as wide as frame 1, so the width check below would catch facts taken from a picture
    // that never reached the texture.
    Cache(kClipA, 2, 8);
    state_.current_frame = 1;
    Tick();
    gpu_.upload_succeeds = false;
    state_.current_frame = 2;
    Tick();
    Tick();
    EXPECT_EQ(uploads_, (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(state_.shown_frame_a, 1);
    EXPECT_EQ(shown_.published_frame_a.load(), 1);
    EXPECT_EQ(shown_.shown_width_a, 4);  // the texture's picture, not the new one
}

TEST_F(DisplayedFrames, TrackBIsUploadedWithCompareOnAndDroppedAfterAFailure) {
    state_.ab_compare_on = true;
    Cache(kClipA, 3);
    Cache(kClipB, 3);
    state_.current_frame = 3;
    Tick();
    EXPECT_EQ(state_.shown_frame_b, 3);
    EXPECT_EQ(shown_.published_frame_b.load(), 3);
    EXPECT_EQ(shown_.shown_path_b, FrameID(kClipB).path);
    const uint32_t texture_b = shown_.track_b.texture;
    EXPECT_NE(texture_b, shown_.track_a.texture);

    // Both tracks fail on this tick, but the checks are on B: unlike A, which keeps its old
    // picture after a failure, B has its texture deleted and its frame numbers set to -1.
    gpu_.upload_succeeds = false;
    Cache(kClipB, 4);
    Cache(kClipA, 4);
    state_.current_frame = 4;
    Tick();
    EXPECT_EQ(state_.shown_frame_b, -1);
    EXPECT_EQ(shown_.track_b.texture, 0u);
    EXPECT_EQ(deleted_, std::vector<uint32_t>{texture_b});
    EXPECT_EQ(shown_.published_frame_b.load(), -1);
}

TEST_F(DisplayedFrames, TrackBIsNotFetchedWithCompareOff) {
    Cache(kClipA, 3);
    Cache(kClipB, 3);
    state_.current_frame = 3;
    Tick();
    // Both clips have a frame 3, so the list cannot say whose upload this was. The empty
    // `picture_b` below settles that B was not fetched.
    EXPECT_EQ(uploads_, std::vector<int32_t>{3});
    EXPECT_EQ(shown_.choice.picture_b, nullptr);
}

TEST_F(DisplayedFrames, ATypeChangeReallocatesTheTexture) {
    Cache(kClipA, 1);
    Cache(kClipA, 2);
    // Same size as frames 1 and 2 but a wider pixel type. Frame 1 allocates a new texture, frame 2
    // reuses it, and frame 3 must allocate again on the type alone.
    Cache(kClipA, 3, 4, kGlUnsignedShort);
    for (int32_t frame = 1; frame <= 3; ++frame) {
        state_.current_frame = frame;
        Tick();
    }
    EXPECT_EQ(full_allocations_, (std::vector<bool>{true, false, true}));
}

TEST(TextureFormat, FollowsThePixelTypeAndAlpha) {
    struct Case {
        int32_t gl_type;
        bool alpha;
        uint32_t kind;
        TextureFormat expected;
    };
    // Only 8-bit pictures without alpha drop to three channels; the float case without alpha stays
    // at four. Rows of three-byte pixels need not end on a multiple of four, hence the alignment
    // of 1: a row 5 pixels wide is 15 bytes. A non-zero `kind` becomes the pixel format.
    const Case cases[] = {
        {kGlUnsignedByte, true, 0, {kGlRgba, kGlRgba, kGlUnsignedByte, 4}},
        {kGlUnsignedByte, false, 0, {kGlRgb, kGlRgb, kGlUnsignedByte, 1}},
        {kGlUnsignedShort, true, 0, {0x805B, kGlRgba, kGlUnsignedShort, 4}},
        {kGlHalfFloat, true, 0, {0x881A, kGlRgba, kGlHalfFloat, 4}},
        {kGlFloat, false, 0, {0x8814, kGlRgba, kGlFloat, 4}},
        {kGlUnsignedByte, true, 0x8E8F, {kGlRgba, 0x8E8F, kGlUnsignedByte, 4}},
    };
    for (const Case& c : cases) {
        FrameData picture;
        picture.gl_type = c.gl_type;
        picture.has_alpha = c.alpha;
        picture.kind = c.kind;
        const TextureFormat format = ChooseTextureFormat(picture);
        EXPECT_EQ(format.internal_format, c.expected.internal_format) << c.gl_type;
        EXPECT_EQ(format.pixel_format, c.expected.pixel_format) << c.gl_type;
        EXPECT_EQ(format.pixel_type, c.expected.pixel_type) << c.gl_type;
        EXPECT_EQ(format.unpack_alignment, c.expected.unpack_alignment) << c.gl_type;
    }
}

}  // namespace

TEST(DisplayTextureBytes, CountsEachTexturesChannelsAndBOnlyWhileComparing) {
    constexpr int32_t kRgb = 0x1907, kRgba = 0x1908;
    struct Case {
        const char* what;
        TrackTexture a, b;
        bool compare;
        uint64_t bytes;
    };
    const TrackTexture none{};
    const TrackTexture rgb{1, 1920, 1080, 0, kRgb};
    const TrackTexture rgba{2, 1920, 1080, 0, kRgba};
    // A 1920 x 1080 texture has 2,073,600 pixels, each counted as one byte per channel: 6,220,800
    // bytes with three channels and 8,294,400 with four. A size left in a record whose texture is
    // 0 adds nothing.
    const Case cases[] = {
        {"no texture yet", none, none, true, 0},
        {"three channels", rgb, none, false, 6220800},
        {"four channels", rgba, none, false, 8294400},
        {"B left out without the compare", rgb, rgba, false, 6220800},
        {"B added while comparing", rgb, rgba, true, 6220800 + 8294400},
        {"a sized record without a texture counts nothing", TrackTexture{0, 1920, 1080, 0, kRgba}, none, false, 0},
    };
    for (const Case& c : cases) {
        DisplayedFramesState shown;
        shown.track_a = c.a;
        shown.track_b = c.b;
        EXPECT_EQ(DisplayTextureBytes(shown, c.compare), c.bytes) << c.what;
    }
}

// Both tracks upload for a new frame number or when a real picture replaces a placeholder. Only
// B's check takes the clip's key, so frame 5 of "/other.mov" followed by frame 5 of "/b.mov"
// uploads for B but not for A.
TEST(TrackUpload, AnotherFrameARealPictureOverAPlaceholderOrForBAnotherClipUploadsAgain) {
    struct Case {
        const char* what;
        int32_t uploaded, wanted;
        bool uploaded_placeholder, new_placeholder;
        const char* uploaded_key;
        bool a, b;
    } cases[] = {
        {"same frame, real picture on it", 5, 5, false, false, "/b.mov", false, false},
        {"another frame", 5, 6, false, false, "/b.mov", true, true},
        {"asked again (-1)", -1, 5, false, false, "/b.mov", true, true},
        {"real picture over the placeholder", 5, 5, true, false, "/b.mov", true, true},
        {"placeholder over placeholder", 5, 5, true, true, "/b.mov", false, false},
        {"same frame of another clip", 5, 5, false, false, "/other.mov", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedsTrackAUpload(c.uploaded, c.wanted, c.uploaded_placeholder, c.new_placeholder), c.a) << c.what;
        EXPECT_EQ(NeedsTrackBUpload(c.uploaded, c.wanted, c.uploaded_placeholder, c.new_placeholder, c.uploaded_key,
                                    "/b.mov"),
                  c.b)
            << c.what;
    }
}
