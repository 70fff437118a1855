/*
 * Checks how kept thumbnail pixels are graded again after a grade changes, with the worker and the
 * per-frame pass tested apart. The worker tests queue jobs, run them by hand or on its threads,
 * and take the results back. The pass tests put lambdas in place of the worker and the texture
 * upload and pass the clock in as a number, so they need no threads. A generation counter ties the
 * two together: work that no longer matches its target's counter is dropped.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/contact_sheet/contact_sheet_quick_grade.h"
#include "app/media_panel/row_cards.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/thread_name.h"

namespace {

// Grades by writing the first float (x 100) into every byte, so a result
// tells which picture it came from.
bool MarkGrade(std::vector<float> pixels, int32_t& width, int32_t& height, const PlaylistItem&,
               std::vector<uint8_t>& out) {
    // front() needs at least one float, so a job without pixels has to be dropped before it gets
    // here. For 2x2 pixels at 0.5 the output is 16 bytes of 50.
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
               static_cast<uint8_t>(pixels.front() * 100.0f));
    return true;
}

ThumbnailRegradeJob Job(int32_t target, uint64_t generation, float value, size_t floats = 2 * 2 * 4) {
    ThumbnailRegradeJob job;
    job.target = target;
    job.generation = generation;
    job.kept_pixels.assign(floats, value);
    job.kept_width = 2;
    job.kept_height = 2;
    job.texture = 7;
    return job;
}

TEST(ThumbnailRegradeWorker, GradesCurrentJobsAndDropsStaleEmptyAndMisfitOnes) {
    ThumbnailGenerations generations;
    generations.Advance(kRegradeTrackB);  // B's counter is 1
    ThumbnailRegradeWorker worker(generations, MarkGrade);
    struct Case {
        const char* what;
        ThumbnailRegradeJob job;
        bool graded;
    };
    std::vector<Case> cases = {
        {"current", Job(kRegradeTrackB, 1, 0.5f), true},
        {"one generation behind", Job(kRegradeTrackB, 0, 0.5f), false},
        {"other target's counter", Job(kRegradeCurrentRow, 1, 0.5f), false},
        {"no pixels", Job(kRegradeTrackB, 1, 0.5f, 0), false},
        {"four floats short", Job(kRegradeTrackB, 1, 0.5f, 12), false},
    };
    // The worker is never started here, so RunOne works the queue on the test's own thread and the
    // outcome of a job can be read right after it.
    for (Case& c : cases) {
        const uint64_t graded = worker.Graded();
        worker.Queue(c.job);
        // RunOne reports that a job was taken from the queue, which holds for a dropped job too;
        // it is the empty queue that makes it return false.
        ASSERT_TRUE(worker.RunOne()) << c.what;
        EXPECT_EQ(worker.Graded() - graded, c.graded ? 1u : 0u) << c.what;
        const auto result = worker.TakeResult();
        ASSERT_EQ(result.has_value(), c.graded) << c.what;
        if (!result) continue;
        EXPECT_EQ(result->texture, 7u);
        EXPECT_EQ(result->generation, 1u);
        EXPECT_EQ(result->pixels, std::vector<uint8_t>(16, 50));
    }
    EXPECT_FALSE(worker.RunOne()) << "the queue is empty";
    EXPECT_EQ(worker.Dropped(), 4u);
}

namespace {

// Polls up to 500 times with 4 ms between tries and returns at the first result. An empty optional
// means that the time ran out, so callers check it before reading.
std::optional<ThumbnailRegradeResult> ResultWithin2s(ThumbnailRegradeWorker& worker) {
    std::optional<ThumbnailRegradeResult> result;
    for (int i = 0; i < 500 && !result; ++i) {
        result = worker.TakeResult();
        if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return result;
}

}  // namespace

TEST(ThumbnailRegradeWorker, ItsThreadGradesUntilStopped) {
    ThumbnailGenerations generations;
    ThumbnailRegradeWorker worker(generations, MarkGrade);
    std::atomic<bool> running{true};
    worker.Start(running);
    worker.Queue(Job(kRegradeCurrentRow, 0, 0.25f));
    const std::optional<ThumbnailRegradeResult> result = ResultWithin2s(worker);
    // Stopping comes before the ASSERT, because a failed ASSERT leaves the test at once and would
    // skip the call.
    worker.Stop();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->pixels.front(), 25);
}

TEST(ThumbnailRegradeWorker, IdleThreadsSleepUntilAJobComes) {
    ThumbnailGenerations generations;
    ThumbnailRegradeWorker worker(generations, MarkGrade);
    std::atomic<bool> running{true};
    worker.Start(running);
    // Gives the new threads time to start and settle, so their start-up wakes fall into the first
    // count and not into the measured half second.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long before = WakesOfThreadsNamed("qj-thumb-regrad");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long idle_wakes = WakesOfThreadsNamed("qj-thumb-regrad") - before;
    // A few looks at the run flag a thread; a poll of the empty queue makes
    // dozens, and every idle player keeps these threads.
    EXPECT_LE(idle_wakes, 4L * ThumbnailRegradeWorker::ThreadCount());
    // A bound on wakes alone would also pass for threads that never wake, so a job now has to come
    // back.
    worker.Queue(Job(kRegradeCurrentRow, 0, 0.25f));
    const std::optional<ThumbnailRegradeResult> result = ResultWithin2s(worker);
    worker.Stop();
    ASSERT_TRUE(result.has_value()) << "a job queued to idle threads is graded";
}

TEST(ThumbnailRegradeWorker, ItsThreadsShareAStripAndEachThumbnailComesBackOnce) {
    ThumbnailGenerations generations;
    const int threads = ThumbnailRegradeWorker::ThreadCount();
    std::atomic<int> in_grade{0}, most_at_once{0};
    // Each grade waits (bounded) for the other threads to be grading too, so
    // the widest overlap shows how many threads share the work.
    ThumbnailRegradeWorker worker(generations, [&](std::vector<float> pixels, int32_t& width, int32_t& height,
                                                   const PlaylistItem& item, std::vector<uint8_t>& out) {
        const int now = ++in_grade;
        int seen = most_at_once.load();
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop tries
        // again only while this count is still the larger one, and a bigger value from another
        // thread is not overwritten.
        while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {}
        // Waits at most 200 rounds of 1 ms, so too few threads lead to a failed check at the end
        // and not to a hang. Once the maximum has reached the thread count, later grades pass
        // straight through.
        for (int i = 0; i < 200 && most_at_once.load() < threads; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --in_grade;
        return MarkGrade(std::move(pixels), width, height, item, out);
    });
    constexpr int kJobs = 40;
    // The whole strip is queued before Start, so the threads find work waiting as they come up and
    // can overlap from the first jobs.
    for (int key = 0; key < kJobs; ++key) {
        ThumbnailRegradeJob job = Job(kRegradeCurrentRow, 0, 0.5f);
        job.key_first = key;
        worker.Queue(std::move(job));
    }
    std::atomic<bool> running{true};
    worker.Start(running);
    std::vector<int> returned(kJobs, 0);
    for (int polls = 0, back = 0; back < kJobs && polls < 2000; ++polls) {
        if (std::optional<ThumbnailRegradeResult> result = worker.TakeResult()) {
            ASSERT_GE(result->key_first, 0);
            ASSERT_LT(result->key_first, kJobs);
            ++returned[static_cast<size_t>(result->key_first)];
            ++back;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    worker.Stop();
    // Since the loop stops at 40 results, a thumbnail returned twice shows as a 2 beside a 0, or
    // as a leftover that the last TakeResult finds.
    EXPECT_EQ(returned, std::vector<int>(kJobs, 1));
    EXPECT_EQ(worker.Graded(), static_cast<uint64_t>(kJobs));
    EXPECT_GT(threads, 1) << "a strip graded on one thread misses its time on screen";
    EXPECT_EQ(most_at_once.load(), threads);
    EXPECT_FALSE(worker.TakeResult()) << "nothing graded after the stop";
}

// The watch holds the grade last seen, so the order of steps matters: the first call sets the
// baseline for the later ones.
TEST(TrackBGradeChanged, TheFirstGradeIsKeptAndOnlyARealChangeAsksForTheStrip) {
    RegradeSchedule schedule;
    TrackBGradeWatch watch;
    GradingParams grade;
    EXPECT_FALSE(TrackBGradeChanged(watch, grade, schedule)) << "the first call keeps a copy";
    EXPECT_FALSE(schedule.strip_requested);
    grade.mask = grade.mask + 1;
    EXPECT_FALSE(TrackBGradeChanged(watch, grade, schedule)) << "the mask alone is no change";
    grade.exposure = 1.0f;
    EXPECT_TRUE(TrackBGradeChanged(watch, grade, schedule));
    EXPECT_TRUE(schedule.strip_requested);
    schedule.strip_requested = false;
    EXPECT_FALSE(TrackBGradeChanged(watch, grade, schedule)) << "the copy was refreshed";
}

// Holds one row with kept pixels for its card and timeline pictures. The services record jobs and
// refills in vectors, so a test sees what the pass asked for and chooses which results come back
// and when.
class RegradePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlaylistItem row = PlaylistItemForPath("/shots/a.mov");
        row.thumb_texture = 11;
        row.thumb_pixels.assign(2 * 2 * 4, 0.1f);
        row.thumb_width = row.thumb_height = 2;
        Keep(row, 0, 5, 21, 0.2f);
        Keep(row, 0, 9, 0, 0.3f);  // kept, but no texture any more
        Keep(row, 1, 5, 22, 0.4f);
        playlist.AppendRowAsIs(row);
        services.queue = [this](ThumbnailRegradeJob job) {
            queued.push_back(std::move(job));
            return true;
        };
        services.take_result = [this]() -> std::optional<ThumbnailRegradeResult> {
            if (results.empty()) return std::nullopt;
            ThumbnailRegradeResult result = results.front();
            results.erase(results.begin());
            return result;
        };
        services.refill = [this](uint32_t texture, const ThumbnailPicture& picture) {
            refilled.push_back(texture);
            return picture.width > 0;
        };
    }

    // Texture 0 stands for no texture: pixels and size are kept, but timeline_textures gets no
    // entry for that layer and frame.
    static void Keep(PlaylistItem& row, int32_t layer, int32_t frame, uint32_t texture, float value) {
        row.kept_thumb_pixels[layer][frame].assign(2 * 2 * 4, value);
        row.kept_thumb_sizes[layer][frame] = {2, 2};
        if (texture != 0) row.timeline_textures[layer][frame] = texture;
    }

    ThumbnailRegradeResult ResultOf(const ThumbnailRegradeJob& job) {
        ThumbnailRegradeResult result = ThumbnailRegradeResultFor(job);
        result.width = result.height = 2;
        result.pixels.assign(16, 1);
        return result;
    }

    // Plays one frame of the pass at the given time in seconds. The facts point at grade_b itself,
    // so an edit between two calls is seen by the next one.
    void Run(double now, bool look_changed, bool track_b = false) {
        RegradeFrameFacts facts;
        facts.now = now;
        facts.shown_row = 0;
        facts.look_changed = look_changed;
        facts.track_b_shown = track_b;
        facts.track_b_grade = &grade_b;
        facts.track_b_path = "/shots/b.mov";
        RunThumbnailRegrades(loop, facts, playlist, strip, store, generations, services);
    }

    PlaylistManager playlist;
    TrackBTextures strip;
    ThumbnailStripStore store;
    ThumbnailGenerations generations;
    GradingParams grade_b;
    RegradeLoop loop;
    RegradeServices services;
    std::vector<ThumbnailRegradeJob> queued;
    std::vector<ThumbnailRegradeResult> results;
    std::vector<uint32_t> refilled;
};

TEST_F(RegradePassTest, ALookChangeQueuesTheCardAndEveryKeptTimelinePictureWithATexture) {
    Run(1.0, true);
    // Four pictures are kept, but frame 9 of layer 0 has no texture to refill, which leaves the
    // card, layer 0 frame 5 and layer 1 frame 5.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].texture, 11u) << "the card first";
    // Timeline jobs carry the layer and the frame in the two keys; a second key of -1 sets the
    // card's job apart from them.
    EXPECT_EQ(queued[0].key_second, -1);
    EXPECT_EQ(queued[1].texture, 21u);
    EXPECT_EQ(queued[1].key_first, 0);
    EXPECT_EQ(queued[1].key_second, 5);
    EXPECT_EQ(queued[2].texture, 22u);
    EXPECT_EQ(queued[2].key_first, 1);
    for (const ThumbnailRegradeJob& job : queued) {
        EXPECT_EQ(job.generation, generations.Value(kRegradeCurrentRow));
        EXPECT_EQ(job.row_index, 0);
        EXPECT_EQ(job.path, "/shots/a.mov");
    }
}

// The pass at 1.00 holds back 1.03 and 1.05, while 1.09 is 90 ms later and runs. A change that
// comes too early has to be remembered, or the pictures would stay at the grade before it.
TEST_F(RegradePassTest, PassesAreSpacedAndTheLastChangeIsNotLost) {
    Run(1.0, true);
    Run(1.03, true);  // within 80 ms: waits
    EXPECT_EQ(loop.tally.row_passes, 1u);
    Run(1.05, false);
    EXPECT_EQ(loop.tally.row_passes, 1u);
    Run(1.09, false);  // the change of 1.03 is still owed
    EXPECT_EQ(loop.tally.row_passes, 2u);
    Run(2.0, false);
    EXPECT_EQ(loop.tally.row_passes, 2u) << "nothing new changed";
}

TEST_F(RegradePassTest, ResultsLandOnlyInTheTexturesStillShowingTheirPicture) {
    Run(1.0, true);
    ASSERT_EQ(queued.size(), 3u);
    ThumbnailRegradeResult stale = ResultOf(queued[0]);
    stale.generation -= 1;
    ThumbnailRegradeResult moved = ResultOf(queued[2]);
    {
        std::lock_guard lock(playlist.RowMutex);
        playlist.at(0).timeline_textures[1][5] = 99;  // a newer picture took that frame
    }
    // The first two still match. The third fails on its generation, and the fourth was made for
    // texture 22 while its frame now shows 99.
    results = {ResultOf(queued[0]), ResultOf(queued[1]), stale, moved};
    Run(2.0, false);
    EXPECT_EQ(refilled, (std::vector<uint32_t>{11, 21}));
    EXPECT_EQ(loop.tally.uploaded, 2u);
    EXPECT_EQ(loop.tally.results_dropped, 2u);
}

TEST_F(RegradePassTest, TrackBsGradeChangeReGradesItsKeptStripWithBsGrade) {
    ASSERT_TRUE(StoreThumbnailStrip(store, "/shots/b.mov", 0, 3, std::vector<float>(2 * 2 * 4, 0.5f), 2));
    ASSERT_TRUE(StoreThumbnailStrip(store, "/shots/b.mov", 0, 4, std::vector<float>(2 * 2 * 4, 0.5f), 2));
    StoreStripTexture(strip, 0, 3, 31);  // frame 4 has no texture yet
    Run(1.0, false, true);
    EXPECT_TRUE(queued.empty()) << "B's first grade is only noted";
    grade_b.exposure = 2.0f;
    Run(1.2, false, true);
    // Frame 4 is in the store too, but without a strip texture there is nothing to refill, so only
    // frame 3 gives a job.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].target, kRegradeTrackB);
    EXPECT_EQ(queued[0].texture, 31u);
    EXPECT_EQ(queued[0].item.grading->exposure, 2.0f);
    EXPECT_EQ(loop.tally.track_b_grade_changes, 1u);

    // A result for a strip entry that another texture took since is dropped.
    ThumbnailRegradeResult result = ResultOf(queued[0]);
    results = {result};
    StoreStripTexture(strip, 0, 3, 32);
    Run(2.0, false, true);
    EXPECT_TRUE(refilled.empty());
    results = {result};
    // The same result is taken once its texture is back in the entry, which shows that the
    // mismatch of 31 and 32 caused the drop.
    StoreStripTexture(strip, 0, 3, 31);
    Run(2.5, false, true);
    EXPECT_EQ(refilled, (std::vector<uint32_t>{31}));
}

// Track B's strip pictures are made with the grade B has when they are asked
// for, exactly as a re-grade with that grade makes them: a picture asked for
// after B was graded needs no re-grade to show it.
TEST(RowCardWorkerHooks, TrackBsStripPictureTakesBsGradeAsTheRegradeWould) {
    const std::atomic<bool> playing{false};
    const RowThumbnailHooks hooks = RowCardWorkerHooks(playing);
    // The strip worker grades B's pictures as a path without a row, the re-grade worker as a row.
    const auto make = [&](const PlaylistItem& item, bool as_row) {
        int32_t width = 160, height = 90;
        std::vector<uint8_t> out;
        EXPECT_TRUE(hooks.grade(std::vector<float>(160 * 90 * 4, 0.25f), width, height, item, as_row, out));
        return out;
    };
    PlaylistItem b = PlaylistItemForPath("/shots/b.mov");
    b.input_space_resolved = true;
    const std::vector<uint8_t> neutral = make(b, false);
    b.grading.Edit().exposure = 1.5f;
    const std::vector<uint8_t> graded = make(b, false);
    // Without this check the next one would also pass if both ways ignored the grade.
    EXPECT_NE(graded, neutral) << "the strip worker grades with B's grade";
    EXPECT_EQ(graded, make(b, true)) << "as the re-grade of its kept picture does";
}

// The quick grade window's call: rows of the playlist go to the regrade
// pass, which grades their kept pixels again; nothing else is asked.
TEST(RowThumbnailsAgain, OnlyRowsOfThePlaylistGoToTheRegradePass) {
    // Playlist() hands out shared state, so the test empties it before and after use; a row left
    // behind would shift the indices.
    Playlist().clear();
    PlaylistItem row;
    row.path = "/shots/a.exr";
    Playlist().AppendRowAsIs(row);
    RegradeSchedule& schedule = ShownRegradeLoop().schedule;
    auto pending = [&] {
        std::lock_guard lock(schedule.pending_mutex);
        return std::exchange(schedule.pending_rows, {});
    };
    // Throws away requests left from earlier, so the set read below holds just what the loop asked
    // for.
    pending();
    for (const int32_t index : {0, 1, -1}) RequestRowThumbnailsAgain(index);
    EXPECT_EQ(pending(), (std::set<int32_t>{0}));
    Playlist().clear();
}

}  // namespace
