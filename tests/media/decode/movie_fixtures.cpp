/*
 * Makes small test movies with ffmpeg when they are first asked for and turns decoded pictures
 * into hashes that tests can compare. PathOf joins a clip's file name and its ffmpeg arguments,
 * has the shared sample made, and remembers the path for the rest of the process behind a mutex.
 * SequentialHashes reads a decoder from its first frame to the end of the clip and hashes each
 * picture with PictureHash. A new Clip value needs a case in both RecipeOf and NameOf; the recipes
 * name no container, so the ending of the file name has to tell it.
 */
#include "tests/media/decode/movie_fixtures.h"

#include <map>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace moviefixtures {
namespace {

// This source never ends by itself, so a recipe that uses it has to set a frame count or a
// duration.
const std::string kTestPattern160 = "testsrc2=size=160x120:rate=24";
const std::string out = testsupport::kSampleOut;

// Equal longest and shortest distances and no scene cuts fix the key frames: the 96 frames of a
// long clip start new groups at 0 and 48.
constexpr const char* kHevcGop = "keyint=48:min-keyint=48:scenecut=0:bframes=3:log-level=error";

// 96 frames of the test pattern in mp4 by `encoder` with its GOP `options`.
std::vector<std::string> LongGopRecipe(const char* encoder, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "96", "-c:v", encoder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The output comes last because ffmpeg applies options to the file that follows them.
    arguments.insert(arguments.end(), {"-pix_fmt", "yuv420p", out});
    return testsupport::FFmpegRecipe(arguments);
}

std::vector<std::string> RecipeOf(Clip clip) {
    switch (clip) {
        case Clip::H264ClosedGop:
            // With scene cuts off, -g 12 puts key frames at 0, 12, 24, 36 and 48, so a test can
            // rely on where the five groups start.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "60", "-c:v",
                                              "libx264", "-g", "12", "-bf", "2", "-x264-params", "scenecut=0",
                                              "-pix_fmt", "yuv420p", out});
        case Clip::H264OpenGop:
            // In an open group, B-frames shown before a key frame may refer to the group before
            // it, so decoding from that key frame alone cannot restore them.
            return testsupport::FFmpegRecipe(
                {"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "60", "-c:v", "libx264", "-bf", "3", "-x264-params",
                 "open-gop=1:keyint=12:min-keyint=12:scenecut=0", "-pix_fmt", "yuv420p", out});
        case Clip::H264Matroska:
            // Scene cuts stay on here, so 12 is the longest distance between key frames and not a
            // fixed one.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "48", "-c:v",
                                              "libx264", "-g", "12", "-bf", "2", "-pix_fmt", "yuv420p", out});
        case Clip::H264Transport:
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "60", "-c:v",
                                              "libx264", "-g", "12", "-bf", "2", "-x264-params", "scenecut=0",
                                              "-pix_fmt", "yuv420p", out});
        case Clip::H264Raw:
            // The 40 frames do not fill the last group: it starts at 36 and holds four.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "40", "-c:v",
                                              "libx264", "-g", "12", "-bf", "2", "-x264-params", "scenecut=0",
                                              "-pix_fmt", "yuv420p", out});
        case Clip::ProRes422:
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "30", "-c:v",
                                              "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le", out});
        case Clip::ProRes4444Alpha:
            // The filter copies brightness and colour and sets alpha to 512 of 1023, about half,
            // so lost or fully opaque alpha is easy to tell.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i",
                                              "color=c=0x3366CC:size=64x48:rate=24,format=yuva444p10le", "-vf",
                                              "geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a=512", "-frames:v", "4",
                                              "-c:v", "prores_ks", "-profile:v", "4", "-pix_fmt", "yuva444p10le", out});
        case Clip::MotionJpeg420:
            // Colour is stored at half size both ways; the 4:4:4 clip below differs in keeping it
            // at full size.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "30", "-c:v", "mjpeg",
                                              "-pix_fmt", "yuvj420p", out});
        case Clip::MotionJpeg444:
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160, "-frames:v", "30", "-c:v", "mjpeg",
                                              "-pix_fmt", "yuvj444p", out});
        case Clip::DnxHr:
            // Uses a larger picture than the shared pattern because the encoder refuses widths
            // below 256 for this profile.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24", "-frames:v", "30",
                                              "-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p", out});
        case Clip::SolidColour8Bit:
            // One flat colour, red 51, green 102 and blue 204, so the expected pixel values are
            // known without a reference decoder.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x3366CC:size=64x48:rate=24", "-frames:v",
                                              "6", "-c:v", "libx264", "-pix_fmt", "yuv420p", out});
        case Clip::SolidColour10Bit:
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x3366CC:size=64x48:rate=24", "-frames:v",
                                              "6", "-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le",
                                              out});
        case Clip::WithSound:
            // Picture and sound both last one second, 24 frames and 44100 samples per channel. The
            // sine source is mono, and -ac 2 makes it stereo.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", kTestPattern160 + ":duration=1", "-f", "lavfi", "-i",
                                              "sine=frequency=440:sample_rate=44100:duration=1", "-c:v", "libx264",
                                              "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", out});
        case Clip::H264LongGop: return LongGopRecipe("libx264", {"-bf", "3", "-x264-params", "keyint=48:scenecut=0"});
        // Without B-frames the decoding order is also the display order, unlike in the clip above.
        case Clip::H264NoBFrames: return LongGopRecipe("libx264", {"-bf", "0", "-x264-params", "keyint=48:scenecut=0"});
        case Clip::Hevc: return LongGopRecipe("libx265", {"-x265-params", kHevcGop});
        case Clip::HevcTwoLayers:
            return LongGopRecipe("libx265", {"-x265-params", std::string(kHevcGop) + ":temporal-layers=1"});
        case Clip::H264OneGop:
            // The distance of 1000 exceeds the 400 frames, so the one key frame is the first, and
            // reaching a late frame means decoding from the start.
            return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=24", "-frames:v", "400",
                                              "-c:v", "libx264", "-g", "1000", "-bf", "2", "-x264-params", "scenecut=0",
                                              "-pix_fmt", "yuv420p", out});
    }
    // Reached only by a value without a case. Leaving out a default lets the compiler warn when a
    // new clip is forgotten.
    return {};
}

// The ending matters: the closed-group mp4 and the transport stream have identical arguments and
// differ by name alone.
const char* NameOf(Clip clip) {
    switch (clip) {
        case Clip::H264ClosedGop: return "closed_gop.mp4";
        case Clip::H264OpenGop: return "open_gop.mp4";
        case Clip::H264Matroska: return "long_gop.mkv";
        case Clip::H264Transport: return "closed_gop.ts";
        case Clip::H264Raw: return "raw.h264";
        case Clip::ProRes422: return "prores422.mov";
        case Clip::ProRes4444Alpha: return "prores4444.mov";
        case Clip::MotionJpeg420: return "mjpeg420.avi";
        case Clip::MotionJpeg444: return "mjpeg444.avi";
        case Clip::DnxHr: return "dnxhr.mov";
        case Clip::SolidColour8Bit: return "solid8.mp4";
        case Clip::SolidColour10Bit: return "solid10.mov";
        case Clip::WithSound: return "sound.mov";
        case Clip::H264LongGop: return "long_gop_b.mp4";
        case Clip::H264NoBFrames: return "long_gop_p.mp4";
        case Clip::Hevc: return "hevc.mp4";
        case Clip::HevcTwoLayers: return "hevc_two_layers.mp4";
        case Clip::H264OneGop: return "one_gop_400.mp4";
    }
    return "clip";
}

}  // namespace

// The folder is made at the first call and lasts until the process exits. The path is kept as a
// string of its own so that the returned reference stays valid.
const std::string& ScratchFolder() {
    static testsupport::TempDir folder;
    static const std::string path = folder.Path().string();
    return path;
}

const std::string& PathOf(Clip clip) {
    static std::mutex mutex;
    static std::map<Clip, std::string> made;
    // Held while ffmpeg runs, so two threads asking for the same clip do not make it twice;
    // requests for other clips wait as well.
    std::lock_guard lock(mutex);
    const auto found = made.find(clip);
    if (found != made.end()) return found->second;
    const std::string path = testsupport::SharedSample(NameOf(clip), RecipeOf(clip));
    // Marks the test as failed but goes on; the empty path is remembered too, so later calls get
    // it back without another attempt.
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << NameOf(clip);
    // A map does not move its entries when others are added, so references handed out earlier stay
    // valid.
    return made.emplace(clip, path).first->second;
}

uint64_t PictureHash(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t channels) {
    // The cast comes first so that the whole product is worked out in std::size_t and does not
    // overflow 32 bits.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * channels;
    uint64_t hash = 1469598103934665603ull;
    // Bytes beyond the picture are left out, so a buffer larger than needed gives the same hash; a
    // shorter one is hashed as far as it goes.
    for (std::size_t i = 0; i < bytes && i < pixels.size(); ++i) {
        hash ^= pixels[i];
        // Multiplying after each byte makes the order count, so the same bytes in other places
        // give another hash. Overflow simply wraps for unsigned numbers.
        hash *= 1099511628211ull;
    }
    return hash;
}

int32_t OutputChannels(const FFmpegDecoder& decoder) { return decoder.outputFormat == AV_PIX_FMT_RGBA ? 4 : 3; }

// Needs a decoder that has not read a frame yet, since the numbers are checked from 0, and leaves
// it at the end of the clip.
std::vector<uint64_t> SequentialHashes(FFmpegDecoder& decoder) {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    while (decoder.ReadNextFrame(pixels, width, height, number)) {
        EXPECT_EQ(number, static_cast<int32_t>(hashes.size())) << "frames must arrive numbered 0, 1, 2, ...";
        hashes.push_back(PictureHash(pixels, width, height, OutputChannels(decoder)));
    }
    // A failed read ends the loop in the same way as the end of the clip; the status tells them
    // apart, so a list cut short by an error does not pass as complete.
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
    return hashes;
}

}  // namespace moviefixtures
