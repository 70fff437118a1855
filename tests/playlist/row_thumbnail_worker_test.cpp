// The row-card worker against real files: movies and EXR pictures made by
// ffmpeg and oiiotool, a FIFO that must never be opened, a RAM cache frame,
// and the bounded request list.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "playlist/thumbnail_grade.h"
#include "tests/playlist/plain_thumbnail_hooks.h"
#include "tests/playlist/thumbnail_by_number.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

// Two seconds at 24 frames a second make 48 frames, the length the tests give to AddRow and to
// MovieStripFrames for this file. A change of rate or duration here has to be made there too.
std::string RedMovie() {
    return testsupport::SharedSample(
        "thumb_red_320x180.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=24:duration=2", "-c:v",
                                   "libx264", "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
}

// A three-frame EXR sequence whose middle frame alone is green.
std::filesystem::path GreenMiddleSequence(const std::filesystem::path& dir) {
    // Colours are red, green, blue, so frame 1 is blue, 2 green and 3 red. With no two alike, a
    // card taken from the wrong file shows it in its centre pixel.
    const std::vector<std::pair<int, std::string>> frames = {{1, "0,0,1"}, {2, "0,1,0"}, {3, "1,0,0"}};
    for (const auto& [number, colour] : frames) {
        // The three zeros are fixed text, so names keep four digits for numbers 1 to 9 and no
        // further.
        const std::string name = (dir / ("shot.000" + std::to_string(number) + ".exr")).string();
        // EXPECT rather than ASSERT, because a function that returns a value cannot hold an
        // ASSERT. A failed oiiotool run is recorded and the test goes on without that file.
        EXPECT_EQ(testsupport::RunProgram(
                      {"oiiotool", "--pattern", "constant:color=" + colour, "200x100", "3", "-d", "half", "-o", name}),
                  0);
    }
    // A sequence row goes by the path of its first file, so the middle picture has to be found
    // from that name and the row's frame count.
    return dir / "shot.0001.exr";
}

// Reads the first three of the four bytes per pixel. For a 160 x 80 card the centre is row 40,
// column 80, so the index is (40 x 160 + 80) x 4 = 25920. A one-line card gives row 0. The card
// must hold a picture, as nothing here checks for an empty one.
std::array<int, 3> CentreOf(const ThumbnailResult& card) {
    const size_t at = (static_cast<size_t>(card.height / 2) * card.width + card.width / 2) * 4;
    return {card.pixels[at], card.pixels[at + 1], card.pixels[at + 2]};
}

// Tests build their workers as locals in the test body, so the workers are destroyed before the
// playlist, flags and directory held here.
class RowThumbnailWorkerTest : public ::testing::Test {
protected:
    // Rows are numbered from 0 in the order they are added, and requests name a row by that
    // number.
    void AddRow(const std::string& path, int32_t frames, bool movie) {
        AppendSettledRow(playlist_, path, frames, movie);
    }

    // Serves requests on this thread until a card comes or nothing is left.
    std::optional<ThumbnailResult> ServeUntilCard(RowThumbnailWorker& worker) {
        // ServeOne returns true for a request that was handled without yielding a card, so the
        // queue is asked after each one. The first card ends the loop and leaves later requests
        // waiting.
        while (worker.ServeOne()) {
            if (auto card = worker.TakeResult()) return card;
        }
        // Reached when no request is left. The result is empty if none of them made a card, which
        // callers check before they read it.
        return worker.TakeResult();
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    // Atomic because a started worker has threads of its own. Tests also change this flag after
    // the hooks were built from it.
    std::atomic<bool> playing_{false};
    // Stays true throughout these tests, so started threads are ended by Stop and not by this
    // flag.
    std::atomic<bool> running_{true};
};

TEST_F(RowThumbnailWorkerTest, MovieAndSequenceRowsGetTheirMiddlePictureGradedAndKept) {
    const std::string movie = RedMovie();
    ASSERT_FALSE(movie.empty());
    const std::filesystem::path sequence = GreenMiddleSequence(dir_.Path());
    AddRow(movie, 48, true);
    AddRow(sequence.string(), 3, false);
    // There is no RAM cache here, so both cards have to come from the files.
    RowThumbnailWorker worker(playlist_, nullptr, PlainHooks(playing_));

    worker.Push({movie, 0});
    const std::optional<ThumbnailResult> movie_card = ServeUntilCard(worker);
    ASSERT_TRUE(movie_card.has_value());
    EXPECT_EQ(movie_card->row, 0);
    EXPECT_EQ(movie_card->width, 160);
    EXPECT_NEAR(movie_card->height, 90, 2);  // the proxy size the decoder rounds to
    const std::array<int, 3> red = CentreOf(*movie_card);
    // The movie went through lossy 4:2:0 compression, so its red is checked against bounds and not
    // for an exact 255, 0, 0.
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 60);
    // The kept copy has a height field of its own and four values per pixel: at 160 x 90 that is
    // 57600 elements.
    EXPECT_EQ(movie_card->kept_pixels.size(), 160u * static_cast<size_t>(movie_card->kept_height) * 4u);

    worker.Push({sequence.string(), 1});
    const std::optional<ThumbnailResult> sequence_card = ServeUntilCard(worker);
    ASSERT_TRUE(sequence_card.has_value());
    EXPECT_EQ(sequence_card->height, 80);  // 200 x 100 -> 160 x 80
    const std::array<int, 3> green = CentreOf(*sequence_card);
    EXPECT_LT(green[0], 30);
    EXPECT_GT(green[1], 200);  // the middle file, not the first
    EXPECT_LT(green[2], 30);
}

// Forty seconds with one key frame, at the start, and each frame's number
// burnt in: the middle frame lies far past the key frame, beyond what a
// seek decodes before it settles on an earlier frame.
constexpr int32_t kOneKeyFrames = 960;
// The -g value exceeds the film's 40 x 24 = 960 frames and scene-cut detection is off, so x264 has
// no cause to place a second key frame. The burnt-in number makes neighbouring frames differ.
std::string OneKeyFrameMovie() {
    return testsupport::SharedSample(
        "thumb_one_key_numbered.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=24", "-t", "40", "-vf",
                                   "drawtext=text=%{frame_num}:fontsize=96:fontcolor=white:x=40:y=40", "-c:v",
                                   "libx264", "-g", "100000", "-sc_threshold", "0", "-pix_fmt", "yuv420p",
                                   testsupport::kSampleOut}));
}

// The card of a row whose length is known, and of one whose length is not
// (the middle then comes from the file), is exactly the middle frame.
TEST_F(RowThumbnailWorkerTest, AMovieCardFarPastItsKeyFrameIsExactlyTheMiddleFrame) {
    const std::string movie = OneKeyFrameMovie();
    ASSERT_FALSE(movie.empty());
    constexpr int32_t kMiddle = kOneKeyFrames / 2;
    {
        // The probe checks the fixture itself and is closed at the end of this block, before any
        // card is made.
        FFmpegDecoder probe;
        ASSERT_TRUE(probe.Open(movie, 1, kMovieThumbnailScale, false));
        ASSERT_EQ(probe.frameCount, kOneKeyFrames);
        probe.BuildKeyframeIndex();
        // With the one key frame at 0 and the middle at 480 the distance is 480. A fixture encoded
        // with more key frames fails here, where otherwise the test would pass without trying the
        // long decode.
        ASSERT_GT(kMiddle - probe.KeyframeAtOrBefore(kMiddle), 400) << "the fixture's middle is far past its key";
    }
    // The reference picture is fetched by frame number, apart from the row worker whose choice of
    // frame is being tested.
    const FloatThumbnail middle = ReadThumbnailByNumber(movie, kMiddle);
    ASSERT_FALSE(middle.empty());
    // If neighbouring frames were identical, a card that is one frame off would still match the
    // reference.
    ASSERT_FALSE(middle.rgba == ReadThumbnailByNumber(movie, kMiddle - 1).rgba) << "the frames differ from each other";
    struct Case {
        const char* what;
        int32_t row_frames;
    };
    // A row length of 0 stands for unknown. Both cases must arrive at frame 480.
    for (const Case& c : {Case{"the row's length known", kOneKeyFrames}, Case{"the row's length unknown", 0}}) {
        SCOPED_TRACE(c.what);
        // Emptied so that the row added next is row 0 again, the row the request names.
        playlist_.clear();
        AddRow(movie, c.row_frames, true);
        RowThumbnailWorker worker(playlist_, nullptr, PlainHooks(playing_));
        worker.Push({movie, 0});
        const std::optional<ThumbnailResult> card = ServeUntilCard(worker);
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->kept_width, middle.width);
        EXPECT_EQ(card->kept_height, middle.height);
        // The values are compared for exact equality, with no tolerance, so even the frame next to
        // the middle one fails.
        EXPECT_TRUE(card->kept_pixels == middle.rgba) << "the card shows another frame than " << kMiddle;
    }
}

// Opening a pipe for reading blocks until a writer comes, and here none ever does. A worker that
// opened one would hang, and the movie queued behind it would get no card.
TEST_F(RowThumbnailWorkerTest, AFifoOrADeviceIsRefusedWithoutBeingOpened) {
    const std::filesystem::path fifo = dir_.Path() / "trap.mov";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A second pipe with a picture's name, so that the sequence side has to refuse it as well as
    // the movie side.
    const std::filesystem::path picture_fifo = dir_.Path() / "trap.0001.exr";
    ASSERT_EQ(::mkfifo(picture_fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsThumbnailSourcePath(fifo.string()));
    EXPECT_FALSE(IsThumbnailSourcePath("/dev/zero"));
    // A directory passes the check: being something other than a regular file is not in itself a
    // reason to refuse.
    EXPECT_TRUE(IsThumbnailSourcePath(dir_.Path().string()));

    RowThumbnailWorker worker(playlist_, nullptr, PlainHooks(playing_));
    worker.Start(running_);
    for (const std::string& path :
         {fifo.string(), picture_fifo.string(), std::string("/dev/zero"), std::string("/dev/urandom.mp4")})
        worker.Push({path, -1});
    const std::string movie = RedMovie();
    // The playlist is empty and -5 names no row in it. The card is made from the path alone and
    // still carries the row number it was asked with.
    worker.Push({movie, -5});
    // The hostile entries are passed over: the movie's card still comes.
    std::optional<ThumbnailResult> card;
    // Polls for up to 20 seconds on the steady clock, which a change of the system time does not
    // move. The loop ends as soon as a card arrives.
    for (auto until = std::chrono::steady_clock::now() + 20s; !card && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
        card = worker.TakeResult();
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->row, -5);
    EXPECT_EQ(card->path, movie);
    worker.Stop();
}

TEST_F(RowThumbnailWorkerTest, WhilePlayingOnlyTheCacheServesAndTheRestWaitsOncePerRow) {
    const std::string movie = RedMovie();
    AddRow(movie, 48, true);
    playing_ = true;
    RowThumbnailWorker worker(playlist_, nullptr, PlainHooks(playing_));
    worker.Push({movie, 0});
    // True with no card: the request was taken from the list, but its file may not be read at once
    // during playback, so it is held back.
    EXPECT_TRUE(worker.ServeOne());
    worker.Push({movie, 0});
    EXPECT_TRUE(worker.ServeOne());
    // Two requests for row 0 have been handled by now and neither has produced a card.
    EXPECT_FALSE(worker.TakeResult().has_value());

    // The waiting request is read in its turn, a pace the playback can bear.
    std::optional<ThumbnailResult> card;
    for (auto until = std::chrono::steady_clock::now() + 30s; !card && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
        // The return value is ignored because false can simply mean that the waiting request's
        // turn has not come yet.
        worker.ServeOne();
        card = worker.TakeResult();
    }
    ASSERT_TRUE(card.has_value());
    // Stopped, the worker would serve any request still held back at once.
    playing_ = false;
    EXPECT_FALSE(worker.ServeOne()) << "the same row waited once";
}

TEST_F(RowThumbnailWorkerTest, ACachedMiddleFrameIsUsedWithoutTheFile) {
    // This file is never created, so a card can come from nowhere but the cache.
    const std::string gone = (dir_.Path() / "gone.0001.exr").string();
    AddRow(gone, 10, false);
    RAMCache cache(64ull << 20, nullptr);
    FrameDataPtr frame = MakeFrameData();
    // The middle of 10 frames is 10 / 2 = 5. A frame cached under another number would not be
    // found as this row's middle.
    frame->id = FrameID(gone, 5, 0);
    frame->width = 4000;
    frame->height = 10;
    frame->gl_type = kGlFloat;
    frame->has_alpha = true;
    std::vector<float> pixels(4000 * 10 * 4, 0.0f);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 2] = pixels[i + 3] = 1.0f;  // blue
    // Copies the floats as raw bytes: 4000 x 10 x 4 values of 4 bytes are 640000 bytes, well
    // within the 64 MiB cache. The type set in gl_type says how to read them back.
    frame->pixels = std::make_shared<std::vector<uint8_t>>(reinterpret_cast<uint8_t*>(pixels.data()),
                                                           reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()));
    frame->byte_size = static_cast<int64_t>(frame->pixels->size());
    // The frame is marked ready and filled before it goes into the cache, so that it stands there
    // as a finished picture.
    frame->state = kFrameStateReady;
    frame->filled = true;
    cache.Put(FrameID(gone, 5, 0), frame);

    playing_ = true;  // no file may be read, and none needs to be
    RowThumbnailWorker worker(playlist_, &cache, PlainHooks(playing_));
    worker.Push({gone, 0});
    const std::optional<ThumbnailResult> card = ServeUntilCard(worker);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->width, 160);
    EXPECT_EQ(card->height, 1);  // 10 / 4000 x 160 rounds down to 0, raised to 1
    EXPECT_EQ(CentreOf(*card), (std::array<int, 3>{0, 0, 255}));
}

// The final order proves that a replacement keeps its place. Had a2.mov moved to the end, the list
// would have run b, a2, c, and adding d would have pushed out b.mov and not row 0.
TEST(ThumbnailRequestList, KeepsTheNewestRequestPerRowAndDropsTheOldestBeyondItsBound) {
    ThumbnailRequestList list(3);
    list.Put({"a.mov", 0});
    list.Put({"b.mov", 1});
    list.Put({"a2.mov", 0});  // replaces row 0 in its place
    EXPECT_EQ(list.size(), 2u);
    list.Put({"c.mov", 2});
    list.Put({"d.mov", 3});  // row 0, the oldest, goes
    ASSERT_EQ(list.size(), 3u);
    std::vector<std::string> order;
    while (auto request = list.Take()) order.push_back(request->path);
    EXPECT_EQ(order, (std::vector<std::string>{"b.mov", "c.mov", "d.mov"}));
}

// The worker is never started, so nothing drains the list while it fills and ServeOne runs on this
// thread afterwards. All 100000 rows differ, so no request replaces another and the bound alone
// holds the number down.
TEST(ThumbnailRequestList, AFloodOfRequestsForManyRowsStaysBounded) {
    PlaylistManager playlist;
    RowThumbnailWorker worker(playlist, nullptr, RowThumbnailHooks{});
    for (int32_t row = 0; row < 100000; ++row) worker.Push({"/nowhere/clip.mov", row});
    size_t served = 0;
    while (worker.ServeOne()) ++served;
    // ServeOne counts a request as served even though its path leads to no picture, so the count
    // equals the number of requests kept.
    EXPECT_EQ(served, RowThumbnailWorker::kRequestLimit);
}

TEST(ThumbnailGrade, HoldsBackUnsettledColourRefusesWrongSizesAndWidensByThePixelAspect) {
    PlaylistItem item = PlaylistItemForPath("/clips/a.mov");
    std::vector<uint8_t> out;
    int32_t width = 160, height = 90;
    ThumbnailColourState unsettled;
    // The size is right here, so the refusal comes from the colour state alone.
    EXPECT_FALSE(
        GradeThumbnailPixels(std::vector<float>(160 * 90 * 4, 0.5f), width, height, unsettled, item, nullptr, out));
    ThumbnailColourState ready;
    ready.ready = true;
    // 160 x 90 x 4 is 57600, so this buffer is one value short.
    EXPECT_FALSE(GradeThumbnailPixels(std::vector<float>(57599, 0.5f), width, height, ready, item, nullptr, out));
    EXPECT_TRUE(out.empty());

    // Index 2 selects the 1.33 pixel aspect. Width is passed by reference and comes back widened,
    // while the height stays.
    item.par_idx = 2;
    ASSERT_TRUE(GradeThumbnailPixels(std::vector<float>(160 * 90 * 4, 0.5f), width, height, ready, item, nullptr, out));
    EXPECT_EQ(width, 213);  // roundf(160 x 1.33)
    EXPECT_EQ(height, 90);
    EXPECT_EQ(out.size(), 213u * 90u * 4u);

    item.par_idx = 5;
    item.custom_par = 0.001f;  // would round to no width: kept as it was
    // Set back because the call before left 213 here, and a 160 x 90 buffer would then be refused
    // for its size. With the custom aspect, 160 x 0.001 = 0.16 would round to 0.
    width = 160;
    ASSERT_TRUE(GradeThumbnailPixels(std::vector<float>(160 * 90 * 4, 0.5f), width, height, ready, item, nullptr, out));
    EXPECT_EQ(width, 160);
}

TEST(ThumbnailGrade, FlipsMirrorThePicture) {
    PlaylistItem item = PlaylistItemForPath("/clips/a.mov");
    item.flip_h = true;
    // Two pixels of four values: indices 0 to 3 are the left one, 4 to 7 the right, with alpha at
    // 3 and 7.
    std::vector<float> pixels(2 * 1 * 4, 0.0f);
    pixels[0] = pixels[3] = 1.0f;  // left red, right black
    pixels[7] = 1.0f;
    ThumbnailColourState ready;
    ready.ready = true;
    int32_t width = 2, height = 1;
    std::vector<uint8_t> out;
    ASSERT_TRUE(GradeThumbnailPixels(pixels, width, height, ready, item, nullptr, out));
    // After the flip the left pixel has no red and the right one, whose red is byte 4, holds it.
    EXPECT_EQ(out[0], 0);
    EXPECT_GT(out[4], 200);
}

// A row's CDL reaches its small pictures, through the table-based CDL, within
// a code of the exact one; a CDL that changes nothing leaves them as they were.
TEST(ThumbnailGrade, TheRowsCdlIsAppliedWhenItChangesThePicture) {
    PlaylistItem item = PlaylistItemForPath("/clips/a.mov");
    ThumbnailColourState ready;
    ready.ready = true;
    const std::vector<float> grey = {0.5f, 0.5f, 0.5f, 1.0f};
    // Width and height are local to each call because the grading may change them, and one call
    // must not affect the next.
    const auto graded = [&](const PlaylistItem& row) {
        int32_t width = 1, height = 1;
        std::vector<uint8_t> out;
        EXPECT_TRUE(GradeThumbnailPixels(grey, width, height, ready, row, nullptr, out));
        return out;
    };
    // Taken before the CDL is edited, as the baseline for the warm picture and for both no-change
    // cases below.
    const std::vector<uint8_t> plain = graded(item);
    item.cdl.Edit().present = true;
    // The slopes raise red and lower blue from the same grey, and a saturation of 0.8 draws them
    // only partly back together. Red must therefore end above the plain picture and blue below it.
    item.cdl.Edit().values.slope = {1.3, 1.0, 0.7};
    item.cdl.Edit().values.saturation = 0.8;
    const std::vector<uint8_t> warm = graded(item);
    ASSERT_EQ(warm.size(), 4u);
    EXPECT_GT(warm[0], plain[0] + 10);
    EXPECT_LT(warm[2], plain[2] - 10);

    // The exact CDL is worked out with the same grade, so any difference comes from the table. One
    // code of rounding is allowed per colour channel, and alpha is not compared.
    ThumbnailColour exact;
    exact.grade = ready.grade;
    exact.cdl = item.cdl->values;
    const std::vector<uint8_t> want = ApplyThumbnailColour(grey, 1, 1, exact);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(warm[c], want[c], 1) << "channel " << c;

    // Two ways to change nothing: neutral values with the CDL still on, and strong values with it
    // switched off. Both must match the plain picture byte for byte.
    for (const bool identity : {true, false}) {
        PlaylistItem none = item;
        if (identity) none.cdl.Edit().values = CdlValues{};
        else
            none.cdl.Edit().on = false;
        EXPECT_EQ(graded(none), plain) << (identity ? "identity" : "off");
    }
}

}  // namespace

namespace {

TEST(StripFrames, MoviesGetAboutAHundredPicturesAndTheirLastSequencesEvery200th) {
    EXPECT_EQ(MovieStripFrames(0), std::vector<int32_t>{});
    EXPECT_EQ(MovieStripFrames(1), std::vector<int32_t>{0});
    EXPECT_EQ(MovieStripFrames(2), (std::vector<int32_t>{0, 1}));
    // Short movies step by 3. Frame 9 is both on the step and the last of 10, so it appears once,
    // while 12 frames need 11 added after 9.
    EXPECT_EQ(MovieStripFrames(10), (std::vector<int32_t>{0, 3, 6, 9}));
    EXPECT_EQ(MovieStripFrames(12), (std::vector<int32_t>{0, 3, 6, 9, 11}));
    const std::vector<int32_t> long_movie = MovieStripFrames(1000);
    // 1000 frames step by 10, so the regular pictures end at 990 and the last frame, 999, follows
    // at a shorter distance.
    EXPECT_EQ(long_movie[1], 10);
    EXPECT_EQ(long_movie[long_movie.size() - 2], 990);
    EXPECT_EQ(long_movie.back(), 999);
    EXPECT_EQ(MovieStripFrames(400)[1], 4);
    // 1000 / 200 gives a step of 5. The size is exactly 200, so a sequence gets no extra picture
    // for its last frame, unlike a movie.
    EXPECT_EQ(SequenceStripFrames(1000).size(), 200u);
    EXPECT_EQ(SequenceStripFrames(1000)[1], 5);
    EXPECT_EQ(SequenceStripFrames(3), (std::vector<int32_t>{0, 1, 2}));
}

// Adds nothing to the fixture. It gives the strip tests a suite name of their own.
class StripPreGeneratorTest : public RowThumbnailWorkerTest {};

TEST_F(StripPreGeneratorTest, EachRowIsMadeOnceAndAnUnreadableOneIsGivenUpNotRetried) {
    const std::filesystem::path sequence = GreenMiddleSequence(dir_.Path());
    const std::filesystem::path fifo = dir_.Path() / "live.mov";
    // RunOneJob is called on this thread, so opening the pipe would hang the test itself.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    AddRow(fifo.string(), 100, true);
    AddRow(sequence.string(), 3, false);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));

    ASSERT_TRUE(strips.QueueNextRow());
    // Queueing marks a row as in hand, which is why the second call moves on to the sequence
    // before any job has run.
    ASSERT_TRUE(strips.QueueNextRow());
    EXPECT_FALSE(strips.QueueNextRow());  // both rows are in hand
    EXPECT_TRUE(strips.RunOneJob());      // the pipe: given up without being opened
    EXPECT_TRUE(strips.RunOneJob());
    EXPECT_FALSE(strips.RunOneJob());     // nothing left in hand
    EXPECT_FALSE(strips.QueueNextRow());  // neither is made again

    std::vector<int32_t> frames;
    // All pictures come from row 1, since the pipe in row 0 yields none.
    while (std::optional<StripPicture> picture = strips.TakePicture()) {
        EXPECT_EQ(picture->row, 1);
        EXPECT_EQ(picture->width, 160);
        EXPECT_EQ(picture->pixels.size(), static_cast<size_t>(picture->width * picture->height * 4));
        frames.push_back(picture->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(StripPreGeneratorTest, AJobWhoseRowNowShowsAnotherClipStopsAndIsMadeAgainLater) {
    const std::filesystem::path sequence = GreenMiddleSequence(dir_.Path());
    AddRow(sequence.string(), 3, false);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    ASSERT_TRUE(strips.QueueNextRow());
    {
        // The row is changed under the playlist's row mutex, and path and type change together, so
        // a reader that holds the lock never sees one without the other.
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(0).path = (dir_.Path() / "other.mov").string();
        playlist_.at(0).is_video = true;
    }
    // True says that a job was taken, not that it made pictures. The job was queued for the old
    // path and finds another in its row.
    EXPECT_TRUE(strips.RunOneJob());
    EXPECT_FALSE(strips.TakePicture().has_value());
    EXPECT_TRUE(strips.QueueNextRow());  // the row's new clip gets its own strip
}

TEST_F(StripPreGeneratorTest, APictureWhoseColourIsNotReadyIsGradedAgainNotDropped) {
    const std::filesystem::path sequence = GreenMiddleSequence(dir_.Path());
    AddRow(sequence.string(), 3, false);
    RowThumbnailHooks hooks = PlainHooks(playing_);
    std::vector<std::chrono::steady_clock::time_point> tries;
    // Copied before the hook is replaced. The new hook calls this copy, as calling hooks.grade
    // from inside would call itself.
    const auto plain = hooks.grade;
    // The colour settles on the third try of the first picture.
    hooks.grade = [&](std::vector<float> pixels, int32_t& w, int32_t& h, const PlaylistItem& item, bool of_row,
                      std::vector<uint8_t>& out) {
        // The strips are never started, so grading runs on this thread and the list of times needs
        // no lock.
        tries.push_back(std::chrono::steady_clock::now());
        // Tries 1 and 2 return false before the plain grade is reached. From the third on it runs,
        // so the first picture settles there and the other two pass at once.
        return tries.size() >= 3 && plain(std::move(pixels), w, h, item, of_row, out);
    };
    StripPreGenerator strips(playlist_, hooks);
    ASSERT_TRUE(strips.QueueNextRow());
    EXPECT_TRUE(strips.RunOneJob());
    EXPECT_FALSE(strips.QueueNextRow()) << "the strip is made";
    std::vector<int32_t> frames;
    while (std::optional<StripPicture> picture = strips.TakePicture()) frames.push_back(picture->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2})) << "the held-back picture is filed, not lost";
    // The times are read by index below, so the test has to end here if there are fewer than
    // three.
    ASSERT_GE(tries.size(), 3u);
    EXPECT_GE(tries[1] - tries[0], 39ms) << "a held-back grade waits before its next try";
    EXPECT_GE(tries[2] - tries[1], 39ms);
}

TEST_F(StripPreGeneratorTest, AnAskedFrameIsReadAloneApartFromTheStrips) {
    const std::filesystem::path sequence = GreenMiddleSequence(dir_.Path());
    AddRow(sequence.string(), 3, false);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    // Asks have a worker and a picture queue of their own, so a queued strip and an asked frame do
    // not mix.
    TimelineThumbnailWorker asks(playlist_, PlainHooks(playing_), nullptr);
    ASSERT_TRUE(strips.QueueNextRow());
    asks.AskFrame(0, sequence.string(), 1, false);
    asks.AskFrame(0, (dir_.Path() / "gone.exr").string(), 1, false);  // no longer the row's clip
    // Asks are served in the order they were made: this one yields frame 1, and the next, for a
    // path row 0 does not show, yields nothing though it also returns true.
    EXPECT_TRUE(asks.RunOneAsk());
    std::optional<StripPicture> picture = asks.TakePicture();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->row, 0);
    EXPECT_EQ(picture->frame, 1);
    EXPECT_FALSE(asks.TakePicture().has_value()) << "one frame, not the strip";
    EXPECT_TRUE(asks.RunOneAsk());
    EXPECT_FALSE(asks.TakePicture().has_value()) << "a frame of a clip the row no longer shows is dropped";
    EXPECT_FALSE(asks.RunOneAsk());
    EXPECT_FALSE(strips.TakePicture().has_value()) << "the strip is not made by the asks";
    EXPECT_TRUE(strips.RunOneJob());
    std::vector<int32_t> frames;
    while (std::optional<StripPicture> strip = strips.TakePicture()) frames.push_back(strip->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(StripPreGeneratorTest, TheThreadsStartAndStop) {
    const std::string movie = RedMovie();
    AddRow(movie, 48, true);
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    strips.Start(running_);
    std::optional<StripPicture> picture;
    for (auto until = std::chrono::steady_clock::now() + 20s; !picture && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
        picture = strips.TakePicture();
    ASSERT_TRUE(picture.has_value());
    // Pictures are handed out in the order they were filed, and a strip begins at frame 0.
    EXPECT_EQ(picture->frame, 0);
    // Stop wakes the scheduler's wait between rounds and a worker's pause;
    // the case ends only once every thread has.
    strips.Stop();
}

// A stop ends each strip after the picture in hand: every worker is held as
// its first picture is graded, the stop is asked while they are held (its
// scheduler gone shows it), and once they are let go no further picture of
// the two 48-frame strips is graded.
TEST_F(StripPreGeneratorTest, AStopGradesNoPictureBeyondTheOnesInHand) {
    const std::string movie = RedMovie();
    AddRow(movie, 48, true);
    AddRow(movie, 48, true);
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool open = false;
    std::atomic<int> graded{0};
    RowThumbnailHooks hooks = PlainHooks(playing_);
    // The capture copies the plain hook before the assignment replaces it, so the call at the end
    // reaches the original and not this function again.
    hooks.grade = [&gate_mutex, &gate, &open, &graded, plain = hooks.grade](std::vector<float> pixels, int32_t& width,
                                                                            int32_t& height, const PlaylistItem& item,
                                                                            bool of_row, std::vector<uint8_t>& out) {
        // Counted before the wait, so a picture held at the gate is already in the total when the
        // stop is asked.
        graded.fetch_add(1);
        {
            // The lock covers the wait alone. The grading after it runs unlocked, so workers do
            // not queue behind one another.
            std::unique_lock lock(gate_mutex);
            gate.wait(lock, [&open] { return open; });
        }
        return plain(std::move(pixels), width, height, item, of_row, out);
    };
    StripPreGenerator strips(playlist_, hooks);
    strips.Start(running_);
    const auto eventually = [](const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + 60s; !done(); std::this_thread::sleep_for(1ms))
            if (std::chrono::steady_clock::now() > until) return false;
        return true;
    };
    // At least one worker must be at the gate before the stop is asked, or the stop could come
    // before any work began.
    ASSERT_TRUE(eventually([&graded] { return graded.load() >= 1; }));

    // Stop gets its own thread because this one opens the gate further down. Called here, a Stop
    // that waits for the held workers would never return.
    std::thread stopper([&strips] { strips.Stop(); });
    ASSERT_TRUE(eventually([] { return ThreadIdsNamed("qj-pregen").empty(); }));
    // Read while the gate is still shut, so no worker has yet got past the picture it holds.
    const int graded_at_stop = graded.load();
    {
        // Set under the mutex so that a worker cannot test the flag, miss the notification and
        // then sleep for good.
        std::lock_guard lock(gate_mutex);
        open = true;
    }
    gate.notify_all();
    stopper.join();

    // A worker may have been on its way to the gate when the count was read, so one more picture
    // per worker is allowed.
    EXPECT_LE(graded.load() - graded_at_stop, kStripWorkers) << "of " << 2 * MovieStripFrames(48).size();
}

}  // namespace

namespace {

// The row standing for B, graded to grey so its pictures show whose colours they took.
PlaylistItem GreyItemOf(const std::string& path) {
    PlaylistItem item = PlaylistItemForPath(path);
    item.grading.Edit().saturation = 0.0f;
    return item;
}

// Compares red with green at the centre pixel. Ungraded, the red movie has more than 200 against
// less than 60 there, so a difference below 8 means the colour was taken out, with room for
// rounding.
bool IsGrey(const StripPicture& picture) {
    const size_t at = (static_cast<size_t>(picture.height / 2) * picture.width + picture.width / 2) * 4;
    return std::abs(int(picture.pixels[at]) - int(picture.pixels[at + 1])) < 8;
}

TEST_F(StripPreGeneratorTest, TrackBsStripFollowsItsNewestClipAndStampsPathAndGeneration) {
    const std::string movie = RedMovie();
    StripPreGenerator strips(playlist_, PlainHooks(playing_));
    // Generations count up from 1 with each call, and the returned number is the one stamped on
    // that load's pictures.
    EXPECT_EQ(strips.MakeTrackBStrip("/clips/old.mov", PlaylistItem()), 1);
    EXPECT_EQ(strips.MakeTrackBStrip(movie, GreyItemOf(movie)), 2);  // the older clip's job is dropped unstarted
    ASSERT_TRUE(strips.RunOneJob());
    EXPECT_FALSE(strips.RunOneJob());
    int32_t pictures = 0;
    while (std::optional<StripPicture> picture = strips.TakeTrackBPicture()) {
        EXPECT_EQ(picture->path, movie);
        EXPECT_EQ(picture->generation, 2);
        EXPECT_TRUE(IsGrey(*picture)) << "graded with the row standing for B, not the red file's own colours";
        ++pictures;
    }
    EXPECT_EQ(pictures, static_cast<int32_t>(MovieStripFrames(48).size()));
    EXPECT_FALSE(strips.TakePicture().has_value());  // nothing reaches the rows' queue

    // A newer load while a job runs: the running job stops and files nothing more.
    strips.MakeTrackBStrip(movie, PlaylistItem());
    // The two threads may run in either order. Whether the job starts before or after the next
    // load, pictures of generation 3 must not come out, including any filed before that load
    // arrived.
    std::thread job([&] { strips.RunOneJob(); });
    strips.MakeTrackBStrip("", PlaylistItem());
    // Joined before the queue is emptied, so the job can file nothing after the check.
    job.join();
    while (std::optional<StripPicture> picture = strips.TakeTrackBPicture()) EXPECT_EQ(picture->generation, 4);

    // A single cell of B asked for carries the same row.
    strips.MakeTrackBStrip("", PlaylistItem());
    // The asking worker gets the current generation through this callback, so its cells can be
    // matched to the load the strips are on.
    TimelineThumbnailWorker asks(playlist_, PlainHooks(playing_), [&strips] { return strips.TrackBGeneration(); });
    asks.AskTrackBFrame(movie, 3, true, GreyItemOf(movie));
    ASSERT_TRUE(asks.RunOneAsk());
    std::optional<StripPicture> cell = asks.TakeTrackBPicture();
    ASSERT_TRUE(cell.has_value());
    EXPECT_TRUE(IsGrey(*cell));
}

}  // namespace
