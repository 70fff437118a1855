// The configuration loader: one thread takes the newest request, only the
// newest request's result is applied, and a failure keeps what was in use.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_config_loader.h"

namespace {

using namespace std::chrono_literals;

// An opener the test releases one load at a time.
struct GatedOpener {
    // Guards started and released, which the loader's thread and the test thread both use.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> started;
    // Counts releases instead of holding a flag, so a Release that comes before the load reaches
    // its wait is not lost.
    int released = 0;

    OcioConfigLoadResult Open(const OcioConfigChoice& choice, uint64_t id) {
        std::unique_lock<std::mutex> lock(mutex);
        started.push_back(choice.path);
        changed.notify_all();
        // The load's own place in the order of starts, taken under the lock. The first load passes
        // once released is 1, the second only at 2, so one Release frees one load.
        const std::size_t mine = started.size();
        // The wait gives up the mutex while it sleeps; otherwise Release and WaitStarted could not
        // get in.
        changed.wait(lock, [&] { return released >= static_cast<int>(mine); });
        OcioConfigLoadResult result;
        result.request_id = id;
        result.ok = choice.path != "/bad.ocio";
        result.error = result.ok ? "" : "it is not valid: no roles";
        result.listing.colour_spaces = {"a"};
        return result;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        ++released;
        changed.notify_all();
    }
    // Returns false after 20 seconds, so a load that never starts fails the test instead of
    // hanging it.
    bool WaitStarted(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return started.size() >= count; });
    }
};

// Polls until count results have been gathered or 20 seconds have passed. The list may come back
// short, so callers check its size or use at(0), which throws on an empty list.
std::vector<OcioConfigLoadResult> WaitForResults(OcioConfigLoader& loader, std::size_t count) {
    std::vector<OcioConfigLoadResult> all;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (OcioConfigLoadResult& r : loader.TakeFinished()) all.push_back(std::move(r));
        std::this_thread::sleep_for(5ms);
    }
    return all;
}

class OcioLoader : public ::testing::Test {
protected:
    // Must be declared before loader_, whose callback uses it: members are destroyed in reverse
    // order, so the opener outlives the loader.
    GatedOpener opener_;
    OcioConfigLoader loader_{[this](const OcioConfigChoice& c, uint64_t id) { return opener_.Open(c, id); }, nullptr};
    OcioConfigState state_;
};

TEST_F(OcioLoader, TheNewestRequestWinsAndWaitingOnesAreSkipped) {
    EXPECT_EQ(RequestOcioConfig(state_, loader_, OcioFileChoice("/a.ocio")), "");
    // A has to be inside the opener before B is asked for; a request still waiting could be
    // replaced, and A would then never be opened.
    ASSERT_TRUE(opener_.WaitStarted(1));
    // While A loads, B then C are asked: only C waits for the thread, B is never opened.
    RequestOcioConfig(state_, loader_, OcioFileChoice("/b.ocio"));
    RequestOcioConfig(state_, loader_, OcioFileChoice("/c.ocio"));
    EXPECT_EQ(RequestOcioConfig(state_, loader_, OcioFileChoice("/c.ocio")), "");  // already loading
    // A, B and C took ids 1, 2 and 3; the repeated request for C took none.
    EXPECT_EQ(state_.last_request_id, 3u);
    opener_.Release();
    ASSERT_TRUE(opener_.WaitStarted(2));
    opener_.Release();
    const auto results = WaitForResults(loader_, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(opener_.started, (std::vector<std::string>{"/a.ocio", "/c.ocio"}));
    // Apply returns 0 for a stale result that changes nothing, 1 for a config now in use and 2 for
    // a failed load.
    EXPECT_EQ(ApplyOcioConfigResult(state_, results[0]), 0);  // A: stale
    EXPECT_EQ(ApplyOcioConfigResult(state_, results[1]), 1);
    EXPECT_EQ(state_.chosen, OcioFileChoice("/c.ocio"));
    EXPECT_EQ(OcioConfigResultText(state_, 1), "OCIO config loaded: c.ocio, 1 color space, 0 displays, 0 views");
}

TEST_F(OcioLoader, AFailedLoadKeepsTheConfigInUse) {
    RequestOcioConfig(state_, loader_, OcioFileChoice("/good.ocio"));
    opener_.Release();
    ASSERT_EQ(ApplyOcioConfigResult(state_, WaitForResults(loader_, 1).at(0)), 1);
    RequestOcioConfig(state_, loader_, OcioFileChoice("/bad.ocio"));
    opener_.Release();
    // The failure is the newest request's result, so it is reported rather than ignored, yet
    // chosen and loaded still describe good.ocio.
    ASSERT_EQ(ApplyOcioConfigResult(state_, WaitForResults(loader_, 1).at(0)), 2);
    EXPECT_TRUE(state_.loaded);
    EXPECT_EQ(state_.chosen, OcioFileChoice("/good.ocio"));
    EXPECT_EQ(OcioConfigResultText(state_, 2),
              "OCIO config not loaded: bad.ocio: it is not valid: no roles -- still using good.ocio");

    // Back to the built-in colours while a load runs: its result is stale.
    RequestOcioConfig(state_, loader_, OcioFileChoice("/other.ocio"));
    // Going back to the built-in colours makes the running load stale without stopping it, so it
    // still needs its Release and still delivers a result, which Apply then ignores.
    UseBuiltinColors(state_);
    opener_.Release();
    EXPECT_EQ(ApplyOcioConfigResult(state_, WaitForResults(loader_, 1).at(0)), 0);
    EXPECT_FALSE(state_.loaded);
    EXPECT_TRUE(state_.chosen.Empty());
}

TEST_F(OcioLoader, ARefusedChoiceNeverReachesTheThread) {
    const uint64_t generation = state_.generation;
    // The refusal is the return value of the request itself, judged by the file's extension. The
    // state keeps its generation and has no pending id, so there is no result to wait for.
    EXPECT_EQ(RequestOcioConfig(state_, loader_, OcioFileChoice("/shows/grade.txt")),
              "OCIO config not loaded: grade.txt: not an OCIO config (a .ocio or .ocioz file)");
    EXPECT_EQ(state_.pending_request_id, 0u);
    EXPECT_EQ(state_.generation, generation);
    EXPECT_TRUE(opener_.started.empty());
}

}  // namespace
