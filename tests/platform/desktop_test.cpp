/*
 * Checks how files, addresses and terminals are handed to the desktop, with recorder programs in
 * place of xdg-open and the terminal emulators. A test makes a FakeProgramFolder, adds the
 * programs the lookup may find, calls the launcher, and then reads the program, arguments, folder
 * and streams that the recorder noted. The launched program runs detached, so its record is
 * fetched with WaitForInvocations rather than read straight after the call. The last test covers
 * the user name lookup, which starts nothing.
 */
#include "platform/desktop.h"
#include "platform/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/platform/fake_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::FakeInvocation;
using testsupport::FakeProgramFolder;

namespace {

// Runs the body with the working folder set to `folder`, then goes back.
template <typename Body>
void InFolder(const fs::path& folder, Body body) {
    // The working folder belongs to the whole process, so later tests would inherit a change. A
    // failed ASSERT inside a lambda body returns from the lambda only, and the folder is still put
    // back.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    body();
    fs::current_path(previous);
}

TEST(OpenWithDesktop, HandsXdgOpenOneAbsolutePath) {
    testsupport::TempDir work;
    // The system reports the working folder with symbolic links resolved, so the expected paths
    // must start from the resolved form too.
    const fs::path folder = fs::canonical(work.Path());
    struct Case {
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/shots/a b.mov", "/srv/shots/a b.mov"},
        {"sub/clip.mov", (folder / "sub/clip.mov").string()},
        // A name that begins with "-" would read as an option if passed as it is.
        {"-rf", (folder / "-rf").string()},
        {"--help", (folder / "--help").string()},
        {"", folder.string()},
    };
    InFolder(folder, [&] {
        for (const Case& c : cases) {
            // New for each case, so the single run it waits for belongs to this name.
            FakeProgramFolder fakes;
            fakes.AddRecorder("xdg-open");
            const DesktopLaunch launch = OpenWithDesktop(c.given);
            EXPECT_TRUE(launch.started) << c.given << ": " << launch.error;
            const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
            ASSERT_EQ(runs.size(), 1u) << c.given;
            EXPECT_EQ(runs[0].arguments, std::vector<std::string>{c.expected}) << c.given;
        }
    });
}

TEST(OpenAddressWithDesktop, PassesTheAddressAsItIsAndRefusesOptionLikeOnes) {
    FakeProgramFolder fakes;
    fakes.AddRecorder("xdg-open");
    for (const std::string refused : {"", "-x", "--version"}) {
        const DesktopLaunch launch = OpenAddressWithDesktop(refused);
        EXPECT_FALSE(launch.started) << refused;
        EXPECT_EQ(launch.error_number, EINVAL) << refused;
    }
    // The space, $HOME, semicolon and backticks would be split or expanded by a shell, so an
    // unchanged argument shows that none came between.
    const std::string address = "https://review.example/a b?x=1&y=$HOME;`id`";
    ASSERT_TRUE(OpenAddressWithDesktop(address).started);
    const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
    ASSERT_EQ(runs.size(), 1u);  // the refused ones never started the program
    EXPECT_EQ(runs[0].program, "xdg-open");
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{address});
}

TEST(OpenAddressWithDesktop, DetachesTheProgramAndLeavesNoChildBehind) {
    FakeProgramFolder fakes;
    fakes.AddRecorder("xdg-open");
    ASSERT_TRUE(OpenAddressWithDesktop("https://review.example/").started);
    // The intermediate process was reaped and the program belongs to init.
    errno = 0;
    // With WNOHANG, a child still running would give 0 and an unreaped one its process id; -1 with
    // ECHILD means that no child is left at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].stdin_target, "/dev/null");
    EXPECT_EQ(runs[0].stdout_target, "/dev/null");
    EXPECT_EQ(runs[0].stderr_target, "/dev/null");
    // A session of its own keeps the program clear of the signals of the player's terminal.
    EXPECT_NE(runs[0].session, static_cast<long>(getsid(0)));
}

TEST(OpenAddressWithDesktop, ReportsAMissingOrBrokenXdgOpen) {
    FakeProgramFolder fakes;
    DesktopLaunch launch = OpenAddressWithDesktop("https://review.example/");
    EXPECT_FALSE(launch.started);
    EXPECT_EQ(launch.error_number, ENOENT);
    EXPECT_NE(launch.error.find("xdg-open was not found on PATH"), std::string::npos) << launch.error;

    fakes.AddBroken("xdg-open");
    launch = OpenAddressWithDesktop("https://review.example/");
    EXPECT_FALSE(launch.started);
    // The same number as for a program that was not found, so only the message tells the two
    // failures apart.
    EXPECT_EQ(launch.error_number, ENOENT);
    EXPECT_NE(launch.error.find("Could not start " + (fakes.Bin() / "xdg-open").string()), std::string::npos)
        << launch.error;
}

TEST(OpenAddressWithDesktop, SkipsRelativeFoldersOfPath) {
    testsupport::TempDir work;
    FakeProgramFolder fakes;
    fakes.AddRecorder("xdg-open");
    // Programs reachable only through "bin", "." or an empty entry, relative
    // to whatever folder the player is in, are never run.
    fs::create_directories(work / "bin");
    for (const fs::path& copy : {work / "bin" / "xdg-open", work / "xdg-open"}) {
        fs::copy_file(fakes.Bin() / "xdg-open", copy);
        fs::permissions(copy, fs::perms::owner_all);
    }
    // Splits into "bin", "." and two empty entries, and an empty entry traditionally means the
    // current folder. The copies made above would be found through these, so ENOENT shows that the
    // entries were skipped, not that nothing was there.
    testsupport::ScopedEnv relative_path("PATH", "bin:.::");
    InFolder(work.Path(), [&] {
        const DesktopLaunch launch = OpenAddressWithDesktop("https://review.example/");
        EXPECT_FALSE(launch.started);
        EXPECT_EQ(launch.error_number, ENOENT);
    });
}

TEST(StartTerminalIn, StartsTheFirstTerminalFoundInTheFolderWithoutArguments) {
    testsupport::TempDir work;
    // The bytes are "été" in UTF-8. A hex escape runs on through any hex digit, so a letter from a
    // to f right after one would need a split literal.
    const fs::path folder = fs::canonical(work.Path()) / "Plans \xC3\xA9t\xC3\xA9 -x";
    fs::create_directories(folder);
    {
        FakeProgramFolder fakes;
        fakes.AddRecorder("xterm");
        // Added after xterm and still the one expected to run: the launcher's own order of
        // preference decides.
        fakes.AddRecorder("x-terminal-emulator");
        const DesktopLaunch launch = StartTerminalIn(folder.string());
        ASSERT_TRUE(launch.started) << launch.error;
        const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].program, "x-terminal-emulator");
        EXPECT_TRUE(runs[0].arguments.empty());
        EXPECT_EQ(runs[0].folder, folder.string());
        EXPECT_EQ(runs[0].stdout_target, "/dev/null");
    }
    {
        // Without the Debian alternative, a broken terminal is passed over for the next one.
        FakeProgramFolder fakes;
        fakes.AddBroken("gnome-terminal");
        fakes.AddRecorder("xterm");
        ASSERT_TRUE(StartTerminalIn(folder.string()).started);
        const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].program, "xterm");
        EXPECT_EQ(runs[0].folder, folder.string());
    }
}

TEST(StartTerminalIn, ReportsAMissingFolderOrNoTerminal) {
    testsupport::TempDir work;
    FakeProgramFolder fakes;
    DesktopLaunch launch = StartTerminalIn(work.Path().string());
    EXPECT_FALSE(launch.started);
    EXPECT_EQ(launch.error_number, ENOENT);
    EXPECT_NE(launch.error.find("x-terminal-emulator, gnome-terminal"), std::string::npos) << launch.error;

    fakes.AddRecorder("x-terminal-emulator");
    const std::string missing = (work / "gone").string();
    launch = StartTerminalIn(missing);
    EXPECT_FALSE(launch.started);
    EXPECT_EQ(launch.error_number, ENOENT);
    EXPECT_NE(launch.error.find("Could not enter the folder " + missing), std::string::npos) << launch.error;
    // Read without waiting, since a failed launch leaves no run to wait for.
    EXPECT_TRUE(fakes.Invocations().empty());
}

TEST(OsUserName, TakesUserThenThePasswordDatabase) {
    {
        testsupport::ScopedEnv user("USER", "alice");
        EXPECT_EQ(OsUserName(), "alice");
    }
    // USER missing and USER set but empty must both fall through to the password database.
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
        testsupport::ScopedEnv user("USER", unset);
        // Null when the user id has no entry, as can happen in a container; the expected name is
        // then empty.
        const passwd* entry = getpwuid(getuid());
        EXPECT_EQ(OsUserName(), entry != nullptr ? std::string(entry->pw_name) : std::string());
    }
}

}  // namespace
