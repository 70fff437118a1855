// The waiter program alone: a finished player, an update archive and a
// --relaunch script that logs the arguments it was started with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "update-waiter/archive_install.h"
#include "update-waiter/waiter_formats.h"
#include "update-waiter/waiter_run.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes a tar.gz with the given members: (name, kind, content-or-target).
constexpr char kMakeArchive[] = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], 'w:gz') as archive:
    for spec in sys.argv[2:]:
        name, kind, data = spec.split('|', 2)
        info = tarfile.TarInfo(name)
        if kind == 'file':
            info.size = len(data.encode()); info.mode = 0o755
            archive.addfile(info, io.BytesIO(data.encode()))
        elif kind == 'link':
            info.type = tarfile.SYMTYPE; info.linkname = data; archive.addfile(info)
        elif kind == 'fifo':
            info.type = tarfile.FIFOTYPE; archive.addfile(info)
)";

// The spec is split at its first two bars only, so the script text after them may hold more.
// Started as app/player, the script writes relaunched.txt one level above its own folder, with one
// argument to a line, which lets an argument with a space show up as one line.
constexpr char kRelaunchScript[] =
    "player|file|#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../relaunched.txt\"\n";

// The child exits at once and is then reaped. Without waitpid it would stay in the process table
// as a zombie, and its number would still name an existing process. _exit skips the exit handlers
// and stream buffers copied from the test program.
uint32_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<uint32_t>(child);
}

// A temporary folder holds app, the installed program, and updates, where the archive, the result
// file and the waiter's log go. Options() hashes the archive on disk, so MakeArchive must come
// before it.
class WaiterRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp_ / "app");
        testsupport::WriteWholeFile(temp_ / "app" / "old.txt", "the old program");
        fs::create_directories(temp_ / "updates");
    }

    // Packs the members with python3 under one fixed name. Opening with w:gz replaces an earlier
    // archive, which lets one test build several in turn.
    void MakeArchive(const std::vector<std::string>& members) {
        std::vector<std::string> command{"python3", "-c", kMakeArchive, Archive()};
        command.insert(command.end(), members.begin(), members.end());
        ASSERT_EQ(testsupport::RunProgram(command), 0);
    }

    std::string Archive() const { return (temp_ / "updates" / "DovraneReview-2.0.0.tar.gz").string(); }

    // Announces the archive just as it lies on disk, so digest and size match until a test changes
    // one of them. wait_pid names a process that has already ended, which leaves the waiter
    // nothing to wait for.
    WaiterOptions Options() {
        const int fd = ::open(Archive().c_str(), O_RDONLY);
        uint64_t bytes = 0;
        WaiterOptions options;
        // The byte count comes back through the second argument, so options.size can be set only
        // after this call.
        options.sha256 = Sha256OfOpenFile(fd, bytes);
        ::close(fd);
        options.size = bytes;
        options.wait_pid = EndedProcessId();
        options.installer = Archive();
        options.instdir = (temp_ / "app").string();
        options.relaunch = (temp_ / "app" / "player").string();
        options.result = (temp_ / "updates" / "update_result.txt").string();
        options.version = "2.0.0";
        // The space in the last argument would give four lines instead of three in relaunched.txt
        // if the arguments were split again on the way.
        options.player_args = {"--ipc-port", "7000", "/media/a b.mov"};
        return options;
    }

    // Runs the built waiter as a process of its own, with the options turned into the same command
    // line that RunWaiter takes directly in the last test.
    int Run(const WaiterOptions& options) {
        std::vector<std::string> command{testsupport::kWaiterPath};
        const auto arguments = BuildWaiterArguments(options);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return testsupport::RunProgram(command);
    }

    std::string Result() const { return testsupport::ReadWholeFile(temp_ / "updates" / "update_result.txt"); }
    std::string WaiterLog() const { return testsupport::ReadWholeFile(temp_ / "updates" / "update_waiter.log"); }

    // Looks every 20 ms for at most 20 s, since the new player runs on its own after the waiter
    // has returned. The shell creates the file before printf fills it, so the whole text is
    // compared and a half-written file only costs another round.
    bool WaitForRelaunch(const std::string& expected) const {
        for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(20ms)) {
            std::error_code error;
            if (fs::exists(temp_ / "relaunched.txt", error) &&
                testsupport::ReadWholeFile(temp_ / "relaunched.txt") == expected)
                return true;
        }
        return false;
    }

    testsupport::TempDir temp_;
};

TEST_F(WaiterRun, InstallsTheAnnouncedArchiveAndStartsThePlayerWithItsArguments) {
    MakeArchive({kRelaunchScript, "lib/|dir|", "lib/data.txt|file|new data", "current|link|lib/data.txt"});
    ASSERT_EQ(Run(Options()), 0);
    EXPECT_EQ(Result(), "result=installed exit_code=0 version=2.0.0 installer=DovraneReview-2.0.0.tar.gz reopened=1\n");
    EXPECT_TRUE(WaitForRelaunch("--ipc-port\n7000\n/media/a b.mov\n")) << WaiterLog();
    // Reading through the link gives the text of lib/data.txt, so this one check covers the link
    // and the file it points to.
    EXPECT_EQ(testsupport::ReadWholeFile(temp_ / "app" / "current"), "new data");
    EXPECT_FALSE(fs::exists(temp_ / "app" / "old.txt"));
    // The old folder is kept beside until the new player has started.
    int old_folders = 0;
    // rfind with position 0 tests for a prefix. Only a folder that still holds old.txt counts,
    // which shows that the old program was moved aside whole.
    for (const auto& entry : fs::directory_iterator(temp_.Path()))
        if (entry.path().filename().string().rfind("app.old-", 0) == 0 && fs::exists(entry.path() / "old.txt"))
            ++old_folders;
    EXPECT_EQ(old_folders, 1);
    EXPECT_NE(WaiterLog().find("[Waiter] the installer is the one announced"), std::string::npos);
}

// The waiter exits with 0 in all of these cases, so the refusal shows only in the result file and
// in what is left on disk.
TEST_F(WaiterRun, RefusesWhatIsNotTheAnnouncedSafeArchive) {
    struct Case {
        const char* label;
        std::vector<std::string> members;
        // Applied after Options() has taken the true digest and size, so a case differs from a
        // good announcement in one field.
        void (*spoil)(WaiterOptions&);
        std::string result;
    };
    // Leaves the announcement true. The archive then passes the digest and size check, and the
    // refusal comes from its members: installer_failed with exit_code=1 instead of verify_failed
    // with 0.
    const auto keep = [](WaiterOptions&) {};
    const Case cases[] = {
        {"one digest digit changed",
         {kRelaunchScript},
         [](WaiterOptions& o) { o.sha256[0] = o.sha256[0] == 'a' ? 'b' : 'a'; },
         "result=verify_failed exit_code=0"},
        {"one byte longer than announced",
         {kRelaunchScript},
         [](WaiterOptions& o) { o.size -= 1; },
         "result=verify_failed exit_code=0"},
        {"a name that climbs out",
         {kRelaunchScript, "../escaped.txt|file|x"},
         keep,
         "result=installer_failed exit_code=1"},
        {"an absolute name",
         {kRelaunchScript, "/tmp/absolute-from-update.txt|file|x"},
         keep,
         "result=installer_failed exit_code=1"},
        {"a link out of the folder", {kRelaunchScript, "etc|link|/etc"}, keep, "result=installer_failed exit_code=1"},
        {"a link that climbs out", {kRelaunchScript, "up|link|../../x"}, keep, "result=installer_failed exit_code=1"},
        {"a FIFO", {kRelaunchScript, "pipe|fifo|"}, keep, "result=installer_failed exit_code=1"},
    };
    // The cases share one folder, so old.txt must survive each of them for the next one's check to
    // mean anything.
    for (const Case& c : cases) {
        MakeArchive(c.members);
        WaiterOptions options = Options();
        c.spoil(options);
        ASSERT_EQ(Run(options), 0) << c.label;
        // Only the start of the line is compared; the fields after the exit code are left open
        // here.
        EXPECT_EQ(Result().rfind(c.result, 0), 0u) << c.label << ": " << Result();
        EXPECT_TRUE(fs::exists(temp_ / "app" / "old.txt")) << c.label;
        EXPECT_FALSE(fs::exists(temp_ / "escaped.txt")) << c.label;
        EXPECT_FALSE(fs::exists("/tmp/absolute-from-update.txt")) << c.label;
        // A refusal must also leave no partly unpacked app.new- folder beside app.
        for (const auto& entry : fs::directory_iterator(temp_.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind("app.new-", 0), std::string::npos) << c.label;
    }
}

TEST_F(WaiterRun, PlayerThatDoesNotEndGetsNothingInstalledAndNoRestart) {
    MakeArchive({kRelaunchScript});
    WaiterOptions options = Options();
    options.wait_pid = static_cast<uint32_t>(::getpid());  // this test does not end while it waits
    // Called inside the test process, because the wait limit is an argument of RunWaiter and not
    // part of the command line. 200 ms keeps the test short.
    EXPECT_EQ(RunWaiter(BuildWaiterArguments(options), WaiterLimits{200ms}), 0);
    EXPECT_EQ(Result(), "result=player_still_running exit_code=0 version=2.0.0 installer=DovraneReview-2.0.0.tar.gz\n");
    EXPECT_TRUE(fs::exists(temp_ / "app" / "old.txt"));
    EXPECT_EQ(WaiterLog().find("--no-reopen"), std::string::npos);

    // Refused arguments: exit code 2 and nothing written.
    fs::remove(temp_ / "updates" / "update_result.txt");
    // The result of the first half has just been removed, so a file found after this run could
    // only come from the refused one.
    options.sha256 = "not a digest";
    EXPECT_EQ(Run(options), 2);
    EXPECT_FALSE(fs::exists(temp_ / "updates" / "update_result.txt"));
    // A player started by mistake would write its file a little later, so absence is checked after
    // a pause. The check covers both halves of the test.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(temp_ / "relaunched.txt"));
}

}  // namespace
