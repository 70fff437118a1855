/*
 * Runs the real autosave thread on the fixture's playlist, then kills a writing process to see
 * what it leaves on disk. Start hands the thread the playlist, a running flag and the hooks; from
 * then on changes are only counted, and the thread's ticks write them. Stop does the last write on
 * the calling thread. The tests poll the file or the tick count instead of relying on fixed
 * sleeps.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "platform/threads.h"
#include "playlist/autosave_thread.h"
#include "tests/playlist/autosave_test_fixture.h"
#include "tests/support/thread_name.h"

namespace {

using autosavetest::AutoSaveFixture;
using Paths = std::vector<std::string>;
using namespace std::chrono_literals;

class AutoSaveThreadTest : public AutoSaveFixture {
protected:
    // Waits until `holds` is true; false after a few seconds.
    static bool WaitUntil(const std::function<bool()>& holds) {
        // Polls every 20 ms for up to 30 s and returns as soon as the condition holds, so the long
        // limit costs time only in a failing test.
        for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(20ms)) {
            if (holds()) return true;
        }
        return false;
    }
    bool WaitForSaved(const Paths& expected) {
        // Existence is checked first, since SavedPaths needs a document to parse. Reading while
        // the thread writes works because the autosave is replaced whole.
        return WaitUntil([&] { return AutoSaveExists() && SavedPaths() == expected; });
    }
    // The thread has looked for changes `ticks` times.
    static bool WaitForTicks(const AutoSaveThread& thread, int64_t ticks) {
        return WaitUntil([&] { return thread.Ticks() >= ticks; });
    }

    // A fixture member, so it outlives the thread object, which is a local of the test body.
    std::atomic<bool> running{true};
};

TEST_F(AutoSaveThreadTest, ChangesAreWrittenShortlyAfterOnTheAutosaveThreadAndAtStop) {
    std::mutex builder_mutex;
    std::string builder;
    auto builder_thread = [&] {
        std::lock_guard lock(builder_mutex);
        return builder;
    };
    AutoSaveHooks hooks = StandInHooks();
    hooks.write_row = [&, write_row = hooks.write_row](const PlaylistItem& row) {
        std::lock_guard lock(builder_mutex);
        builder = CurrentThreadName();
        return write_row(row);
    };
    AutoSaveThread thread;
    thread.Start(playlist, running, hooks);

    ASSERT_TRUE(WaitForTicks(thread, 2));
    EXPECT_FALSE(AutoSaveExists()) << "nothing changed, nothing written";

    AddRow("/shots/a.mov");
    EXPECT_TRUE(WaitForSaved({"/shots/a.mov"}));
    EXPECT_EQ(builder_thread(), "qj-autosave");

    // A change just before shutdown is written by the stop, whatever the timing.
    AddRow("/shots/b.mov");
    thread.Stop();
    EXPECT_EQ(SavedPaths(), (Paths{"/shots/a.mov", "/shots/b.mov"}));
    EXPECT_EQ(builder_thread(), CurrentThreadName()) << "the last write runs on the stopping thread";

    AddRow("/shots/c.mov");
    EXPECT_EQ(SavedPaths().size(), 2u) << "once started, AutoSave only counts for good";
}

TEST_F(AutoSaveThreadTest, NoChangeWritesNothingAtStopEither) {
    AutoSaveThread thread;
    thread.Start(playlist, running, StandInHooks());
    ASSERT_TRUE(WaitForTicks(thread, 1));
    running = false;  // the process's shutdown clears the flag before joining
    thread.Stop();
    EXPECT_FALSE(AutoSaveExists());
}

// A process killed in the middle of autosaving (power cut, crash, kill -9)
// leaves the previous autosave or the new one, each whole; never a torn file.
TEST_F(AutoSaveFixture, AKilledWriterNeverLeavesATornAutosave) {
    constexpr int kRows = 8;
    const std::string filler(256 * 1024, 'x');  // 2 MiB documents: a kill lands mid-write
    auto path_of = [&](int version, int row) {
        return "/shots/" + std::to_string(version) + "/" + std::to_string(row) + "/" + filler;
    };
    for (int row = 0; row < kRows; ++row) playlist.AppendRowAsIs(PlaylistItemForPath(path_of(0, row)));
    playlist.AutoSave();
    ASSERT_TRUE(AutoSaveExists());

    std::mt19937 random(12345);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop; only the kill ends it, so it runs no test teardown
            // that would remove the shared folder.
            for (int version = 1;; ++version) {
                for (int row = 0; row < kRows; ++row) playlist.at(row).path = path_of(version, row);
                playlist.AutoSave();
            }
        }
        // Waits 20 to 169 ms, with a fixed seed, so the kills land at different points of the
        // writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 150));
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped it can no longer touch the file, so the read below sees its
        // final state.
        waitpid(child, &status, 0);

        const std::string text = testsupport::ReadWholeFile(AutoSavePath());
        nlohmann::json document;
        ASSERT_NO_THROW(document = nlohmann::json::parse(text)) << "torn autosave of " << text.size() << " bytes";
        const auto& rows = document.at("playlist");
        ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
        const std::string first = rows[0].at("path");
        // The prefix /shots/ has 7 characters, so the search starts at the version number:
        // /shots/12/0/... gives /shots/12. The slash added below keeps version 1 from matching
        // version 12.
        const std::string version = first.substr(0, first.find('/', 7));
        for (const auto& row : rows) {
            EXPECT_EQ(row.at("path").get<std::string>().rfind(version + "/", 0), 0u) << "rows of one document";
        }
    }
    // The next write takes over whatever part file the kill left behind.
    playlist.AutoSave();
    EXPECT_FALSE(std::filesystem::exists(AutoSavePath() + ".part"));
    EXPECT_EQ(SavedPaths().size(), static_cast<size_t>(kRows));
}

}  // namespace
