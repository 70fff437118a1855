/*
 * Tests short-lived profiles, each a folder under a common root with a lock file beside it.
 * Preparing one copies the user's settings in and sweeps away instances whose lock nobody holds;
 * releasing it removes both folder and lock file. Other launchers are played by forked processes,
 * so that killing one leaves exactly what a crash would. The last test runs real child programs to
 * see which descriptors they inherit and how their exit status comes back.
 */
#include "platform/single_shot_profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read at once.
void PutText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// lstat reports on a link itself, and the 07777 mask keeps the setuid, setgid and sticky bits, so
// a comparison with 0700 fails if one of them is set.
mode_t PermissionsOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::string ProfileUnder(const std::string& config) { return config + "/DovraneReview"; }

// Another launcher: a process of its own that prepares an instance and holds
// it until it is killed, the way a launcher and its child do.
class OtherLauncher {
public:
    // Blocks until the child has sent its one-byte answer, so when the constructor returns the
    // instance is either prepared and locked or known to have failed. The child then pauses for
    // good and never runs on into the test's code.
    OtherLauncher(const std::string& root, const std::string& id) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            static SingleShotLock lock;  // never released: the holder dies with it
            std::string reason;
            const char answer = PrepareSingleShotProfile(root, id, "", ProfileUnder, lock, reason) ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        // The parent has closed its own write end by now, so a child that dies without answering
        // gives end of file here instead of a hang.
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        prepared_ = answer == 'y';
    }
    ~OtherLauncher() { Kill(); }
    bool prepared() const { return prepared_; }
    // The check on pid_ matters because kill with -1 would signal every process this user may
    // signal; it covers a failed fork and a second call. Waiting for the child ensures that it has
    // ended, and its lock with it, before the caller goes on.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool prepared_ = false;
};

class SingleShotFolders : public ::testing::Test {
protected:
    // Must come before root, whose initialiser uses it.
    testsupport::TempDir temp;
    std::string root = (temp / "run" / "DovraneReview-singleshot").string();
};

}  // namespace

TEST(IsSingleShotInstanceName, TakesOnlyPidDashMilliseconds) {
    struct Case {
        std::string name;
        bool expected;
    };
    // Each part may have up to 20 digits, the length of the largest 64-bit unsigned number; 21 are
    // refused. "1-2.lock" is the name of a lock file and must not pass for an instance.
    const Case cases[] = {
        {"123-1700000000000", true},
        {"1-2", true},
        {"-12", false},
        {"12-", false},
        {"1-2-3", false},
        {"12a-3", false},
        {"123", false},
        {"", false},
        {"1-2.lock", false},
        {std::string(20, '1') + "-" + std::string(20, '2'), true},
        {std::string(21, '1') + "-" + std::string(20, '2'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSingleShotInstanceName(c.name), c.expected) << c.name;
    EXPECT_EQ(SingleShotInstanceId(42, 1700000000123), "42-1700000000123");
}

TEST_F(SingleShotFolders, TheInstanceGetsOwnerOnlyCopiesOfTheUsersSettings) {
    const fs::path user = temp / "user";
    PutText(user / "session_config.json", "{}");
    PutText(user / "keymap.json", "{\"version\": 5}");
    PutText(user / "layout_migrated_1.ini", "layout");
    PutText(user / "layouts" / "grading.ini", "g");
    PutText(user / "player_debug.log", "not carried");
    PutText(temp / "secret", "another file of the user's");
    // The name is one a profile could hold, but the link leads outside the user's folder; neither
    // the link nor the content behind it may be carried over.
    fs::create_symlink(temp / "secret", user / "imgui.ini");

    SingleShotLock lock;
    std::string reason;
    ASSERT_TRUE(PrepareSingleShotProfile(root, "1-2", user.string(), ProfileUnder, lock, reason)) << reason;
    EXPECT_EQ(lock.instance_folder(), root + "/1-2");
    EXPECT_EQ(lock.config_folder(), root + "/1-2/config");
    const fs::path child = ProfileUnder(lock.config_folder());
    EXPECT_EQ(testsupport::ReadWholeFile(child / "keymap.json"), "{\"version\": 5}");
    EXPECT_EQ(testsupport::ReadWholeFile(child / "layout_migrated_1.ini"), "layout");
    EXPECT_EQ(testsupport::ReadWholeFile(child / "layouts" / "grading.ini"), "g");
    EXPECT_FALSE(fs::exists(child / "player_debug.log"));
    // symlink_status looks at the name itself, so a dangling link would also count as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(child / "imgui.ini"))) << "a link is not followed out of the profile";
    EXPECT_EQ(PermissionsOf(root), 0700u);
    EXPECT_EQ(PermissionsOf(lock.instance_folder()), 0700u);
    EXPECT_EQ(PermissionsOf(lock.config_folder()), 0700u);
    // The original got whatever mode the umask left, so the copy's 0600 does not come from it.
    EXPECT_EQ(PermissionsOf(child / "session_config.json"), 0600u);

    // A link planted in the instance is removed, and what it points at stays.
    fs::create_directory_symlink(temp / "user", fs::path(lock.instance_folder()) / "planted");
    lock.Release();
    EXPECT_FALSE(fs::exists(root + "/1-2"));
    EXPECT_FALSE(fs::exists(root + "/1-2.lock"));
    EXPECT_TRUE(fs::exists(user / "keymap.json"));
    EXPECT_TRUE(fs::exists(temp / "secret"));
}

TEST_F(SingleShotFolders, ARootThatIsNotTheUsersOwnIsRefused) {
    fs::create_directories(temp / "elsewhere");
    fs::create_directories(fs::path(root).parent_path());
    fs::create_directory_symlink(temp / "elsewhere", root);
    SingleShotLock lock;
    std::string reason;
    EXPECT_FALSE(PrepareSingleShotProfile(root, "1-2", "", ProfileUnder, lock, reason));
    EXPECT_EQ(reason, "not a folder of its own: " + root);
    // The refusal has to come before anything is created through the link.
    EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));

    const std::string open_root = (temp / "open").string();
    fs::create_directories(open_root);
    // A real folder of this user's is still refused when others can enter it.
    fs::permissions(open_root, fs::perms::all);
    EXPECT_FALSE(PrepareSingleShotProfile(open_root, "1-2", "", ProfileUnder, lock, reason));
}

TEST_F(SingleShotFolders, ARunningInstanceIsLeftAloneAndADeadOneIsSwept) {
    OtherLauncher running(root, "10-1");
    ASSERT_TRUE(running.prepared());
    {
        OtherLauncher crashed(root, "11-1");
        ASSERT_TRUE(crashed.prepared());
    }  // killed: its folder and lock file stay behind, and nobody holds the lock
    ASSERT_TRUE(fs::exists(root + "/11-1"));
    fs::create_directories(root + "/12-1/config");  // a folder whose lock file is gone
    // Its name is not of the pid-dash-milliseconds form, so the sweep leaves it alone.
    fs::create_directories(root + "/not-an-instance");

    SingleShotLock lock;
    std::string reason;
    ASSERT_TRUE(PrepareSingleShotProfile(root, "13-1", "", ProfileUnder, lock, reason)) << reason;
    EXPECT_TRUE(fs::exists(root + "/10-1/config"));
    EXPECT_TRUE(fs::exists(root + "/10-1.lock"));
    EXPECT_FALSE(fs::exists(root + "/11-1"));
    EXPECT_FALSE(fs::exists(root + "/11-1.lock"));
    EXPECT_FALSE(fs::exists(root + "/12-1"));
    EXPECT_TRUE(fs::exists(root + "/not-an-instance"));

    running.Kill();
    // A second lock object, because the first must go on holding 13-1. That holder is this very
    // process, and the sweep still has to see the lock as taken.
    SingleShotLock next;
    ASSERT_TRUE(PrepareSingleShotProfile(root, "14-1", "", ProfileUnder, next, reason)) << reason;
    EXPECT_FALSE(fs::exists(root + "/10-1"));
    EXPECT_TRUE(fs::exists(root + "/13-1")) << "an instance whose launcher runs stays";
}

TEST(StartChildProcess, PassesTheLockAloneAndGivesBackTheExitStatus) {
    testsupport::TempDir temp;
    const int lock_fd = ::open((temp / "held.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int other_fd = ::open((temp / "other").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock_fd, 0);
    // dup does not copy the close-on-exec flag, so exec alone would let this descriptor through;
    // the start has to close it itself.
    const int leaked_fd = ::dup(other_fd);  // not close-on-exec, and still not passed on
    // The exit status tells the outcomes apart: 3 when the lock did not arrive, 4 when the other
    // descriptor leaked, 7 when both are as wanted.
    const std::string script = "test -e /proc/self/fd/" + std::to_string(lock_fd) +
                               " || exit 3; test -e /proc/self/fd/" + std::to_string(leaked_fd) + " && exit 4; exit 7";
    pid_t pid = -1;
    std::string error;
    ASSERT_TRUE(StartChildProcess({"/bin/sh", "-c", script}, lock_fd, pid, error)) << error;
    EXPECT_EQ(WaitForChildExit(pid), 7);

    // A program that cannot be run fails the start itself, with a reason, rather than showing up
    // later as an exit status.
    EXPECT_FALSE(StartChildProcess({(temp / "no-such-program").string()}, -1, pid, error));
    EXPECT_FALSE(error.empty());
    ::close(lock_fd);
    ::close(other_fd);
    ::close(leaked_fd);
}
