// Proxy movies for a hosted review session: an H.264 proxy named after the
// session and the clip in the proxies folder, a refused session id that would
// leave the folder, a cancelled proxy leaving nothing behind, and the queue's
// worker that ends when it runs dry and starts again on the next request.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "export/proxy_transcodes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ProxyTranscodes : public ::testing::Test {
protected:
    void SetUp() override {
        clip_ = (fs::path(dir_.Path()) / "Shot 010 (take2).mov").string();
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=128x72:rate=24:duration=1", "-c:v", "mjpeg", clip_}),
                  0);
        folder_ = (fs::path(dir_.Path()) / "proxies").string();
    }
    testsupport::TempDir dir_;
    std::string clip_;
    std::string folder_;
};

TEST_F(ProxyTranscodes, AProxyIsAnH264MovieNamedForTheSessionAndClip) {
    ExportProgress progress;
    const ProxyResult result = MakeProxy(clip_, folder_, "S1", &progress, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.proxy_path, folder_ + "/S1_Shot_010__take2_.mp4");
    EXPECT_FALSE(result.encoder.empty());
    ASSERT_TRUE(fs::exists(result.proxy_path));
    EXPECT_GT(fs::file_size(result.proxy_path), 1000u);
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
    // A second proxy of the same clip and session never replaces the first.
    EXPECT_FALSE(MakeProxy(clip_, folder_, "S1", &progress, {}).ok);
    EXPECT_TRUE(fs::exists(result.proxy_path));
}

TEST_F(ProxyTranscodes, ASessionIdThatWouldLeaveTheFolderAndAPipeAreRefused) {
    ExportProgress progress;
    const std::string pipe = (fs::path(dir_.Path()) / "live.mov").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(MakeProxy(pipe, folder_, "S1", &progress, {}).error,
              "no proxy for live.mov: only regular files are transcoded");
    for (const char* id : {"../escape", "a/b", "..", ""}) {
        const ProxyResult result = MakeProxy(clip_, folder_, id, &progress, {});
        EXPECT_FALSE(result.ok) << id;
        EXPECT_EQ(result.error.rfind("no proxy for Shot 010 (take2).mov: ", 0), 0u) << result.error;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path()))
        EXPECT_NE(entry.path().extension(), ".mp4") << entry.path();
}

TEST_F(ProxyTranscodes, ACancelledProxyLeavesNoFile) {
    ExportProgress progress;
    progress.cancel.store(true);
    const ProxyResult result = MakeProxy(clip_, folder_, "S1", &progress, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "no proxy for Shot 010 (take2).mov: cancelled");
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ProxyTranscodes, TheWorkerMakesEachQueuedClipOnceAndStartsAgainWhenNeeded) {
    detail::SetProxyFolderForTest(folder_);
    const ProxyTranscodeCounts before = ProxyTranscodeCounters();
    QueueProxyTranscode(0, clip_, "");  // no session: dropped
    QueueProxyTranscode(0, clip_, "A1");
    QueueProxyTranscode(0, clip_, "A1");  // still waiting or made: not queued twice while it waits
    const auto wait_made = [&](int64_t made) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            const ProxyTranscodeCounts now = ProxyTranscodeCounters();
            if (now.made + now.failed - before.made - before.failed >= made && !now.running) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(wait_made(1));
    EXPECT_TRUE(fs::exists(folder_ + "/A1_Shot_010__take2_.mp4"));
    QueueProxyTranscode(1, clip_, "B2");  // a worker that ran dry is started again
    ASSERT_TRUE(wait_made(2));
    const ProxyTranscodeCounts after = ProxyTranscodeCounters();
    EXPECT_EQ(after.made - before.made, 2) << after.last_error;
    EXPECT_TRUE(fs::exists(folder_ + "/B2_Shot_010__take2_.mp4"));
    StopProxyTranscoding();
}

}  // namespace
