// The CDL reader thread: requests are read one at a time in the order asked,
// each result wakes the asker, a FIFO among them is refused without holding
// up the rest, and a stopped loader takes nothing more.
#include "colour/cdl/cdl_loader.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

std::vector<CdlLoadResult> WaitForResults(CdlLoader& loader, size_t count) {
    std::vector<CdlLoadResult> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (CdlLoadResult& r : loader.TakeResults()) all.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
}

TEST(CdlLoader, ReadsInOrderAndWakesPerResult) {
    testsupport::TempDir dir;
    const std::filesystem::path good = dir.Path() / "one.cc";
    std::ofstream(good)
        << "<ColorCorrection id=\"x\"><SatNode><Saturation>0.5</Saturation></SatNode></ColorCorrection>";
    const std::filesystem::path fifo = dir.Path() / "pipe.ccc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<int> wakes{0};
    CdlLoader loader([&wakes] { ++wakes; });
    for (uint64_t stamp = 1; stamp <= 3; ++stamp) {
        CdlLoadRequest request;
        request.stamp = stamp;
        request.path = (stamp == 2 ? fifo : good).string();
        ASSERT_TRUE(loader.Queue(request));
    }
    const std::vector<CdlLoadResult> results = WaitForResults(loader, 3);
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(results[i].request.stamp, i + 1);
    EXPECT_TRUE(results[0].ok);
    EXPECT_DOUBLE_EQ(results[0].document.corrections.at(0).values.saturation, 0.5);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].error, "pipe.ccc is not a file");
    EXPECT_EQ(results[1].file_name, "pipe.ccc");
    EXPECT_TRUE(results[2].ok);
    EXPECT_EQ(wakes.load(), 3);
    // The reader ends once the queue is empty; the next request starts another.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (loader.Busy() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(loader.Busy(), 0);
    CdlLoadRequest again;
    again.path = good.string();
    ASSERT_TRUE(loader.Queue(again));
    EXPECT_EQ(WaitForResults(loader, 1).size(), 1u);

    EXPECT_TRUE(loader.Stop(2000));
    EXPECT_FALSE(loader.Queue(again));
}

}  // namespace
