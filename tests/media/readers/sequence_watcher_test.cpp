/*
 * Exercises the code that keeps image-sequence listings up to date, against real files in a
 * temporary folder. A watch step takes a track's list through the snapshot hook, asks the relist
 * hook for a longer listing and offers it to the compare-and-replace hook, where it loses to a
 * list assigned in the meantime. Later tests run such work on real threads: the watcher loop, the
 * sequence probe and the clip probe. The installed hooks and services capture test objects by
 * reference, so threads that call them must be done before those objects go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/readers/clip_probe.h"
#include "media/readers/image_sequence.h"
#include "media/readers/picture_attributes_probe.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_probe.h"
#include "media/readers/sequence_watcher.h"
#include "media/readers/sequence_watcher_gate_text.h"
#include "foundation/owned_threads.h"
#include "model/frame_id.h"
#include "platform/threads.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Waits up to 5 s for the condition; background threads end within milliseconds.
template <typename Condition>
bool Eventually(Condition condition) {
    // The steady clock keeps the limit immune to changes of the system time. The limit only costs
    // time when a test fails: the condition is tested first, so one that already holds returns
    // without a sleep.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The frame files of the path's sequence in its folder, sorted: a stand-in
// for the playlist's listing.
std::vector<std::string> ListByKey(const std::string& path) {
    const std::string key = SequenceKeyOfPath(path);
    std::vector<std::string> files;
    std::error_code error;
    // With an error code instead of an exception, a folder that can't be opened gives an empty
    // loop and so an empty list.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), error)) {
        if (SequenceKeyOfPath(entry.path().string()) == key) files.push_back(entry.path().string());
    }
    // Directory order is unspecified. The four-digit padding of the test's names makes string
    // order equal frame order, which front() and whole-list comparisons rely on.
    std::sort(files.begin(), files.end());
    return files;
}

// Gives the new listing only for a sequence that has purely grown; an empty result means "keep the
// list you have". Ten known files and twelve on disk give twelve, while twelve known and eleven on
// disk give nothing.
std::vector<std::string> RelistIfGrown(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    std::vector<std::string> listing = ListByKey(list.front());
    if (listing.size() <= list.size()) return {};
    // The count alone doesn't prove growth: with ten known files, one deleted and two added leave
    // eleven on disk, yet an old file is gone, so nothing is returned.
    for (const std::string& file : list) {
        if (std::find(listing.begin(), listing.end(), file) == listing.end()) return {};
    }
    return listing;
}

// A track's shared list with the compare step of its lock.
struct FakeTrack {
    std::mutex mutex;
    SharedFileList list;
    bool movie = false;

    // The hooks capture this, so the track has to stay at its address for as long as they are
    // installed.
    WatchedTrack Hooks() {
        WatchedTrack track;
        track.shows_movie = [this] { return movie; };
        track.snapshot = [this] {
            std::lock_guard<std::mutex> lock(mutex);
            return list;
        };
        track.replace_if_unchanged = [this](const SharedFileList& expected, std::vector<std::string> listing) {
            std::lock_guard<std::mutex> lock(mutex);
            // Compares the shared pointers, not the file names: a list assigned again with equal
            // contents still counts as changed. The caller's snapshot keeps the old list alive, so
            // its address can't be taken by a new one.
            if (list != expected) return false;
            list = std::make_shared<const std::vector<std::string>>(std::move(listing));
            return true;
        };
        return track;
    }
    void Assign(std::vector<std::string> files) {
        std::lock_guard<std::mutex> lock(mutex);
        list = std::make_shared<const std::vector<std::string>>(std::move(files));
    }
    std::size_t Size() {
        std::lock_guard<std::mutex> lock(mutex);
        return list ? list->size() : 0;
    }
};

class SequenceWatcherTest : public ::testing::Test {
protected:
    // The frames have to be on disk before the tracks are assigned, since the lists come from the
    // folder. Track A starts with ten files and track B with five.
    void SetUp() override {
        for (int i = 1; i <= 10; ++i) AddFrame("a", i);
        for (int i = 1; i <= 5; ++i) AddFrame("b", i);
        track_a_.Assign(ListByKey(Frame("a", 1)));
        track_b_.Assign(ListByKey(Frame("b", 1)));
        Install();
    }
    // Replaces the hooks that point into this fixture before its members are destroyed.
    void TearDown() override { SetSequenceWatchHooks({}); }

    void Install() {
        SequenceWatchHooks hooks;
        hooks.list_sequence_files = [this](const std::string& path) {
            ++listings_;
            return ListByKey(path);
        };
        hooks.relist_if_grown = [this](const std::vector<std::string>& list) {
            ++relists_;
            // Runs after the step took its snapshot and before it publishes, which lets a test
            // change the track in exactly that gap.
            if (during_relist_) during_relist_();
            return RelistIfGrown(list);
        };
        hooks.ab_mode_on = [this] { return ab_mode_.load(); };
        hooks.track_a = track_a_.Hooks();
        hooks.track_b = track_b_.Hooks();
        SetSequenceWatchHooks(std::move(hooks));
    }
    std::string Frame(const std::string& name, int n) {
        char digits[8];
        // Pads to four digits, so frame 7 of "a" becomes a.0007.exr.
        std::snprintf(digits, sizeof digits, "%04d", n);
        return (temp_ / (name + "." + digits + ".exr")).string();
    }
    void AddFrame(const std::string& name, int n) { testsupport::WriteWholeFile(Frame(name, n), "frame"); }

    testsupport::TempDir temp_;
    FakeTrack track_a_;
    FakeTrack track_b_;
    std::atomic<bool> ab_mode_{false};
    std::atomic<int> listings_{0};
    std::atomic<int> relists_{0};
    std::function<void()> during_relist_;
};

TEST_F(SequenceWatcherTest, PublishesAGrownSequenceAndKeepsAShrunkOne) {
    detail::WatchSequencesOnce();
    EXPECT_EQ(track_a_.Size(), 10u);  // nothing new

    for (int i = 11; i <= 12; ++i) AddFrame("a", i);
    detail::WatchSequencesOnce();
    EXPECT_EQ(track_a_.Size(), 12u);

    // Eleven files remain against twelve in the list, so the relist hook returns nothing.
    fs::remove(Frame("a", 1));
    detail::WatchSequencesOnce();
    EXPECT_EQ(track_a_.Size(), 12u);  // a sequence that loses files keeps its list
}

TEST_F(SequenceWatcherTest, LooksAtTrackBOnlyInABModeAndNeverAtMovies) {
    AddFrame("a", 11);
    AddFrame("b", 6);
    track_a_.movie = true;
    detail::WatchSequencesOnce();
    // Neither track was even listed: A shows a movie, and B is skipped while A/B mode is off.
    EXPECT_EQ(relists_.load(), 0);

    ab_mode_ = true;
    detail::WatchSequencesOnce();
    // The eleventh file of A is on disk, but the movie flag still keeps the step away from it;
    // only B grows, from five to six.
    EXPECT_EQ(track_a_.Size(), 10u);
    EXPECT_EQ(track_b_.Size(), 6u);
}

TEST_F(SequenceWatcherTest, AClipLoadedDuringTheListingWins) {
    // Without a new file the relist would return nothing, and there would be no publication for
    // the new clip to win against.
    AddFrame("a", 11);
    const std::vector<std::string> new_clip = ListByKey(Frame("b", 1));
    during_relist_ = [&] { track_a_.Assign(new_clip); };
    detail::WatchSequencesOnce();
    std::lock_guard<std::mutex> lock(track_a_.mutex);
    EXPECT_EQ(*track_a_.list, new_clip);
}

TEST_F(SequenceWatcherTest, TheWatcherLoopLooksAgainAndStopsWhenTheFlagFalls) {
    AddFrame("a", 11);
    std::atomic<bool> running{true};
    std::thread watcher([&] { detail::RunSequenceWatcher(running, 1ms); });
    // An expectation rather than an assertion, so a timeout still reaches the join; destroying a
    // joinable std::thread would terminate the program.
    EXPECT_TRUE(Eventually([&] { return track_a_.Size() == 11u; }));
    running = false;
    watcher.join();
    const int relists = relists_.load();
    // Some thirty intervals of the loop: a thread still looking would raise the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(relists_.load(), relists);
}

TEST_F(SequenceWatcherTest, OneProbePerSequenceStoresItsListing) {
    std::promise<void> release;
    // Shared, because several probe threads wait on it. Once released it stays ready, so the probe
    // started later in the test doesn't block.
    std::shared_future<void> released = release.get_future().share();
    std::mutex names_mutex;
    std::vector<std::string> probe_thread_names;
    SequenceWatchHooks hooks;
    hooks.list_sequence_files = [&](const std::string& path) {
        {
            // Two probes can be here at once. The inner block gives the lock back before the wait,
            // so a held probe doesn't keep the other from recording its name.
            std::lock_guard<std::mutex> lock(names_mutex);
            probe_thread_names.push_back(CurrentThreadName());
        }
        ++listings_;
        released.wait();
        return ListByKey(path);
    };
    SetSequenceWatchHooks(std::move(hooks));

    const std::string first = Frame("a", 1);
    const std::string key = FrameID(first).path;
    StartSequenceProbe(first);
    StartSequenceProbe(Frame("a", 7));  // another frame: a media key of its own
    StartSequenceProbe(first);          // the same key while the first runs
    // Up to here a probe can't get past its listing, which guarantees that the third start met the
    // first one still running.
    release.set_value();
    ASSERT_EQ(JoinOwnedThreadsAtClose(std::chrono::seconds(10)), 0) << "both probes end";
    // Three starts but two listings: the repeated key was dropped.
    EXPECT_EQ(listings_.load(), 2);
    EXPECT_EQ(probe_thread_names, (std::vector<std::string>{"qj-seq-probe", "qj-seq-probe"}));
    // An ended probe gives its sequence back: the next start lists it again.
    StartSequenceProbe(first);
    ASSERT_EQ(JoinOwnedThreadsAtClose(std::chrono::seconds(10)), 0);
    EXPECT_EQ(listings_.load(), 3);

    std::vector<std::string> files;
    ASSERT_TRUE(SequenceFiles().Find(key, files));
    EXPECT_EQ(files.size(), 10u);
    EXPECT_EQ(files.front(), first);
    EXPECT_FALSE(SequenceFiles().Find(FrameID(Frame("z", 1)).path, files));
}

TEST_F(SequenceWatcherTest, TheClipProbeRunsItsJobOnItsOwnThread) {
    std::promise<SequenceLogic::ClipProbeResult> delivered;
    std::string thread_name;
    ClipProbeServices services;
    services.list_sequence_files = [&](const std::string& path) {
        // Written on the probe's thread before the result is delivered; taking the result from the
        // future orders this write before the read below.
        thread_name = CurrentThreadName();
        return ListByKey(path);
    };
    services.deliver_result = [&](SequenceLogic::ClipProbeResult&& result) { delivered.set_value(std::move(result)); };
    SetClipProbeServices(std::move(services));

    auto job = std::make_shared<ClipProbeJob>();
    job->path = Frame("b", 1);
    job->count_frames = true;
    job->request_id = 42;
    ASSERT_TRUE(StartClipProbe(job));
    job.reset();  // the thread keeps its own reference
    // A result delivered before this line isn't lost, as the promise's shared state holds it.
    auto result = delivered.get_future();
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    const SequenceLogic::ClipProbeResult probe = result.get();
    EXPECT_EQ(probe.request_id, 42u);
    EXPECT_EQ(probe.frame_count, 5);
    EXPECT_EQ(thread_name, "qj-clip-probe");
    // The services refer to locals of this test, so they are taken out before it returns.
    SetClipProbeServices({});
    EXPECT_FALSE(StartClipProbe(nullptr));
}

// The first two arguments say whether latches A and B are up, the third whether track B counts,
// and the last is the time held in seconds. With the third false, a lowered latch B goes unnamed;
// 1.2344 s is printed as 1234 ms.
TEST(WaitForCacheGateTextTest, NamesTheLatchThatHoldsPlay) {
    const std::string tail = "; the playhead stays put until the latch rises or the 3 s guard gives up.";
    const std::string head = "[PlaybackLoop] Wait-for-cache gate has held Play for 500 ms: ";
    EXPECT_EQ(WaitForCacheGateText(false, false, true, 0.5),
              head + "tracks A and B, latches A (g_metadata_loaded) and B (g_metadata_loaded_b) down" + tail);
    EXPECT_EQ(WaitForCacheGateText(false, true, true, 0.5), head + "track A, latch A (g_metadata_loaded) down" + tail);
    EXPECT_EQ(WaitForCacheGateText(false, false, false, 0.5),
              head + "track A, latch A (g_metadata_loaded) down" + tail);
    EXPECT_EQ(WaitForCacheGateText(true, false, true, 0.5),
              head + "track B, latch B (g_metadata_loaded_b) down" + tail);
    EXPECT_EQ(WaitForCacheGateText(true, true, true, 1.2344),
              "[PlaybackLoop] Wait-for-cache gate has held Play for 1234 ms: no latch down, so the clip switch whose "
              "probe is still out (g_switch_probe_waiting)" +
                  tail);
}

}  // namespace
