/*
 * Opens small fixture clips with the FFmpeg decoder and checks what Open reports, how reads move
 * through a clip, and what Close leaves behind. For camera raw, a path's extension picks a kind,
 * and Open asks the maker registered for that kind for a back end. The tests register makers that
 * return a fake, so routing, seeking and the fall back to FFmpeg run without a vendor SDK. Makers
 * are shared by the process: they must be set before Open and are cleared after each routing test.
 * Where FFmpeg has to find real content, a fixture clip is copied under another extension.
 */
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/proxies/proxy_output_size.h"
#include "media/kinds/media_kinds.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;
using moviefixtures::PathOf;

namespace {

TEST(FFmpegDecoderOpen, ReportsSizeRateAndLengthAndClosesCleanly) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    EXPECT_EQ(decoder.outWidth, 160);
    EXPECT_EQ(decoder.outHeight, 120);
    EXPECT_EQ(decoder.sourceWidth, 160);
    EXPECT_DOUBLE_EQ(decoder.frameRate, 24.0);
    EXPECT_EQ(decoder.frameCount, 60);
    EXPECT_EQ(decoder.frameCountSource, kCountFromStreamFrames);
    EXPECT_FALSE(decoder.intraOnly);
    EXPECT_FALSE(decoder.hasAlpha);
    EXPECT_DOUBLE_EQ(decoder.startSeconds, 0.0);

    // Close has to put every field back, because the same object is opened again below. The stream
    // index goes to -1, since 0 is a valid stream.
    decoder.Close();
    EXPECT_EQ(decoder.formatContext, nullptr);
    EXPECT_EQ(decoder.videoCodec, nullptr);
    EXPECT_EQ(decoder.outWidth, 0);
    EXPECT_EQ(decoder.frameCount, 0);
    EXPECT_EQ(decoder.videoStream, -1);
    decoder.Close();  // twice is harmless

    // The same instance serves the next clip.
    ASSERT_TRUE(decoder.Open(PathOf(Clip::ProRes422), 0, 1.0f, false));
    // These flags were false for the H.264 clip or are new to this one, so values left over from
    // the first opening would show here.
    EXPECT_TRUE(decoder.intraOnly);
    EXPECT_TRUE(decoder.highBitDepth);
    EXPECT_EQ(decoder.frameCount, 30);
}

TEST(FFmpegDecoderOpen, MatroskaLengthComesFromTheDuration) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264Matroska), 0, 1.0f, false));
    EXPECT_EQ(decoder.frameCount, 48);
    // Matroska gives no frame count in its stream header, so the length is worked out from a
    // duration. Either the stream's or the container's will do.
    EXPECT_TRUE(decoder.frameCountSource == kCountFromStreamDuration ||
                decoder.frameCountSource == kCountFromContainerDuration);
}

TEST(FFmpegDecoderOpen, AStreamWithoutTimingCountsItsPackets) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264Raw), 0, 1.0f, false));
    EXPECT_EQ(decoder.frameCount, 40);
    // A bare H.264 stream has no container to state a length or a duration, so the packets
    // themselves have to be counted.
    EXPECT_EQ(decoder.frameCountSource, kCountFromPackets);
    EXPECT_TRUE(decoder.frameCountCounted);
}

TEST(FFmpegDecoderOpen, ProxyScaleShrinksThePictures) {
    FFmpegDecoder decoder;
    // The third argument is the scale: 160x120 at 0.5 gives 80x60, and the pictures must agree
    // with what Open reported.
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264ClosedGop), 0, 0.5f, false));
    EXPECT_EQ(decoder.outWidth, 80);
    EXPECT_EQ(decoder.outHeight, 60);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(number, 0);
    // 14,400 bytes of RGB and 256 spare ones after them. The buffer's size is therefore not the
    // picture's size; use width and height for that.
    EXPECT_EQ(pixels.size(), 80u * 60u * 3u + 256u);
}

TEST(ScaledDimension, EvenSidesNeverBelowTwo) {
    struct Case {
        int32_t n;
        double scale;
        int32_t side;
    };
    // A scaled side is cut down to an even number: 1919 at 0.5 is 959.5 and gives 958. It stays at
    // 2 or more unless the source is smaller, so 3 gives 2 but 1 gives 1. At full scale, or within
    // a hair of it, an odd side is kept; zero and negative sides give 0.
    const Case cases[] = {{1080, 0.5, 540},  {1081, 0.25, 270},       {3, 0.1, 2}, {1, 0.1, 1}, {1919, 0.5, 958},
                          {1919, 1.0, 1919}, {1919, 0.9999995, 1919}, {0, 0.5, 0}, {-4, 1.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ScaledDimension(c.n, c.scale), c.side) << c.n << " x " << c.scale;
    // Scale 1.0 passes the side through, so these two lines show the limits of CodedSide: 0 is
    // raised to 1 and 100000 is cut to 65536.
    EXPECT_EQ(ScaledDimension(CodedSide(0), 1.0), 1);
    EXPECT_EQ(ScaledDimension(CodedSide(100000), 1.0), 65536);
}

TEST(FFmpegDecoderOpen, ConversionThreadsForTheFilmThreads) {
    // The function is static and takes its numbers as arguments, so the results do not depend on
    // the machine. 16 and 32 both stop at 8, and 8 with 6 still leaves one thread rather than
    // none.
    EXPECT_EQ(FFmpegDecoder::ConversionThreadsFor(16, 0), 8);
    EXPECT_EQ(FFmpegDecoder::ConversionThreadsFor(32, 0), 8);
    EXPECT_EQ(FFmpegDecoder::ConversionThreadsFor(1, 0), 1);
    EXPECT_EQ(FFmpegDecoder::ConversionThreadsFor(8, 3), 3);
    EXPECT_EQ(FFmpegDecoder::ConversionThreadsFor(8, 6), 1);
}

TEST(FFmpegDecoderOpen, SoundMetWhileDecodingReachesTheSinkInOrder) {
    FFmpegDecoder decoder;
    int64_t expected = 0;
    int64_t delivered = 0;
    bool contiguous = true;
    // Each block must begin where the one before ended. A gap or an overlap at any point clears
    // the flag for good, even if later blocks line up again.
    decoder.audioSink = [&](const float*, int32_t count, int64_t position) {
        // Small steps are absorbed: the running position only moves for a jump.
        if (position != expected) contiguous = false;
        expected = position + count;
        delivered += count;
    };
    ASSERT_TRUE(decoder.Open(PathOf(Clip::WithSound), 0, 1.0f, false));
    EXPECT_TRUE(decoder.HasAudio());
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    // The loop wants no pictures: sound reaches the sink only as its packets are met while reading
    // frames, so the clip has to be read to its end.
    while (decoder.ReadNextFrame(pixels, width, height, number)) {}
    EXPECT_TRUE(contiguous);
    // About one second at 48 kHz: the resampler's delay may hold back a little.
    EXPECT_GT(delivered, 40000);
    EXPECT_LE(delivered, 48000 + 2048);
}

// A camera-raw SDK stand-in that counts its frames.
class FakeCameraRaw : public CameraRawBackend {
public:
    // The flag decides whether Open accepts or refuses, which lets one class play both a working
    // back end and one that turns the clip down.
    explicit FakeCameraRaw(bool opens) : opens_(opens) {}
    // Never touches the disk, so a path that does not exist can be opened. The scale is ignored
    // too; the size is 8x4 whatever is asked.
    bool Open(const std::string& path, float, bool) override {
        openedPath = path;
        return opens_;
    }
    int32_t OutputWidth() const override { return 8; }
    int32_t OutputHeight() const override { return 4; }
    int64_t FrameCount() const override { return 10; }
    double FrameRate() const override { return 25.0; }
    std::map<std::string, std::string> ClipInformation() const override { return {{"camera", "fake"}}; }
    // Fills the picture with the frame's index, so a test can tell from any byte which frame was
    // decoded. It accepts every index, so a refusal past the end can only come from the decoder.
    bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override {
        // Notes the setting in force at this decode, one entry a call, so the order of changes and
        // decodes can be checked afterwards.
        playbackOfDecodes.push_back(playback_);
        pixels.assign(8 * 4 * 3, static_cast<uint8_t>(index));
        width = 8;
        height = 4;
        return true;
    }
    void Release() override {}
    void SetPlaybackDecode(bool playback) override { playback_ = playback; }
    std::string openedPath;
    std::vector<bool> playbackOfDecodes;

private:
    bool opens_;
    bool playback_ = false;
};

class CameraRawRouting : public testing::Test {
protected:
    // A maker left behind would serve the next test's clips. One of them also captures a local
    // variable by reference, which is gone once its test returns.
    void TearDown() override {
        SetCameraRawBackendMaker(CameraRawKind::Red, nullptr);
        SetCameraRawBackendMaker(CameraRawKind::BlackmagicRaw, nullptr);
        SetCameraRawBackendMaker(CameraRawKind::Arri, nullptr);
    }
    // The decoder reports its errors on standard output, so this is how the tests tell a quiet
    // refusal from a reported one.
    std::string Captured(const std::function<void()>& run) {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(CameraRawRouting, PathsGoToTheirBackEndsByExtension) {
    struct Case {
        const char* path;
        CameraRawKind kind;
    };
    // Only what follows the last dot of the last path part counts, in any letter case, with both
    // slashes as separators. A folder named clips.r3d does not make A001 a RED clip, and a bare
    // "r3d" has no dot, while ".braw" alone does count.
    const Case cases[] = {
        {"/clips/A001.R3D", CameraRawKind::Red},
        {"/clips/A001.r3D", CameraRawKind::Red},
        {"/clips/A001.rd3", CameraRawKind::None},
        {"/clips.r3d/A001", CameraRawKind::None},
        {"C:\\clips.braw\\A001", CameraRawKind::None},
        {"r3d", CameraRawKind::None},
        {"/clips/A.BRAW", CameraRawKind::BlackmagicRaw},
        {".braw", CameraRawKind::BlackmagicRaw},
        {"/clips/A.braw.mov", CameraRawKind::None},
        {"/clips/A.Mxf", CameraRawKind::Arri},
        {"/clips/A.ari", CameraRawKind::Arri},
        {"/clips/A.mov", CameraRawKind::None},
        {"/clips/A.", CameraRawKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CameraRawKindOfPath(c.path), c.kind) << c.path;
}

// Every back end a media kind sends its files to has the opening the decoder
// walks, and no opening waits for a kind no file is sent to.
TEST_F(CameraRawRouting, EachDeclaredBackEndHasItsOpening) {
    std::set<CameraRawKind> declared;
    for (const MediaKind& kind : MediaKinds())
        for (const KindExtension& extension : kind.extensions)
            if (extension.camera_raw != CameraRawKind::None) declared.insert(extension.camera_raw);
    std::set<CameraRawKind> opened;
    for (const CameraRawOpening& opening : CameraRawOpenings()) {
        EXPECT_TRUE(opened.insert(opening.kind).second) << "two openings of one kind";
        // Compares addresses, not contents: the lookup must hand out the entry of the shared
        // table, not a copy.
        EXPECT_EQ(CameraRawOpeningOf(opening.kind), &opening);
    }
    // Equality catches both mistakes: a kind that files are sent to without an opening, and an
    // opening for a kind no extension leads to.
    EXPECT_EQ(opened, declared);
    EXPECT_EQ(CameraRawOpeningOf(CameraRawKind::None), nullptr);
}

TEST_F(CameraRawRouting, ARedClipDecodesThroughItsBackEndAndSeeksExactly) {
    SetCameraRawBackendMaker(CameraRawKind::Red, [] { return std::make_unique<FakeCameraRaw>(true); });
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open("/nowhere/A001.R3D", 0, 1.0f, false));
    EXPECT_EQ(decoder.cameraRawOpen, CameraRawKind::Red);
    EXPECT_EQ(decoder.frameCount, 10);
    EXPECT_EQ(decoder.frameCountSource, kCountFromCameraRaw);
    EXPECT_EQ(decoder.metadata.at("camera"), "fake");
    EXPECT_FALSE(decoder.HasAudio());
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    ASSERT_TRUE(decoder.ReadFrameAt(7, pixels, width, height, number, nullptr));
    EXPECT_EQ(number, 7);
    // The fake writes the index it was given, so this shows the back end was asked for frame 7,
    // not just that the decoder says so. The next read goes on from there.
    EXPECT_EQ(pixels[0], 7);
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(number, 8);
    // With 10 frames the last is 9. The fake would gladly decode 10, so the decoder must check the
    // range itself and report the end of the clip.
    EXPECT_FALSE(decoder.ReadFrameAt(10, pixels, width, height, number, nullptr));  // past the end
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
}

TEST_F(CameraRawRouting, TheBackEndHearsWhetherEachDecodeServesPlayback) {
    FakeCameraRaw* backend = nullptr;
    SetCameraRawBackendMaker(CameraRawKind::Red, [&backend] {
        auto made = std::make_unique<FakeCameraRaw>(true);
        // The decoder takes over the back end; this pointer only watches it and is good only while
        // the decoder keeps it open.
        backend = made.get();
        return made;
    });
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open("/nowhere/A001.R3D", 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    // Changed between reads of an open clip: the setting has to be passed on before each decode,
    // not just once at Open.
    decoder.cameraRawPlaybackDecode = true;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    decoder.cameraRawPlaybackDecode = false;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->playbackOfDecodes, (std::vector<bool>{false, true, false}));
}

TEST_F(CameraRawRouting, ARefusedBrawIsNeverTriedWithFFmpeg) {
    SetCameraRawBackendMaker(CameraRawKind::BlackmagicRaw, [] { return std::make_unique<FakeCameraRaw>(false); });
    // A real movie under a .braw name: FFmpeg could read it, but must not be asked.
    const std::string disguised = moviefixtures::ScratchFolder() + "/disguised.braw";
    std::filesystem::copy_file(PathOf(Clip::H264ClosedGop), disguised,
                               std::filesystem::copy_options::overwrite_existing);
    FFmpegDecoder decoder;
    // Starts at the opposite of the expected result, so the check cannot pass unless Open really
    // ran and answered.
    bool opened = true;
    const std::string output = Captured([&] { opened = decoder.Open(disguised, 0, 1.0f, false); });
    EXPECT_FALSE(opened);
    EXPECT_NE(output.find("[FFmpegDecoder] Error: Could not open BRAW file: " + disguised), std::string::npos);
    EXPECT_EQ(decoder.formatContext, nullptr);
}

TEST_F(CameraRawRouting, AnMxfTheArriBackEndRefusesOpensThroughFFmpegQuietly) {
    // MXF is a general container, so a refusal here only means the file is not this back end's.
    // Unlike .braw, it must go on to FFmpeg, without an error printed for a clip that then opens.
    SetCameraRawBackendMaker(CameraRawKind::Arri, [] { return std::make_unique<FakeCameraRaw>(false); });
    const std::string renamed = moviefixtures::ScratchFolder() + "/plain.mxf";
    std::filesystem::copy_file(PathOf(Clip::H264ClosedGop), renamed, std::filesystem::copy_options::overwrite_existing);
    FFmpegDecoder decoder;
    bool opened = false;
    const std::string output = Captured([&] { opened = decoder.Open(renamed, 0, 1.0f, false); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(decoder.cameraRawOpen, CameraRawKind::None);
    EXPECT_EQ(decoder.frameCount, 60);
    EXPECT_EQ(output.find("Error"), std::string::npos);
}

TEST_F(CameraRawRouting, AnArriClipKeepsTheFileOpenForItsSound) {
    SetCameraRawBackendMaker(CameraRawKind::Arri, [] { return std::make_unique<FakeCameraRaw>(true); });
    const std::string clip = moviefixtures::ScratchFolder() + "/sound.ari";
    std::filesystem::copy_file(PathOf(Clip::WithSound), clip, std::filesystem::copy_options::overwrite_existing);
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(clip, 0, 0.5f, false));
    EXPECT_EQ(decoder.cameraRawOpen, CameraRawKind::Arri);
    // The back end reports its already scaled width, so the source size is worked back from it: 8
    // / 0.5 = 16.
    EXPECT_EQ(decoder.sourceWidth, 16);  // the back end's 8 at half scale
    EXPECT_TRUE(decoder.HasAudio());
    // The pictures come from the fake, but the sound is decoded by FFmpeg from the same file, so
    // this clip has to exist on disk.
    EXPECT_NE(decoder.audioCodec, nullptr);
}

}  // namespace

namespace {

// A read deadline that has passed stops the reads; cleared, they go on.
TEST(FFmpegDecoderOpen, APassedReadDeadlineStopsTheReads) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264ClosedGop), 1, 1.0f, false));
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, number = -1;
    // A deadline already in the past makes the refusal certain without any waiting.
    decoder.SetReadDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_FALSE(decoder.ReadFrameAt(40, bytes, width, height, number, {}));
    // An empty time point means no deadline. The same frame must then be read by the same decoder,
    // so running out of time may not leave it unusable or at a wrong position.
    decoder.SetReadDeadline({});
    EXPECT_TRUE(decoder.ReadFrameAt(40, bytes, width, height, number, {}));
    EXPECT_EQ(number, 40);
}

}  // namespace
