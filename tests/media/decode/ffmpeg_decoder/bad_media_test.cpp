// Damaged or unsuitable files give errors, never a crash or a hang.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/temp_dir.h"

using moviefixtures::Clip;

namespace {

class BadMedia : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        testsupport::WriteWholeFile(path, bytes);
        return path;
    }
    std::string FirstBytesOf(Clip clip, double fraction) {
        const std::string whole = testsupport::ReadWholeFile(moviefixtures::PathOf(clip));
        return whole.substr(0, static_cast<std::size_t>(whole.size() * fraction));
    }
    // Opens and reads everything the file gives; true when it opened.
    bool OpenAndReadAll(const std::string& path) {
        FFmpegDecoder decoder;
        if (!decoder.Open(path, 0, 1.0f, false)) return false;
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0, number = 0, frames = 0;
        while (decoder.ReadNextFrame(pixels, width, height, number) && frames < 1000) ++frames;
        EXPECT_NE(decoder.lastReadStatus, kReadOk);
        EXPECT_FALSE(decoder.ReadFrameAt(500, pixels, width, height, number, nullptr));
        return true;
    }
    testsupport::TempDir folder;
};

TEST_F(BadMedia, EmptyAndGarbageFilesDoNotOpen) {
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    for (const std::string& path : {Write("empty.mp4", ""), Write("garbage.mov", garbage)}) {
        FFmpegDecoder decoder;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decoder.Open(path, 0, 1.0f, false)) << path;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("[FFmpegDecoder] Error: "), std::string::npos) << output;
        EXPECT_EQ(decoder.formatContext, nullptr);
    }
}

TEST_F(BadMedia, TruncatedFilesFailCleanly) {
    // An mp4 cut before its index does not open; a cut Matroska or AVI file reads what it holds.
    EXPECT_FALSE(OpenAndReadAll(Write("cut.mp4", FirstBytesOf(Clip::H264ClosedGop, 0.6))));
    OpenAndReadAll(Write("header_only.mkv", FirstBytesOf(Clip::H264Matroska, 0.02)));
    OpenAndReadAll(Write("cut.mkv", FirstBytesOf(Clip::H264Matroska, 0.5)));
    OpenAndReadAll(Write("cut.avi", FirstBytesOf(Clip::MotionJpeg444, 0.5)));
}

TEST_F(BadMedia, ADamagedFrameIsNeverHandedOutUnderAnotherNumber) {
    const std::string path = Write("cut_prores.mov", FirstBytesOf(Clip::ProRes422, 1.0));
    // The header promises 30 frames; damage the last third of the picture data.
    std::string bytes = testsupport::ReadWholeFile(path);
    const std::size_t from = bytes.size() * 2 / 3;
    for (std::size_t i = from; i < bytes.size() - 4096 && i < from + 4096; ++i) bytes[i] = 0;
    testsupport::WriteWholeFile(path, bytes);
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    for (int32_t wanted = 0; wanted < 30; wanted += 7) {
        // A frame lost to the damage is skipped: what arrives says which frame it is.
        if (decoder.ReadFrameAt(wanted, pixels, width, height, number, nullptr)) {
            EXPECT_GE(number, wanted);
        }
    }
}

TEST_F(BadMedia, PipesFoldersAndAddressesAreRefusedWithoutOpening) {
    const std::string fifo = (folder / "movie.mp4").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading would block until a writer comes: the refusal must come first.
    auto refused = std::async(std::launch::async, [&fifo]() {
        FFmpegDecoder decoder;
        return decoder.Open(fifo, 0, 1.0f, false);
    });
    if (refused.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Release the blocked reader so that the test fails instead of hanging.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        ADD_FAILURE() << "the pipe was opened";
    }
    EXPECT_FALSE(refused.get());

    for (const std::string& path : {folder.Path().string(), std::string("http://127.0.0.1:9/movie.mp4"),
                                    std::string("/dev/zero"), (folder / "missing.mov").string()}) {
        FFmpegDecoder decoder;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decoder.Open(path, 0, 1.0f, false)) << path;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("[FFmpegDecoder] Error: Could not open file: " + path), std::string::npos) << output;
    }
}

// Files whose demuxer would fetch or wait for other inputs - a live playlist
// that never ends, a concat list, a segment manifest - are refused promptly
// under any name instead of holding the caller.
TEST_F(BadMedia, FilesThatNameOtherInputsAreRefusedPromptly) {
    const std::string movie = moviefixtures::PathOf(Clip::SolidColour8Bit);
    const std::vector<std::string> paths = {
        Write("live.mp4",
              "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
              "#EXTINF:2.0,\nsegment0.ts\n"),
        Write("list.mov", "ffconcat version 1.0\nfile '" + movie + "'\n"),
        Write("manifest.mp4",
              "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
              "type=\"dynamic\"><Period><AdaptationSet><Representation/></AdaptationSet>"
              "</Period></MPD>\n"),
    };
    for (const std::string& path : paths) {
        auto opened = std::async(std::launch::async, [&path]() {
            FFmpegDecoder decoder;
            return decoder.Open(path, 0, 1.0f, false);
        });
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path << " held the caller";
        EXPECT_FALSE(opened.get()) << path;
    }
}

TEST_F(BadMedia, NamesThatLookLikeAddressesAreStillFiles) {
    const std::string odd = (folder / "take:2.mp4").string();
    std::filesystem::copy_file(moviefixtures::PathOf(Clip::SolidColour8Bit), odd);
    FFmpegDecoder decoder;
    EXPECT_TRUE(decoder.Open(odd, 0, 1.0f, false));
    EXPECT_EQ(decoder.frameCount, 6);
}

TEST_F(BadMedia, ADecoderThatNeverOpenedRefusesToRead) {
    FFmpegDecoder decoder;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = 0;
    EXPECT_FALSE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(decoder.lastReadStatus, kReadFailed);
    EXPECT_FALSE(decoder.ReadFrameAt(3, pixels, width, height, number, nullptr));
    EXPECT_FALSE(decoder.SeekToFrame(3, nullptr, false));
}

}  // namespace
