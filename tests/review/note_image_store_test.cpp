/*
 * Checks the hooks on the store that TheNoteAttachmentStore() hands out, together with the worker
 * and the notice queue behind them. The store is shared between the tests, so a test changes what
 * surrounds it, the APPDATA variable or the test hooks, and puts that back afterwards. Hooks are
 * read under store.mutex. The folder, delay and missing-images hooks are also called under it,
 * while the background runner is copied out and called once the lock is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/test_hooks.h"
#include "platform/threads.h"
#include "review/note_attachment_store.h"
#include "review/note_image_worker.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

// Copies the hook under the lock and calls the copy after release, so neither the runner nor a
// task can meet a mutex this thread still holds. A failed ASSERT_TRUE returns from this helper
// alone and the calling test runs on.
void RunInBackground(NoteAttachmentStore& store, std::function<void()> task) {
    std::function<void(std::function<void()>)> runner;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        runner = store.background_runner_hook;
    }
    ASSERT_TRUE(runner);
    runner(std::move(task));
}

// The path is compared as an exact string: native separators up to DovraneReview, then a forward
// slash. The store may be older than this APPDATA value, so the hook has to look it up when
// called.
TEST(NoteAttachmentStore, FolderHookNamesTheFolderInTheProfile) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv appdata("APPDATA", dir.Path().string());
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    ASSERT_TRUE(store.folder_hook);
    EXPECT_EQ(store.folder_hook(), (dir.Path() / "DovraneReview").string() + "/note_attachments");
    ASSERT_TRUE(store.copy_delay_hook);
    EXPECT_EQ(store.copy_delay_hook(), ActiveTestHooks().note_copy_delay_ms);
}

// The test build sets its hooks once main runs, after the store was made
// before it: the delay in force is the one set then.
TEST(NoteAttachmentStore, TheCopyDelayFollowsTestHooksSetAfterTheStoreWasMade) {
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    const TestHooks before = ActiveTestHooks();
    TestHooks slow = before;
    slow.note_copy_delay_ms = 1234;
    SetTestHooks(slow);
    // Stays 0 if the hook is not set, which fails the comparison with 1234 instead of throwing
    // from an empty std::function.
    int32_t delay = 0;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        delay = store.copy_delay_hook ? store.copy_delay_hook() : 0;
    }
    SetTestHooks(before);
    EXPECT_EQ(delay, 1234);
}

// A plain file stands where APPDATA should name a directory, so no profile folder can be created
// beneath it and the hook has to report none.
TEST(NoteAttachmentStore, FolderHookGivesNoFolderWhenTheProfileCannotBeMade) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / "not-a-folder", "x");
    testsupport::ScopedEnv appdata("APPDATA", (dir / "not-a-folder").string());
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    EXPECT_EQ(store.folder_hook(), "");
}

TEST(NoteAttachmentStore, RunnerPutsATaskAheadOfWaitingOnesOnTheNamedWorker) {
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::string> first_name;
    std::mutex order_mutex;
    std::vector<std::string> order;
    std::promise<void> all_done;

    // The first task holds the worker so the next two wait in its queue.
    RunInBackground(store, [&, released] {
        first_name.set_value(CurrentThreadName());
        released.wait();
    });
    RunInBackground(store, [&] {
        std::lock_guard<std::mutex> lock(order_mutex);
        order.push_back("queued first");
        // Set by the task expected to run last, so waiting for it covers both entries in order.
        all_done.set_value();
    });
    RunInBackground(store, [&] {
        std::lock_guard<std::mutex> lock(order_mutex);
        order.push_back("queued last");
    });
    release.set_value();

    auto name = first_name.get_future();
    // The waits are bounded, so a worker that never runs the task fails the test instead of
    // hanging it.
    ASSERT_EQ(name.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(name.get(), "qj-note-images");
    auto done = all_done.get_future();
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
    std::lock_guard<std::mutex> lock(order_mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"queued last", "queued first"}));
}

TEST(NoteAttachmentStore, MissingImagesHookQueuesTheNotice) {
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    // Drains notices left by earlier tests, so the count of one below belongs to this call.
    TakeNoteImageNotices();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        ASSERT_TRUE(store.missing_images_hook);
        store.missing_images_hook(3);
    }
    const std::vector<NoteImageNotice> notices = TakeNoteImageNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Playlist saved; 3 note image(s) not found, not written beside it");
    EXPECT_EQ(notices[0].level, 1);
    EXPECT_TRUE(TakeNoteImageNotices().empty());
}

}  // namespace
