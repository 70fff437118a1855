// The timeline cells' asks for single frames, on the timeline thumbnail
// thread: a movie's asks are read in one pass with one decoder, each picture
// the one a read of its frame by number gives, in the order asked; a dropped
// row or a stop ends the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "model/playlist_item.h"
#include "playlist/movie_thumbnail_reader.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "tests/playlist/plain_thumbnail_hooks.h"
#include "tests/playlist/thumbnail_by_number.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kCells = 33;

// A clip written the way encoders write one: `codec` the arguments after the source.
std::string Movie(const std::string& name, int32_t frames, const std::vector<std::string>& codec) {
    std::vector<std::string> recipe = {
        "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=24", "-frames:v", std::to_string(frames)};
    recipe.insert(recipe.end(), codec.begin(), codec.end());
    recipe.push_back(testsupport::kSampleOut);
    return testsupport::SharedSample(name, testsupport::FFmpegRecipe(recipe));
}

// The long-GOP clip: one key frame, at the start.
constexpr int32_t kLongGopFrames = 240;
std::string LongGopMovie() {
    return Movie("asks_long_gop.mp4", kLongGopFrames, {"-c:v", "libx264", "-g", "1000", "-pix_fmt", "yuv420p"});
}

// The frames a strip of kCells cells asks, left to right, on the strip's steps.
std::vector<int32_t> CellFrames(int32_t frames) {
    const int32_t step = std::max(frames / 100, 3);
    std::vector<int32_t> asked;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        const int32_t frame = cell * frames / kCells;
        asked.push_back(frame - frame % step);
    }
    asked.push_back(frames - 1);
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    return asked;
}

class MovieFrameAsks : public ::testing::Test {
protected:
    void AddRow(const std::string& path, int32_t frames, bool movie) {
        AppendSettledRow(playlist_, path, frames, movie);
    }

    std::vector<StripPicture> TakeAll(TimelineThumbnailWorker& strips) {
        std::vector<StripPicture> pictures;
        while (std::optional<StripPicture> picture = strips.TakePicture()) pictures.push_back(std::move(*picture));
        return pictures;
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> running_{true};
};

TEST_F(MovieFrameAsks, EveryCellIsTheFrameReadByNumberInTheOrderAsked) {
    struct Case {
        const char* what;
        std::string path;
        int32_t frames;
    };
    const Case cases[] = {
        {"long GOP H.264", LongGopMovie(), kLongGopFrames},
        {"all-intra Motion JPEG", Movie("asks_mjpeg.mov", 72, {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj422p"}),
         72},
        {"short GOP H.264 with B-frames",
         Movie("asks_short_gop.mp4", 120, {"-c:v", "libx264", "-g", "12", "-bf", "2", "-pix_fmt", "yuv420p"}), 120},
        {"cells across several key frames",
         Movie("asks_key_every_40.mp4", 240,
               {"-c:v", "libx264", "-g", "40", "-keyint_min", "40", "-sc_threshold", "0", "-pix_fmt", "yuv420p"}),
         240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.path.empty());
        playlist_.clear();
        AddRow(c.path, c.frames, true);
        TimelineThumbnailWorker strips(playlist_, PlainHooks(playing_), nullptr);
        const std::vector<int32_t> asked = CellFrames(c.frames);
        for (const int32_t frame : asked) strips.AskFrame(0, c.path, frame, true);
        while (strips.RunOneAsk()) {}

        const std::vector<StripPicture> pictures = TakeAll(strips);
        std::vector<int32_t> made;
        for (const StripPicture& picture : pictures) {
            made.push_back(picture.frame);
            const FloatThumbnail alone = ReadThumbnailByNumber(c.path, picture.frame);
            ASSERT_FALSE(alone.empty()) << picture.frame;
            EXPECT_EQ(picture.kept_width, alone.width) << picture.frame;
            EXPECT_EQ(picture.kept_height, alone.height) << picture.frame;
            EXPECT_TRUE(picture.kept_pixels == alone.rgba) << "frame " << picture.frame;
            // The same as the row cards' read of the frame.
            EXPECT_TRUE(picture.kept_pixels == ReadMovieThumbnail(c.path, picture.frame).rgba)
                << "frame " << picture.frame;
        }
        EXPECT_EQ(made, asked);
    }
}

TEST_F(MovieFrameAsks, ASequencesCellsAreItsFiles) {
    const std::filesystem::path first = dir_.Path() / "shot.0001.png";
    ASSERT_TRUE(testsupport::CopySharedSample("asks_sequence_first.png",
                                              testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=320x180",
                                                                         "-frames:v", "1", testsupport::kSampleOut}),
                                              first));
    std::vector<std::string> files = {first.string()};
    for (int number = 2; number <= 6; ++number) {
        const std::filesystem::path file = dir_.Path() / ("shot.000" + std::to_string(number) + ".png");
        ASSERT_TRUE(testsupport::CopySharedSample(
            "asks_sequence_" + std::to_string(number) + ".png",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=320x180", "-vf",
                                       "select=eq(n\\," + std::to_string(number * 7) + ")", "-frames:v", "1",
                                       testsupport::kSampleOut}),
            file));
        files.push_back(file.string());
    }
    AddRow(first.string(), 6, false);
    TimelineThumbnailWorker strips(playlist_, PlainHooks(playing_), nullptr);
    const std::vector<int32_t> asked = {0, 2, 3, 5};
    for (const int32_t index : asked) strips.AskFrame(0, first.string(), index, false);
    while (strips.RunOneAsk()) {}
    std::vector<int32_t> made;
    for (const StripPicture& picture : TakeAll(strips)) {
        made.push_back(picture.frame);
        const FloatThumbnail alone =
            ReadPictureFileThumbnail(files[static_cast<size_t>(picture.frame)], kPictureThumbnailScale);
        EXPECT_TRUE(picture.kept_pixels == alone.rgba) << "file " << picture.frame;
    }
    EXPECT_EQ(made, asked);
}

// One key frame: the cells cost about one pass over the clip, not a decode
// from frame 0 for each (some 33 times half the clip).
TEST_F(MovieFrameAsks, ALongGopMoviesCellsDecodeItOnce) {
    const std::string movie = LongGopMovie();
    ASSERT_FALSE(movie.empty());
    AddRow(movie, kLongGopFrames, true);
    const std::vector<int32_t> asked = CellFrames(kLongGopFrames);

    TimelineThumbnailWorker on_this_thread(playlist_, PlainHooks(playing_), nullptr);
    for (const int32_t frame : asked) on_this_thread.AskFrame(0, movie, frame, true);
    while (on_this_thread.RunOneAsk()) {}
    EXPECT_EQ(TakeAll(on_this_thread).size(), asked.size());
    EXPECT_LE(on_this_thread.AskedMovieFramesDecoded(), static_cast<uint64_t>(kLongGopFrames));

    // The thread of its own, the asks coming while it reads: it takes the
    // movie's later asks as they come.
    TimelineThumbnailWorker pool(playlist_, PlainHooks(playing_), nullptr);
    pool.Start(running_);
    for (const int32_t frame : asked) pool.AskFrame(0, movie, frame, true);
    std::vector<int32_t> made;
    for (auto until = std::chrono::steady_clock::now() + 60s;
         made.size() < asked.size() && std::chrono::steady_clock::now() < until;) {
        if (std::optional<StripPicture> picture = pool.TakePicture()) made.push_back(picture->frame);
        else
            std::this_thread::sleep_for(2ms);
    }
    pool.Stop();
    EXPECT_EQ(made, asked);
    EXPECT_LE(pool.AskedMovieFramesDecoded(), static_cast<uint64_t>(kLongGopFrames));
}

// The grade of the first cell is held back (the colour unsettled) until the
// row is dropped or the pool stops; the pass then ends there, reading none of
// the later cells.
TEST_F(MovieFrameAsks, ADroppedRowOrAStopEndsThePass) {
    const std::string movie = LongGopMovie();
    ASSERT_FALSE(movie.empty());
    const std::vector<int32_t> asked = CellFrames(kLongGopFrames);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "row dropped");
        playlist_.clear();
        AddRow(movie, kLongGopFrames, true);
        std::mutex mutex;
        std::condition_variable held;
        int tries = 0;
        RowThumbnailHooks hooks = PlainHooks(playing_);
        hooks.grade = [&](std::vector<float>, int32_t&, int32_t&, const PlaylistItem&, bool, std::vector<uint8_t>&) {
            std::lock_guard lock(mutex);
            ++tries;
            held.notify_all();
            return false;
        };
        TimelineThumbnailWorker strips(playlist_, hooks, nullptr);
        strips.Start(running_);
        for (const int32_t frame : asked) strips.AskFrame(0, movie, frame, true);
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(held.wait_for(lock, 60s, [&tries] { return tries > 0; }));
        }
        const uint64_t decoded_at_first = strips.AskedMovieFramesDecoded();
        if (stop) {
            strips.Stop();
        } else {
            playlist_.erase(0);
            // Every ask is taken (dropped unread) once the pass is over.
            for (auto until = std::chrono::steady_clock::now() + 60s;
                 strips.AskedMovieFramesDecoded() == decoded_at_first && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(2ms);
            strips.Stop();
        }
        EXPECT_TRUE(TakeAll(strips).empty());
        EXPECT_LE(strips.AskedMovieFramesDecoded(), static_cast<uint64_t>(asked[1] + 1))
            << "no cell after the first was decoded";
    }
}

}  // namespace
