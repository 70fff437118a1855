// Motion-JPEG and ProRes pictures decoded several at once must be the
// pictures one decoder gives one at a time: the same bytes, numbers and order, at full and
// reduced size, through a seek and on to the clip's end, with the sound's
// packets read between them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/picture_batch.h"
#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"
#include "platform/threads.h"
#include "tests/support/shared_sample.h"
#include "tests/support/skip_kind.h"

namespace {

constexpr int kBatchClipFrames = 23;  // not a multiple of a batch: the last one is short

struct BatchClip {
    const char* name;
    const char* codec;
    const char* setting;  // the codec's quality or profile option, and its value
    const char* value;
    const char* pixelFormat;
};

// A clip of the pattern with sound, whose packets lie between the pictures'.
std::string BatchedClip(const BatchClip& clip) {
    const std::vector<std::string> recipe = {"-f",
                                             "lavfi",
                                             "-i",
                                             "testsrc2=size=322x182:rate=24",
                                             "-f",
                                             "lavfi",
                                             "-i",
                                             "sine=frequency=440:sample_rate=48000",
                                             "-frames:v",
                                             std::to_string(kBatchClipFrames),
                                             "-shortest",
                                             "-c:v",
                                             clip.codec,
                                             clip.setting,
                                             clip.value,
                                             "-pix_fmt",
                                             clip.pixelFormat,
                                             "-c:a",
                                             "pcm_s16le",
                                             testsupport::kSampleOut};
    return testsupport::SharedSample(clip.name, testsupport::FFmpegRecipe(recipe));
}

// Whether the clip's pictures decode several at once on the processors this
// case may use: one processor batches none.
bool BatchApplies(const std::string& path) {
    FFmpegDecoder decoder;
    if (!decoder.Open(path, 0, 1.0f, false)) return false;
    const AVCodecParameters& parameters = *decoder.formatContext->streams[decoder.videoStream]->codecpar;
    return BatchLayoutFor(StreamPictureBytes(parameters), static_cast<int32_t>(UsableHardwareThreads())).contexts >= 2;
}

struct BatchedPicture {
    int32_t number = -1;
    std::vector<uint8_t> bytes;
};

// Frame `seekTo` first, then the frames after it: `count` in all, or to the
// end when `count` is 0.
std::vector<BatchedPicture> ReadBatchedFrom(FFmpegDecoder& decoder, int32_t seekTo, std::size_t count) {
    std::vector<BatchedPicture> pictures;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    if (!decoder.ReadFrameAt(seekTo, pixels, width, height, number, {})) return pictures;
    do {
        const std::size_t bytes = static_cast<std::size_t>(width) * height * (decoder.hasAlpha ? 4 : 3);
        pictures.push_back({number, std::vector<uint8_t>(pixels.begin(), pixels.begin() + bytes)});
        if (pictures.size() == count) return pictures;
    } while (decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
    return pictures;
}

// Six frames from the start (pictures of the batch still wait), a seek
// forward to the end, and a seek back to the end again.
std::vector<BatchedPicture> ReadBatchedClip(const std::string& path, float scale, bool batched) {
    FFmpegDecoder decoder;
    decoder.manyThreads = batched;
    decoder.scaledJpegEnabled = false;  // every picture through FFmpeg's decoder
    if (!decoder.Open(path, 0, scale, false)) return {};
    EXPECT_EQ(decoder.pictureBatch.IsOpen(), batched);
    std::vector<BatchedPicture> pictures;
    for (const auto& [seekTo, count] : {std::pair<int32_t, std::size_t>{0, 6}, {15, 0}, {3, 0}}) {
        const std::vector<BatchedPicture> read = ReadBatchedFrom(decoder, seekTo, count);
        pictures.insert(pictures.end(), read.begin(), read.end());
    }
    return pictures;
}

TEST(PictureBatch, GivesTheOneAtATimePicturesAtEverySizeThroughASeek) {
    for (const BatchClip& clip : {BatchClip{"batch_mjpeg422.avi", "mjpeg", "-q:v", "4", "yuvj422p"},
                                  BatchClip{"batch_mjpeg420.avi", "mjpeg", "-q:v", "4", "yuvj420p"},
                                  BatchClip{"batch_prores4444.mov", "prores_ks", "-profile:v", "4", "yuva444p10le"}}) {
        const std::string path = BatchedClip(clip);
        ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << clip.name;
        if (!BatchApplies(path)) SKIP_BY_DESIGN() << "one processor: " << clip.name << " decodes one picture at a time";
        for (const float scale : {1.0f, 0.5f}) {
            SCOPED_TRACE(std::string(clip.pixelFormat) + " at " + std::to_string(scale));
            const std::vector<BatchedPicture> alone = ReadBatchedClip(path, scale, false);
            const std::vector<BatchedPicture> batched = ReadBatchedClip(path, scale, true);
            ASSERT_EQ(alone.size(), static_cast<std::size_t>(6 + (kBatchClipFrames - 15) + (kBatchClipFrames - 3)));
            ASSERT_EQ(batched.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i) {
                EXPECT_EQ(batched[i].number, alone[i].number) << "picture " << i;
                EXPECT_TRUE(batched[i].bytes == alone[i].bytes) << "picture " << i << ", frame " << alone[i].number;
            }
        }
    }
}

TEST(PictureBatch, ABatchStaysWithinItsMemoryAndTheProcessors) {
    struct Case {
        int64_t pictureBytes;
        int32_t processors;
        int32_t pictures;
        int32_t contexts;
    };
    // 1080p (on 15, 8 and 5 processors) and 4K 4:2:2 at 10 bits, 8K, one
    // processor, and an unknown size. With the one the caller holds, the
    // pictures stay within 192 MB; a context more than the processors would
    // only take their time from the others.
    for (const Case& c :
         {Case{1920 * 1080 * 4, 15, 23, 15}, Case{1920 * 1080 * 4, 8, 16, 8}, Case{1920 * 1080 * 4, 5, 10, 5},
          Case{3840 * 2160 * 4, 15, 5, 5}, Case{3840 * 2160 * 4, 5, 5, 5}, Case{7680 * 4320 * 4, 15, 0, 0},
          Case{1920 * 1080 * 4, 1, 2, 1}, Case{0, 15, 0, 0}}) {
        const BatchLayout layout = BatchLayoutFor(c.pictureBytes, c.processors);
        EXPECT_EQ(layout.pictures, c.pictures) << c.pictureBytes << " bytes on " << c.processors << " processors";
        EXPECT_EQ(layout.contexts, c.contexts) << c.pictureBytes << " bytes on " << c.processors << " processors";
    }
}

}  // namespace
