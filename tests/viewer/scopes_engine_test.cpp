// The scopes engine without a screen: the read-back sizes, the hand-off to
// the "qj-scopes" worker, results taken once per computation, switching off,
// and a worker that cannot be started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "viewer/scopes_engine.h"

namespace {

using namespace std::chrono_literals;

bool EngineThreadRuns(const std::string& wanted) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == wanted) return true;
    }
    return false;
}

bool WaitForComputes(const ScopesEngine& engine, uint64_t count) {
    for (int i = 0; i < 500; ++i) {
        if (engine.GetStatus().computes >= count) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(ScopesEngine, ReadbackSizes) {
    const struct {
        int w, h, rw, rh;
    } cases[] = {{1920, 1080, 512, 288}, {1080, 1920, 288, 512}, {300, 200, 300, 200}, {4000, 3, 512, 1}};
    for (const auto& c : cases) {
        const ScopeReadbackSize size = ScopeReadbackSizeOf(c.w, c.h, 512);
        EXPECT_EQ(size.width, c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.rh) << c.w << "x" << c.h;
    }
}

TEST(ScopesEngine, ResultsAreTakenOncePerComputation) {
    ScopesEngine engine;
    engine.SetEnabled(true, kScopeWaveformBit);
    std::vector<uint8_t> pixels(8 * 4 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    ASSERT_TRUE(engine.Submit(pixels.data(), 8, 4, 0.0));
    ASSERT_TRUE(WaitForComputes(engine, 1));
    EXPECT_TRUE(EngineThreadRuns("qj-scopes"));
    EXPECT_TRUE(engine.TakeResults());
    EXPECT_FALSE(engine.TakeResults());
    ASSERT_TRUE(engine.held_present());
    EXPECT_EQ(engine.held().clip.white, 32u);
    // The histogram is computed whatever scope is shown.
    EXPECT_NE(engine.held().mask & kScopeHistogramBit, 0u);
    EXPECT_EQ(engine.GetStatus().computed_width, 8);

    EXPECT_FALSE(engine.Submit(pixels.data(), 0, 4, 0.0));
    engine.SetEnabled(false, 0);
    EXPECT_FALSE(engine.GetStatus().worker);
    EXPECT_TRUE(engine.held_present());  // the held results stay
}

TEST(ScopesEngine, AwaitsFreshResultsFromEachSwitchOnUntilTheyAreTaken) {
    ScopesEngine engine;
    std::vector<uint8_t> pixels(4 * 4 * 4, 128);
    EXPECT_FALSE(engine.AwaitingFreshResults()) << "off";
    for (int round = 0; round < 2; ++round) {
        engine.SetEnabled(true, kScopeHistogramBit);
        EXPECT_TRUE(engine.AwaitingFreshResults()) << round << ": results held from before are not fresh";
        EXPECT_FALSE(engine.TakeResults());
        ASSERT_TRUE(engine.Submit(pixels.data(), 4, 4, 0.0));
        ASSERT_TRUE(WaitForComputes(engine, static_cast<uint64_t>(round) + 1));
        EXPECT_TRUE(engine.AwaitingFreshResults()) << round << ": computed, not yet taken";
        EXPECT_TRUE(engine.TakeResults());
        EXPECT_FALSE(engine.AwaitingFreshResults()) << round;
        engine.SetEnabled(false, 0);
    }
}

TEST(ScopesEngine, AWorkerThatCannotStartLeavesTheScopesOff) {
    ScopesEngine engine;
    engine.start_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    engine.SetEnabled(true, kScopeHistogramBit);
    const std::vector<uint8_t> pixels(16, 9);
    EXPECT_FALSE(engine.Submit(pixels.data(), 2, 2, 0.0));
    EXPECT_FALSE(engine.GetStatus().worker);
    EXPECT_FALSE(engine.enabled());
    // Switched on again with a working start, it measures.
    engine.start_thread = nullptr;
    engine.SetEnabled(true, kScopeHistogramBit);
    EXPECT_TRUE(engine.Submit(pixels.data(), 2, 2, 0.0));
    EXPECT_TRUE(WaitForComputes(engine, 1));
    ScopesShutdown(engine);
    EXPECT_FALSE(engine.GetStatus().worker);
}

}  // namespace
