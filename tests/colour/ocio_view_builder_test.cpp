// The view worker: requests for the screen go first, and a build stuck on a
// file that never answers is failed at its limit while a fresh worker takes
// the rest of the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "colour/ocio_view_builder.h"

namespace {

using namespace std::chrono_literals;

// Equal view names give equal specs, so a test can find a result by calling SpecFor(name).Key()
// again.
OcioViewSpec SpecFor(const std::string& view) {
    OcioViewSpec spec;
    spec.config_generation = 1;
    spec.view = view;
    return spec;
}

// Collects results by polling until count have come or 20 seconds are over, so a builder that
// never answers gives a short list and a failed check instead of a hanging test. With watch set,
// each round also lets the builder compare its running build with its time limit.
std::vector<OcioViewState> WaitForResults(OcioViewBuilder& builder, std::size_t count, bool watch = false) {
    std::vector<OcioViewState> all;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (watch) builder.CheckStuck(std::chrono::steady_clock::now());
        for (OcioViewState& s : builder.TakeResults()) all.push_back(std::move(s));
        std::this_thread::sleep_for(5ms);
    }
    return all;
}

struct StuckGate {
    std::atomic<bool> open{false};
    ~StuckGate() { open = true; }  // lets the abandoned thread end with the test
};

TEST(OcioViewBuilder, AStuckBuildFailsAtItsLimitAndAFreshWorkerGoesOn) {
    // The build function holds its own share of the gate, so the flag lives as long as that
    // function does.
    auto gate = std::make_shared<StuckGate>();
    OcioViewBuilder builder(
        [gate](const OcioHandlePtr&, const OcioViewSpec& spec) {
            while (spec.view == "fifo" && !gate->open) std::this_thread::sleep_for(5ms);
            OcioViewState state;
            state.key = spec.Key();
            state.config_generation = spec.config_generation;
            state.ok = true;
            return state;
        },
        nullptr, 300ms);
    builder.Queue(nullptr, SpecFor("fifo"), true);
    builder.Queue(nullptr, SpecFor("next"), false);
    // watch is needed here, since the stuck build is failed through CheckStuck; "next" can then be
    // built although the first thread is still blocked.
    const auto results = WaitForResults(builder, 2, true);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].key, SpecFor("fifo").Key());
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].error, kViewTookTooLong);
    EXPECT_EQ(results[1].key, SpecFor("next").Key());
    EXPECT_TRUE(results[1].ok);
    // The abandoned build, once it ends, hands back nothing.
    gate->open = true;
    // The blocked build looks at the gate every 5 ms, so 50 ms leaves it time to end and offer its
    // late result.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(builder.TakeResults().empty());
}

TEST(OcioViewBuilder, TheScreensRequestsGoFirstAndRemovedOnesAreNeverBuilt) {
    // The build function takes these three by reference on another thread, so they are declared
    // before the builder and destroyed after it. hold is atomic and built is guarded by the mutex.
    std::atomic<bool> hold{true};
    std::vector<std::string> built;
    std::mutex mutex;
    OcioViewBuilder builder(
        [&](const OcioHandlePtr&, const OcioViewSpec& spec) {
            while (hold) std::this_thread::sleep_for(1ms);
            std::lock_guard<std::mutex> lock(mutex);
            built.push_back(spec.view);
            OcioViewState state;
            state.key = spec.Key();
            return state;
        },
        nullptr, 10s);
    builder.Queue(nullptr, SpecFor("first"), false);
    // CheckStuck returning true is taken as the sign that a build is running. Without this wait
    // "screen" could be queued before "first" was picked up and would overtake it.
    while (true) {  // the worker holds "first"; the rest queue behind it
        if (builder.CheckStuck(std::chrono::steady_clock::now())) break;
        std::this_thread::sleep_for(1ms);
    }
    builder.Queue(nullptr, SpecFor("prefetch"), false);
    builder.Queue(nullptr, SpecFor("gone"), false);
    builder.Queue(nullptr, SpecFor("screen"), true);
    // The worker is still held, so "gone" is sure to be waiting in the queue when it is removed.
    builder.RemoveQueued(SpecFor("gone").Key());
    hold = false;
    ASSERT_EQ(WaitForResults(builder, 3).size(), 3u);
    std::lock_guard<std::mutex> lock(mutex);
    // "screen" was queued last but is built before "prefetch"; "first" had already started and
    // keeps its place.
    EXPECT_EQ(built, (std::vector<std::string>{"first", "screen", "prefetch"}));
}

}  // namespace
