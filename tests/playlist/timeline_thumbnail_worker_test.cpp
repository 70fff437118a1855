// A single frame a panel asks for is made on the timeline thumbnail thread,
// whatever the strip pre-generator's pool is busy with.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/row_walks_hold.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "tests/playlist/plain_thumbnail_hooks.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

// Holds what both kinds of worker are built on: the playlist, the folder its files lie in and the
// flags handed to hooks and workers. The tests create their workers as locals, so those are
// destroyed before these members.
class TimelineThumbnailThread : public ::testing::Test {
protected:
    // Three frames of a green picture in folder `name`; the row's path is the first.
    std::string AddSequenceRow(const std::string& name) {
        std::filesystem::create_directories(dir_ / name);
        // One digit is appended to a fixed "shot.000", which gives four-digit frame numbers for up
        // to nine files.
        for (int number = 1; number <= 3; ++number) {
            const std::string file = (dir_ / name / ("shot.000" + std::to_string(number) + ".exr")).string();
            // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be
            // used in a function that returns a string.
            EXPECT_TRUE(testsupport::CopySharedSample("green_32x16.exr",
                                                      {"oiiotool", "--pattern", "constant:color=0,1,0", "32x16", "3",
                                                       "-d", "half", "-o", testsupport::kSampleOut},
                                                      file));
        }
        const std::string first = (dir_ / name / "shot.0001.exr").string();
        AppendSettledRow(playlist_, first, 3, false);
        return first;
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> running_{true};
};

// Both of the pool's workers hold a strip whose grade waits: the row's
// scrubbed frame still comes, made on the thread of its own.
TEST_F(TimelineThumbnailThread, AnAskIsServedWhileThePoolIsBusyWithStrips) {
    // Two rows ahead of the asked one, so that each of the pool's two workers has a strip to hold.
    AddSequenceRow("strip_a");
    AddSequenceRow("strip_b");
    const std::string asked = AddSequenceRow("asked");
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::string served_by;
    RowThumbnailHooks hooks = PlainHooks(playing_);
    // Copied before the hook is replaced: the new hook ends by calling the plain one, and going
    // through hooks.grade would call itself.
    const auto plain = hooks.grade;
    hooks.grade = [&](std::vector<float> pixels, int32_t& w, int32_t& h, const PlaylistItem& item, bool of_row,
                      std::vector<uint8_t>& out) {
        // The mutex guards both the released flag and served_by. Waiting gives it up, so one
        // parked worker does not keep the others out, and it is unlocked before the real grading
        // so that pictures are not graded one at a time.
        std::unique_lock lock(mutex);
        if (item.path == asked) served_by = CurrentThreadName();
        else
            changed.wait(lock, [&] { return released; });
        lock.unlock();
        return plain(std::move(pixels), w, h, item, of_row, out);
    };
    StripPreGenerator strips(playlist_, hooks);
    strips.Start(running_);
    // The ask must not go out until every pool worker is taken, since a free one would leave the
    // test proving nothing. The deadline turns a pool that never fills into a failure instead of a
    // hang.
    for (auto until = std::chrono::steady_clock::now() + 60s;
         strips.SlotsInUse() < kStripWorkers && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(strips.SlotsInUse(), kStripWorkers) << "both workers hold a strip";

    // The callback refers to strips, which is declared first and therefore outlives this worker.
    TimelineThumbnailWorker asks(playlist_, hooks, [&strips] { return strips.TrackBGeneration(); });
    asks.Start(running_);
    asks.AskFrame(2, asked, 1, false);
    std::optional<StripPicture> picture;
    // Polls until a picture comes or 20 s pass; the workers in the pool stay parked the whole
    // time, so a picture can't be owed to them finishing.
    for (auto until = std::chrono::steady_clock::now() + 20s; !picture && std::chrono::steady_clock::now() < until;)
        if (!(picture = asks.TakePicture())) std::this_thread::sleep_for(2ms);
    {
        // Set under the mutex, so a worker that has just tested the flag but is not yet waiting
        // cannot miss the wake-up. This has to come before the stops, as a parked worker cannot
        // finish.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    asks.Stop();
    strips.Stop();
    // Checked only after the release and both stops, so a failure here leaves no worker parked in
    // the hook.
    ASSERT_TRUE(picture.has_value()) << "the ask waited behind the strips";
    EXPECT_EQ(picture->row, 2);
    EXPECT_EQ(picture->frame, 1);
    // Fifteen characters, the longest name Linux keeps for a thread.
    EXPECT_EQ(served_by, "qj-thumb-timeln");
}

// While the row on screen waits for its first picture, a panel's ask waits
// for it too (the processors go to that picture first); it is made once the
// picture is up.
TEST_F(TimelineThumbnailThread, AnAskWaitsWhileTheRowOnScreenWaitsForItsFirstPicture) {
    const std::string movie = testsupport::SharedSample(
        "asked_during_load.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24", "-frames:v", "24", "-c:v",
                                   "libx264", "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
    ASSERT_FALSE(movie.empty());
    AppendSettledRow(playlist_, movie, 24, true);
    TimelineThumbnailWorker asks(playlist_, PlainHooks(playing_), [] { return int64_t{0}; });
    // Set before the worker starts and before the ask, so there is no moment in which the picture
    // could be made unheld.
    HoldRowWalks(true, false);
    asks.Start(running_);
    asks.AskFrame(0, movie, 1, true);
    // Gives back an empty optional when the time runs out, which the first call below expects and
    // the second does not.
    const auto take = [&asks](std::chrono::milliseconds within) {
        std::optional<StripPicture> picture;
        for (auto until = std::chrono::steady_clock::now() + within;
             !picture && std::chrono::steady_clock::now() < until;)
            if (!(picture = asks.TakePicture())) std::this_thread::sleep_for(2ms);
        return picture;
    };
    // That nothing comes can only be shown by waiting a while. An EXPECT lets the test go on after
    // a failure, so the hold is still lifted.
    EXPECT_FALSE(take(300ms).has_value()) << "made before the row on screen showed its picture";
    HoldRowWalks(false, false);
    // The frame is not asked for again: its arrival shows that the held ask was kept, not dropped.
    const std::optional<StripPicture> picture = take(20s);
    asks.Stop();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->frame, 1);
}

}  // namespace
