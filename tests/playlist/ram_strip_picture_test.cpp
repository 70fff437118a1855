// Strip pictures taken from frames the RAM cache holds: which cached frames
// may serve (real CPU pictures of the file as it is now, of the type and size
// the strip's own read gives), the sizes they come back at, and a sequence
// job that reads from disk only what the cache cannot give.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/file_stamps/clip_file_stamp.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/ram_strip_picture.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/thumbnail_grade.h"
#include "tests/playlist/plain_thumbnail_hooks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// 1.0 as a 16-bit half float; the half-float check below expects 1.0 back.
constexpr uint16_t kHalfOne = 0x3C00;

// A ready CPU frame filled with one RGBA value of its sample type.
FrameDataPtr SolidFrame(int32_t width, int32_t height, int32_t gl_type, float scale, uint64_t stamp) {
    // The fields get values that let the frame be served, so a test can spoil one of them and know
    // which refusal it caused.
    FrameDataPtr frame = MakeFrameData();
    frame->width = width;
    frame->height = height;
    frame->gl_type = gl_type;
    // The held size over the full size: a frame 200 wide at scale 0.5 stands for a picture 400
    // wide.
    frame->scale = scale;
    frame->source_signature = stamp;
    // Widened before the multiplication, so that the product is not computed in 32 bits.
    const size_t pixels = static_cast<size_t>(width) * height;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (gl_type == kGlFloat) {
        std::vector<float> rgba(pixels * 4, 0.25f);
        bytes->resize(rgba.size() * 4);
        std::memcpy(bytes->data(), rgba.data(), bytes->size());
    } else if (gl_type == kGlHalfFloat) {
        std::vector<uint16_t> rgba(pixels * 4, kHalfOne);
        bytes->resize(rgba.size() * 2);
        std::memcpy(bytes->data(), rgba.data(), bytes->size());
    } else {
        bytes->assign(pixels * 4, 51);  // 0.2
    }
    frame->pixels = bytes;
    frame->byte_size = static_cast<int64_t>(bytes->size());
    frame->state = kFrameStateReady;
    frame->filled = true;
    return frame;
}

// Keeps two stub files, one named as an EXR and one as a PNG, and asks a RAM cache for a strip
// picture of either. The results land in out_ and scale_, which a test reads after Ask returns.
class RamStripPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        exr_ = (dir_.Path() / "plate.0001.exr").string();
        png_ = (dir_.Path() / "plate.0001.png").string();
        // The text is no picture, which is enough here: the tests use the file's name and stamp
        // and take their pixels from the cached frame.
        std::ofstream(exr_) << "stand-in";
        std::ofstream(png_) << "stand-in";
    }
    RamThumbnailQuery Query(const std::string& file) { return RamThumbnailQueryFor(file, false, false); }
    // Takes the query by value so that a test can pass a temporary, which the non-const reference
    // in AskWith cannot bind to.
    int32_t Ask(const std::string& file, FrameDataPtr frame, RamThumbnailQuery query) {
        return AskWith(file, frame, query);
    }
    // A new cache for each call keeps a frame from an earlier ask from answering this one. The
    // frame is stored and looked up under the same id, and a null frame leaves the cache empty.
    int32_t AskWith(const std::string& file, FrameDataPtr frame, RamThumbnailQuery& query) {
        RAMCache cache(256ull << 20, nullptr);
        if (frame) cache.Put(FrameID(file, 0, 0), frame);
        return ThumbnailFromRamFrame(cache, FrameID(file, 0, 0), query, out_, scale_);
    }

    testsupport::TempDir dir_;
    std::string exr_, png_;
    FloatThumbnail out_;
    // Starts at -1, which is no valid scale, so a test can tell whether the lookup wrote to it.
    float scale_ = -1.0f;
};

TEST_F(RamStripPictureTest, TheQueryFollowsTheFilesKindAndTheAlphaRule) {
    const RamThumbnailQuery exr = Query(exr_);
    EXPECT_TRUE(exr.wants_float);
    EXPECT_TRUE(exr.is_precise);
    EXPECT_FALSE(exr.is_png_or_jpeg);
    EXPECT_NE(exr.file_stamp, 0u);
    const RamThumbnailQuery png = Query(png_);
    EXPECT_FALSE(png.wants_float);
    EXPECT_TRUE(png.is_png_or_jpeg);
    // While alpha may matter and frames are held without it, RAM is left alone.
    EXPECT_TRUE(RamThumbnailQueryFor(exr_, true, false).skip_ram);
    // A query that skips RAM carries a stamp of 0. On a query that does not skip, 0 means an
    // unknown stamp and is refused as stale.
    EXPECT_EQ(RamThumbnailQueryFor(exr_, true, false).file_stamp, 0u);
    EXPECT_FALSE(RamThumbnailQueryFor(exr_, true, true).skip_ram);
}

TEST_F(RamStripPictureTest, FloatFramesComeBackAtATenthOfTheFullPicture) {
    const uint64_t stamp = ClipFileStamp(exr_);
    // The target is a tenth of the full size, not of the held size: 400 / 1.0 / 10, 200 / 0.5 / 10
    // and 40 / 0.1 / 10 all give 40. The scale reported is that of the held frame.
    ASSERT_EQ(Ask(exr_, SolidFrame(400, 200, kGlFloat, 1.0f, stamp), Query(exr_)), kRamThumbnailServed);
    EXPECT_EQ(out_.width, 40);
    EXPECT_EQ(out_.height, 20);
    EXPECT_FLOAT_EQ(out_.rgba[0], 0.25f);
    EXPECT_FLOAT_EQ(scale_, 1.0f);
    // A half-float frame held at half size still stands for a 400 x 200 picture.
    ASSERT_EQ(Ask(exr_, SolidFrame(200, 100, kGlHalfFloat, 0.5f, stamp), Query(exr_)), kRamThumbnailServed);
    EXPECT_EQ(out_.width, 40);
    EXPECT_EQ(out_.height, 20);
    EXPECT_FLOAT_EQ(out_.rgba[5], 1.0f);
    EXPECT_FLOAT_EQ(scale_, 0.5f);
    // Already at a tenth: used as it is.
    ASSERT_EQ(Ask(exr_, SolidFrame(40, 20, kGlFloat, 0.1f, stamp), Query(exr_)), kRamThumbnailServed);
    EXPECT_EQ(out_.width, 40);
}

TEST_F(RamStripPictureTest, EightBitFramesComeBack160Wide) {
    const uint64_t stamp = ClipFileStamp(png_);
    scale_ = -1.0f;
    // Reaching a width of 160 halves 320 x 180, so the height becomes 90. Bytes come back as
    // floats over 255: 51 / 255 = 0.2.
    ASSERT_EQ(Ask(png_, SolidFrame(320, 180, kGlUnsignedByte, 1.0f, stamp), Query(png_)), kRamThumbnailServed);
    EXPECT_EQ(out_.width, 160);
    EXPECT_EQ(out_.height, 90);
    EXPECT_NEAR(out_.rgba[0], 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(scale_, -1.0f) << "an 8-bit picture does not report a scale";
}

TEST_F(RamStripPictureTest, FramesThatCannotStandForTheFileAreRefusedWithTheirReason) {
    const uint64_t exr_stamp = ClipFileStamp(exr_);
    const uint64_t png_stamp = ClipFileStamp(png_);
    // The frame is built anew when its case runs, so spoiling it cannot affect another case. The
    // query function edits the query after it was made for the file, and keep leaves it unchanged.
    struct Case {
        const char* what;
        bool png;
        std::function<FrameDataPtr()> frame;
        std::function<void(RamThumbnailQuery&)> query;
        int32_t code;
    };
    const auto exr_frame = [&] { return SolidFrame(400, 200, kGlFloat, 1.0f, exr_stamp); };
    const auto keep = [](RamThumbnailQuery&) {};
    const std::vector<Case> cases = {
        {"skipped", false, exr_frame, [](RamThumbnailQuery& q) { q.skip_ram = true; }, kRamThumbnailSkipped},
        {"not held", false, [] { return FrameDataPtr(); }, keep, kRamThumbnailNotHeld},
        {"still decoding", false,
         [&] {
             auto f = exr_frame();
             // A frame that is present but not ready gets the same code as an absent one.
             f->state = 1;
             return f;
         },
         keep, kRamThumbnailNotHeld},
        {"failed decode", false,
         [&] {
             auto f = exr_frame();
             // This frame is otherwise ready and of the right type and size, so the flag alone
             // must cause the refusal.
             f->placeholder = true;
             return f;
         },
         keep, kRamThumbnailFailedFrame},
        {"GPU frame", false,
         [&] {
             auto f = exr_frame();
             f->kind = kFrameKindGpuYuv;
             return f;
         },
         keep, kRamThumbnailGpuFrame},
        {"file rewritten", false, [&] { return SolidFrame(400, 200, kGlFloat, 1.0f, exr_stamp + 1); }, keep,
         kRamThumbnailStaleFile},
        {"stamp unknown", false, exr_frame, [](RamThumbnailQuery& q) { q.file_stamp = 0; }, kRamThumbnailStaleFile},
        {"8-bit frame of a float file", false, [&] { return SolidFrame(400, 200, kGlUnsignedByte, 1.0f, exr_stamp); },
         keep, kRamThumbnailWrongType},
        {"float frame of an 8-bit file", true, [&] { return SolidFrame(400, 200, kGlFloat, 1.0f, png_stamp); }, keep,
         kRamThumbnailWrongType},
        {"below a tenth", false, [&] { return SolidFrame(20, 10, kGlFloat, 0.05f, exr_stamp); }, keep,
         kRamThumbnailTooSmall},
        {"narrower than 160", true, [&] { return SolidFrame(100, 50, kGlUnsignedByte, 1.0f, png_stamp); }, keep,
         kRamThumbnailTooSmall},
        {"short buffer", false,
         [&] {
             auto f = exr_frame();
             // The picture needs 400 x 200 x 16 = 1280000 bytes and 100 remain. Width and height
             // still look right, so the buffer's length has to be compared with them.
             f->pixels->resize(100);
             return f;
         },
         keep, kRamThumbnailBadBuffer},
    };
    // The two size refusals follow the sizes served above: 20 wide at 0.05 stands for 400 and
    // would need 40, and an 8-bit frame 100 wide is under 160.
    for (const Case& c : cases) {
        const std::string& file = c.png ? png_ : exr_;
        RamThumbnailQuery query = Query(file);
        c.query(query);
        EXPECT_EQ(Ask(file, c.frame(), query), c.code) << c.what;
    }
}

// A three-file EXR sequence, each file blue; frames 1 and 2 held in RAM as
// grey pictures so the strip shows where each picture came from.
TEST(StripFromRam, ASequenceJobTakesHeldFramesAndReadsTheRestFromDisk) {
    testsupport::TempDir dir;
    std::vector<std::string> files;
    for (int number = 1; number <= 3; ++number) {
        files.push_back((dir.Path() / ("shot.000" + std::to_string(number) + ".exr")).string());
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0,0,1", "200x100", "3", "-d",
                                           "half", "-o", files.back()}),
                  0);
    }
    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath(files[0]);
    row.duration = 3;
    row.input_space_resolved = true;
    playlist.AppendRowAsIs(row);
    // Declared before the generator that is handed its address, so it is destroyed after it.
    RAMCache cache(256ull << 20, nullptr);
    // The key is the first file's path with a frame index counted from 0, while the stamp comes
    // from that frame's own file: index 1 is shot.0002.exr.
    for (int32_t frame : {1, 2})
        cache.Put(FrameID(files[0], frame, 0), SolidFrame(200, 100, kGlFloat, 1.0f, ClipFileStamp(files[frame])));

    std::atomic<bool> playing{false};
    StripPreGenerator strips(playlist, PlainHooks(playing), &cache);
    ASSERT_TRUE(strips.QueueNextRow());
    ASSERT_TRUE(strips.RunOneJob());
    std::vector<std::pair<int32_t, bool>> seen;  // frame, blue
    while (std::optional<StripPicture> picture = strips.TakePicture()) {
        // Byte offset of the centre pixel, at four bytes a pixel: for 20 x 10 it is (5 x 20 + 10)
        // x 4 = 440. Red sits at + 0 and blue at + 2. Grey has equal channels, so it cannot pass
        // the blue test.
        const size_t at = (static_cast<size_t>(picture->height / 2) * picture->width + picture->width / 2) * 4;
        seen.emplace_back(picture->frame, picture->pixels[at + 2] > 200 && picture->pixels[at] < 50);
        if (picture->frame > 0) EXPECT_EQ(picture->width, 20) << "a tenth of the 200-wide frame";
    }
    // The first file is read (alpha unknown yet); it has none, so the held frames serve.
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, bool>>{{0, true}, {1, false}, {2, false}}));
}

}  // namespace
