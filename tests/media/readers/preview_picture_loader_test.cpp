// The small-picture loader: previews and full pictures read off the main
// thread, a pipe that never blocks it, the bound on waiting previews, the full
// picture served first, and one asked for before a newer one dropped.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/readers/preview_picture_loader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Polls the loader until `count` pictures have come or 20 seconds pass. It may return fewer, so
// callers check the size before indexing, or more, since each finished batch is taken whole.
std::vector<FittedPicture> WaitForPictures(PreviewPictureLoader& loader, size_t count) {
    std::vector<FittedPicture> pictures;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (pictures.size() < count && std::chrono::steady_clock::now() < until) {
        for (FittedPicture& picture : loader.TakeFinished()) pictures.push_back(std::move(picture));
        std::this_thread::sleep_for(5ms);
    }
    return pictures;
}

TEST(PreviewPictureLoader, ReadsPreviewsAndFullPicturesAndNeverWaitsOnAPipe) {
    testsupport::TempDir dir;
    const std::string png = (dir.Path() / "note.png").string();
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--create", "600x300", "3", "--fill:color=0,1,0", "600x300", "-d", "uint8", "-o", png}),
              0);
    const std::string pipe = (dir.Path() / "pipe.png").string();
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PreviewPictureLoader loader;
    // The pipe goes first on purpose: if its load blocked, the two pictures queued behind it would
    // not arrive and the count below would fall short.
    ASSERT_TRUE(loader.Request(pipe, false, 0));
    ASSERT_TRUE(loader.Request(png, false, 0));
    ASSERT_TRUE(loader.Request((dir.Path() / "missing.png").string(), false, 0));
    std::vector<FittedPicture> pictures = WaitForPictures(loader, 3);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_FALSE(pictures[0].loaded) << "a pipe is refused";
    EXPECT_TRUE(pictures[1].loaded);
    // The 600x300 source is fitted to 256 on its long side: 300 * 256 / 600 = 128.
    EXPECT_EQ(pictures[1].width, 256);
    EXPECT_EQ(pictures[1].height, 128);
    EXPECT_FALSE(pictures[1].full);
    EXPECT_FALSE(pictures[2].loaded);

    ASSERT_TRUE(loader.Request(png, true, 0));
    pictures = WaitForPictures(loader, 1);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].full);
    // A full picture keeps its source width.
    EXPECT_EQ(pictures[0].width, 600);
    loader.Stop();
    EXPECT_TRUE(loader.Request(png, false, 0)) << "a stopped loader starts again";
    EXPECT_EQ(WaitForPictures(loader, 1).size(), 1u);
}

// A load the test lets go of: the queue behind it stands still meanwhile.
struct HeldLoad {
    // Guards `released` and `started`, which the loader's thread and the test both use.
    std::mutex mutex;
    std::condition_variable changed;
    // Never reset, so after Release the later loads pass straight through.
    bool released = false;
    int started = 0;
    FittedPicture operator()(const std::string& path, bool full, int32_t) {
        std::unique_lock lock(mutex);
        // Counted before the wait, so WaitStarted can return while this load is still held.
        ++started;
        changed.notify_all();
        // The wait gives up the mutex, which lets Release take it. The predicate also covers a
        // Release that came before this load.
        changed.wait(lock, [&] { return released; });
        FittedPicture picture;
        picture.path = path;
        picture.full = full;
        return picture;
    }
    void WaitStarted() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started > 0; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(PreviewPictureLoader, BoundsPreviewsServesTheNewestFullPictureFirst) {
    // Declared before the loader so that it is destroyed after it; the loader's callback refers to
    // it. The lambda is needed because a struct holding a mutex can't be copied.
    HeldLoad held;
    PreviewPictureLoader loader(
        [&held](const std::string& path, bool full, int32_t side) { return held(path, full, side); });
    ASSERT_TRUE(loader.Request("/busy.png", false, 0));
    // Until its load has started, /busy.png might still be in the queue and take one of the
    // waiting places counted below.
    held.WaitStarted();
    for (size_t i = 0; i < PreviewPictureLoader::kMostWaitingPreviews; ++i)
        ASSERT_TRUE(loader.Request("/p" + std::to_string(i) + ".png", false, 0)) << i;
    EXPECT_FALSE(loader.Request("/one-too-many.png", false, 0));
    // The full picture goes ahead of every waiting preview; an earlier one
    // asked for before it is no longer wanted.
    ASSERT_TRUE(loader.Request("/old-full.png", true, 0));
    ASSERT_TRUE(loader.Request("/full.png", true, 0));
    held.Release();
    // 66 is the busy preview, the newer full picture and the 64 waiting previews; /old-full.png is
    // not among them.
    const std::vector<FittedPicture> pictures = WaitForPictures(loader, 66);
    ASSERT_EQ(pictures.size(), 66u);
    EXPECT_EQ(pictures[0].path, "/busy.png");
    EXPECT_EQ(pictures[1].path, "/full.png");
    EXPECT_TRUE(pictures[1].full);
    for (const FittedPicture& picture : pictures) EXPECT_NE(picture.path, "/old-full.png");
    // Previews keep their order behind the first two pictures, so p63 lands at 2 + 63 = 65.
    EXPECT_EQ(pictures[65].path, "/p63.png");
}

TEST(PreviewPictureLoader, PurgingDropsFinishedFullPicturesAndKeepsThePreviewsInOrder) {
    // Raised on the loader's thread and read here, hence atomic.
    std::atomic<int> reads{0};
    PreviewPictureLoader loader([&reads](const std::string& path, bool full, int32_t) {
        FittedPicture picture;
        picture.path = path;
        picture.full = full;
        ++reads;
        return picture;
    });
    for (const char* path : {"/a.png", "/b.png"}) ASSERT_TRUE(loader.Request(path, false, 0));
    ASSERT_TRUE(loader.Request("/full.png", true, 0));
    // Asked for last on purpose. A full picture goes ahead of waiting previews, so this preview is
    // the fourth read and /full.png is already finished when the count reaches 4.
    ASSERT_TRUE(loader.Request("/c.png", false, 0));
    // One reader in order: once the fourth is being read, the first three are finished.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (reads < 4 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(reads, 4);
    // /c.png may be finished or still on its way to the finished list at this point; as a preview
    // it is kept either way.
    loader.PurgeMarked();
    const std::vector<FittedPicture> pictures = WaitForPictures(loader, 3);
    std::vector<std::string> paths;
    for (const FittedPicture& picture : pictures) paths.push_back(picture.path);
    // Had the full picture survived, it would be in this list, as it was read before /c.png.
    EXPECT_EQ(paths, (std::vector<std::string>{"/a.png", "/b.png", "/c.png"}));
}

}  // namespace
