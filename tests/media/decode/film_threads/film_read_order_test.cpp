// A film thread's decoder sends the next packet to the codec while a picture
// converts: what it hands out must be what one decoder on one thread gives,
// the same pictures, numbers and order through seeks and on to the clip's
// end, and the same sound.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/fnv1a.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;

namespace {

struct FilmPicture {
    int32_t number = -1;
    uint64_t hash = 0;
};

// A film thread's settings, with conversion threads even on a small
// machine, or one codec thread converting alone.
void OpenAs(FFmpegDecoder& decoder, const std::string& path, bool film) {
    decoder.manyThreads = film;
    ASSERT_TRUE(decoder.Open(path, film ? 0 : 1, 1.0f, false));
    if (film) decoder.SetConversionThreads(8);
}

// Frame `seekTo`, then the frames after it: `count` in all, or to the end when 0.
void ReadFrom(FFmpegDecoder& decoder, int32_t seekTo, std::size_t count, std::vector<FilmPicture>& pictures) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    ASSERT_TRUE(decoder.ReadFrameAt(seekTo, pixels, width, height, number, {})) << "frame " << seekTo;
    std::size_t read = 0;
    do {
        const int32_t channels = moviefixtures::OutputChannels(decoder);
        pictures.push_back({number, moviefixtures::PictureHash(pixels, width, height, channels)});
        if (++read == count) return;
    } while (decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
}

// Six frames from the start, a seek forward and on to the end, a seek back and on to the end.
std::vector<FilmPicture> PicturesThroughSeeks(FFmpegDecoder& decoder) {
    std::vector<FilmPicture> pictures;
    for (const auto& [seekTo, count] : {std::pair<int32_t, std::size_t>{0, 6}, {15, 0}, {3, 0}}) {
        ReadFrom(decoder, seekTo, count, pictures);
    }
    return pictures;
}

TEST(FilmReadOrder, PicturesAreTheOneThreadDecodersThroughSeeksToTheEnd) {
    // B-frames in a timed stream, and a raw stream numbered without timestamps.
    for (const Clip clip : {Clip::H264OpenGop, Clip::H264Raw, Clip::WithSound}) {
        const std::string& path = moviefixtures::PathOf(clip);
        SCOPED_TRACE(path);
        FFmpegDecoder film, single;
        OpenAs(film, path, true);
        OpenAs(single, path, false);
        const std::vector<FilmPicture> expected = PicturesThroughSeeks(single);
        const std::vector<FilmPicture> pictures = PicturesThroughSeeks(film);
        EXPECT_TRUE(film.fullChromaConverted);
        ASSERT_EQ(pictures.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(pictures[i].number, expected[i].number) << "picture " << i;
            EXPECT_EQ(pictures[i].hash, expected[i].hash) << "picture " << i << ", frame " << expected[i].number;
        }
    }
}

struct SoundPiece {
    int64_t position = 0;
    int32_t count = 0;
    uint64_t hash = 0;
    bool operator==(const SoundPiece&) const = default;
};

// Read on to the end from the opening, or from frame `seekTo` when it is not negative.
std::vector<SoundPiece> SoundOfARead(const std::string& path, bool film, int32_t seekTo) {
    std::vector<SoundPiece> sound;
    FFmpegDecoder decoder;
    decoder.audioSink = [&sound](const float* samples, int32_t count, int64_t position) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
        const std::size_t size = static_cast<std::size_t>(count) * 2 * sizeof(float);
        sound.push_back({position, count, Fnv1aAppend(kFnv1aOffsetBasis, bytes, size)});
    };
    OpenAs(decoder, path, film);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    if (seekTo >= 0) EXPECT_TRUE(decoder.ReadFrameAt(seekTo, pixels, width, height, number, {}));
    while (decoder.ReadNextFrame(pixels, width, height, number)) {}
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
    return sound;
}

// From the opening, and from a seek that lands near the key frame: either
// way the first picture and the reading on may come from different threads.
TEST(FilmReadOrder, SoundReadBesideThePicturesIsTheOneThreadDecoders) {
    const std::string& path = moviefixtures::PathOf(Clip::WithSound);
    for (const int32_t seekTo : {-1, 3}) {
        SCOPED_TRACE("seek to " + std::to_string(seekTo));
        const std::vector<SoundPiece> expected = SoundOfARead(path, false, seekTo);
        ASSERT_FALSE(expected.empty());
        const std::vector<SoundPiece> sound = SoundOfARead(path, true, seekTo);
        ASSERT_EQ(sound.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(sound[i].position, expected[i].position) << "block " << i;
            EXPECT_EQ(sound[i].count, expected[i].count) << "block " << i;
            EXPECT_EQ(sound[i].hash, expected[i].hash) << "block " << i;
        }
    }
}

}  // namespace
