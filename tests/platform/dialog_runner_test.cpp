/*
 * Tests the zenity dialog runner from the arguments it builds up to a real chooser on an X server
 * of its own. The functions that build arguments and parse answers are checked with tables, and
 * Run is checked against shell scripts found through PATH. Run returns only when its dialog has
 * ended, so the cases that need an open dialog call it through std::async and end it with Stop
 * from the test's thread. The last cases need the real programs and are skipped where those are
 * missing.
 */
#include "platform/dialogs/dialog_runner.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "tests/fakes/scripted_dialog_runner.h"
#include "tests/platform/fake_program.h"
#include "tests/platform/fake_zenity.h"
#include "tests/support/own_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;

// One row of the argument table. The expected list is compared whole, so a wrong order or an extra
// argument fails too, and the name tells which row it was.
struct ArgumentCase {
    const char* name;
    DialogRequest request;
    std::vector<std::string> expected;
};

TEST(ZenityDialogArgumentsTest, BuildsOneArgumentPerOptionWithANewlineSeparator) {
    const std::vector<FileDialogFilter> filters = {{"JSON Files", "*.json"}, {"All Files", "*"}};
    // After the filters a request holds, in order, the flag behind --multiple, the text for
    // --filename and the window number for --attach. False, empty or zero leaves the option out.
    // The window number is written in decimal: 0x2a00007 becomes 44040199.
    const std::vector<ArgumentCase> cases = {
        {"open with filters",
         {DialogKind::OpenFile, "Select Keymap File", filters},
         {"--file-selection", "--title=Select Keymap File", "--separator=\n",
          "--file-filter=JSON Files | *.[jJ][sS][oO][nN]", "--file-filter=All Files | *"}},
        {"save",
         {DialogKind::SaveFile, "Save Keymap", {{"JSON Files", "*.json"}}},
         {"--file-selection", "--title=Save Keymap", "--separator=\n", "--save",
          "--file-filter=JSON Files | *.[jJ][sS][oO][nN]"}},
        {"folder ignores filters",
         {DialogKind::ChooseFolder, "Select Export Folder", filters},
         {"--file-selection", "--title=Select Export Folder", "--separator=\n", "--directory"}},
        {"several files",
         {DialogKind::OpenFile, "Select media", {}, true},
         {"--file-selection", "--title=Select media", "--separator=\n", "--multiple"}},
        {"open above its owner",
         {DialogKind::OpenFile, "Load CDL", {}, false, "", 0x2a00007},
         {"--file-selection", "--title=Load CDL", "--separator=\n", "--attach=44040199"}},
        {"save above its owner",
         {DialogKind::SaveFile, "Export movie", {}, false, "grey.mp4", 7},
         {"--file-selection", "--title=Export movie", "--separator=\n", "--save", "--filename=grey.mp4", "--attach=7"}},
        {"a folder dialog takes the active window",
         {DialogKind::ChooseFolder, "Select Export Folder", {}, false, "", 7},
         {"--file-selection", "--title=Select Export Folder", "--separator=\n", "--directory"}},
        {"title with shell characters stays one argument",
         {DialogKind::OpenFile, "a'b; rm -rf \"$HOME\"", {}},
         {"--file-selection", "--title=a'b; rm -rf \"$HOME\"", "--separator=\n"}},
    };
    for (const ArgumentCase& c : cases) {
        EXPECT_EQ(ZenityDialogArguments(c.request), c.expected) << c.name;
    }
}

TEST(ParseZenityAnswerTest, SplitsOnNewlinesOnlyAndDropsEmptyLines) {
    // A bar may be part of a file name, so it must not split an answer, and a last line without
    // its newline still counts as a path.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"\n", {}},
        {"/a/b.png\n", {"/a/b.png"}},
        {"/a/b.png", {"/a/b.png"}},
        {"/shots/a|b.exr\n", {"/shots/a|b.exr"}},
        {"/x y/1.mov\n/x y/2.mov\n", {"/x y/1.mov", "/x y/2.mov"}},
        {"/a\n\n/b\n", {"/a", "/b"}},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(ParseZenityAnswer(output), expected) << output;
    }
}

class ZenityRunnerTest : public ::testing::Test {
protected:
    // Only a name is needed here: the scripts never connect to a display, so no server has to run
    // at :99.
    ScopedEnv display_{"DISPLAY", ":99"};
};

TEST_F(ZenityRunnerTest, ReturnsTheChosenPathWithABarInItsName) {
    testsupport::FakeZenity zenity("/shots/take|2.exr\n", 0);
    auto runner = MakeZenityDialogRunner();
    const DialogAnswer answer = runner->Run({DialogKind::OpenFile, "Select media", {{"Images", "*.exr"}}});
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.paths, std::vector<std::string>{"/shots/take|2.exr"});
    const std::vector<std::string> arguments = zenity.Arguments();
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--title=Select media"), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--file-filter=Images | *.[eE][xX][rR]"), arguments.end());
}

TEST_F(ZenityRunnerTest, TellsCancelFromFailure) {
    {
        // Exit status 1 with no output is how a cancel looks: the answer is ok and has no paths.
        // The 255 below is a failure, and its error text must carry both the status and what the
        // program wrote to its error output.
        testsupport::FakeZenity zenity("", 1);
        const DialogAnswer answer = MakeZenityDialogRunner()->Run({DialogKind::SaveFile, "Save Playlist", {}});
        EXPECT_TRUE(answer.ok);
        EXPECT_TRUE(answer.paths.empty());
    }
    {
        testsupport::FakeZenity zenity("", 255, "Gtk-WARNING: cannot open display\n");
        const DialogAnswer answer = MakeZenityDialogRunner()->Run({DialogKind::OpenFile, "Select media", {}});
        EXPECT_FALSE(answer.ok);
        EXPECT_NE(answer.error.find("exit status 255"), std::string::npos) << answer.error;
        EXPECT_NE(answer.error.find("cannot open display"), std::string::npos) << answer.error;
    }
}

TEST_F(ZenityRunnerTest, ReportsAMissingDialogProgram) {
    // Its bin folder stays empty and is the whole of PATH, so a zenity installed on the machine is
    // not found.
    testsupport::FakeProgramFolder empty_path;
    const DialogAnswer answer = MakeZenityDialogRunner()->Run({DialogKind::OpenFile, "Select media", {}});
    EXPECT_FALSE(answer.ok);
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // check.
    EXPECT_EQ(answer.error.rfind("No dialog program", 0), 0u) << answer.error;
}

// True when the process has no /proc entry, or has ended and only waits to be collected by its
// parent (state Z). In a line such as "123 (sleep) Z 1" the state stands two characters after the
// closing bracket. The last bracket is searched for because a program's name may contain brackets
// itself.
bool ProcessIsGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST_F(ZenityRunnerTest, StopEndsAHangingDialogAndEverythingItStarted) {
    testsupport::FakeProgramFolder fakes;
    testsupport::TempDir work;
    const std::filesystem::path child_pid = work / "child";
    // The script starts a sleep of its own and waits for it, so ending the script alone would
    // leave the sleep running. Its process id is written to a temporary name and then moved into
    // place, so once the file exists its content is complete.
    testsupport::WriteWholeFile(fakes.Bin() / "zenity", "#!/bin/sh\nPATH=/usr/bin:/bin\nsleep 60 &\necho $! > '" +
                                                            child_pid.string() + ".tmp'\nmv '" + child_pid.string() +
                                                            ".tmp' '" + child_pid.string() + "'\nwait\n");
    std::filesystem::permissions(fakes.Bin() / "zenity", std::filesystem::perms::owner_all);

    std::shared_ptr<DialogRunner> runner = MakeZenityDialogRunner();
    auto answer = std::async(std::launch::async, [&] { return runner->Run({DialogKind::OpenFile, "Hangs", {}}); });
    // Declared after the future so that a failed check still ends the dialog before the future waits for it.
    struct StopAtEnd {
        DialogRunner& runner;
        // This runs after the explicit Stop below as well, so Stop has to bear being called twice.
        ~StopAtEnd() { runner.Stop(); }
    } stop_at_end{*runner};
    // The id file shows that the dialog and its child are running. A Stop sent earlier could meet
    // a runner that had started nothing yet, and the case would prove little.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(child_pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(std::filesystem::exists(child_pid));
    const pid_t sleeper = std::stoi(testsupport::ReadWholeFile(child_pid));

    runner->Stop();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const DialogAnswer ended = answer.get();
    EXPECT_FALSE(ended.ok);
    EXPECT_NE(ended.error.find("signal"), std::string::npos) << ended.error;
    // A killed process does not vanish at once, so it gets up to 200 waits of 10 ms, two seconds
    // in all.
    for (int i = 0; i < 200 && !ProcessIsGone(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ProcessIsGone(sleeper));

    // A stopped runner starts nothing more.
    testsupport::FakeZenity later("/never\n", 0);
    EXPECT_FALSE(runner->Run({DialogKind::OpenFile, "After quit", {}}).ok);
    // The script writes its arguments down before it does anything else, so a missing record shows
    // that the run was refused without starting the program.
    EXPECT_FALSE(later.Started());
}

TEST(ScriptedDialogRunnerTest, HoldsUntilReleasedOrStopped) {
    ScriptedDialogRunner runner(/*hold=*/true);
    runner.AddAnswer({true, {"/a.json"}, ""});
    auto first = std::async(std::launch::async, [&] { return runner.Run({DialogKind::OpenFile, "One", {}}); });
    ASSERT_TRUE(runner.WaitForRequests(1));
    // The answer is already queued, so a Run that has not returned after 50 ms is being held and
    // is not short of an answer.
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    runner.Release();
    EXPECT_EQ(first.get().paths, std::vector<std::string>{"/a.json"});

    // No answer is queued for this request, and Release is not called again: Stop alone must end
    // the wait. The count of two below includes the first request.
    auto second = std::async(std::launch::async, [&] { return runner.Run({DialogKind::OpenFile, "Two", {}}); });
    ASSERT_TRUE(runner.WaitForRequests(2));
    runner.Stop();
    EXPECT_FALSE(second.get().ok);
    EXPECT_EQ(runner.Requests().at(1).title, "Two");
}

// A connection held to the test's own server for the whole case, as the
// player holds one to its display: with none, each look for the chooser (the
// runner's and the test's) is the server's last client, it resets as that
// look leaves, and a chooser connecting meanwhile is refused and quits.
struct HeldConnection {
    Display* display;
    explicit HeldConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~HeldConnection() {
        // XOpenDisplay gives null when it cannot connect, and XCloseDisplay must not be called
        // with that.
        if (display != nullptr) XCloseDisplay(display);
    }
    // A copy would close the same connection a second time.
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;
};

// The real chooser on a 1280x720 screen with no window manager: GTK gives it
// the size it last had (1096x822 here), its buttons below the screen's edge,
// and the runner brings it inside the screen whole, however long the chooser
// takes to show. `zenity` is the program the runner finds on PATH.
void ExpectChooserBroughtInside(const std::string& zenity_folder) {
    // /usr/bin/zenity is required whichever folder is passed in, since the script of the slow case
    // ends by running it.
    if (!std::filesystem::exists("/usr/bin/zenity") || testsupport::ShellOutput("command -v xwininfo").empty() ||
        testsupport::ShellOutput("command -v xdotool").empty())
        SKIP_MISSING() << "needs zenity, xwininfo and xdotool";
    testsupport::OwnXServer server("1280x720");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const HeldConnection held(server.Display());
    ASSERT_NE(held.display, nullptr) << "no connection to " << server.Display();
    const ScopedEnv display("DISPLAY", server.Display().c_str());
    // The given folder comes first, so a zenity in it is found before the one in /usr/bin. The
    // other two folders supply the tools used by the shell commands below.
    const ScopedEnv path("PATH", (zenity_folder + ":/usr/bin:/bin").c_str());
    std::shared_ptr<DialogRunner> runner = MakeZenityDialogRunner();
    auto answer = std::async(std::launch::async, [&] {
        return runner->Run({DialogKind::SaveFile, "Fit this chooser", {}});
    });
    struct StopAtEnd {
        DialogRunner& runner;
        ~StopAtEnd() { runner.Stop(); }
    } stop_at_end{*runner};
    const std::string shown = "DISPLAY=" + server.Display() + " ";
    std::string geometry;
    // GTK's start under a sanitizer, beside other displays starting, has taken
    // over half a minute: the bound is for a chooser that never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool inside = false;
    while (!inside && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string id =
            testsupport::ShellOutput(shown + "xdotool search --name '^Fit this chooser$' 2>/dev/null | head -n1");
        if (id.empty()) continue;
        // The window id is cut at its newline, which would otherwise end the shell command before
        // the pipe. tr then joins the chosen lines into one, so that a single sscanf format can
        // read them.
        geometry = testsupport::ShellOutput(shown + "xwininfo -id " + id.substr(0, id.find('\n')) +
                                            " | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' '");
        int x = -1, y = -1, width = 0, height = 0;
        // All four numbers must be read; a window that is not ready or has just gone gives fewer,
        // and the loop looks again. At 1096x822 the chooser cannot pass even at the top edge,
        // since 0 + 822 is more than 720, so it must be made smaller as well as moved.
        if (std::sscanf(geometry.c_str(), " Absolute upper-left X: %d Absolute upper-left Y: %d Width: %d Height: %d",
                        &x, &y, &width, &height) == 4)
            inside = width > 0 && x >= 0 && y >= 0 && x + width <= 1280 && y + height <= 720;
    }
    // Nobody answers this chooser, so Stop is what lets Run return.
    runner->Stop();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // A chooser that ended by itself says so in the runner's answer (zenity
    // refused by the display quits as a cancel does).
    const DialogAnswer ended = answer.get();
    EXPECT_TRUE(inside) << "the chooser stands at " << (geometry.empty() ? "no place: it never showed" : geometry)
                        << "; the runner answered: " << (ended.ok ? "cancelled" : ended.error);
}

TEST(RealZenityChooser, OpensInsideA1280x720ScreenWithNoWindowManager) { ExpectChooserBroughtInside("/usr/bin"); }

// A chooser that shows only after the runner has looked for it a long while
// (a busy machine) is still brought inside.
TEST(RealZenityChooser, ShownLateItIsStillBroughtInside) {
    testsupport::TempDir slow;
    // exec lets the real chooser take over the script's process, and "$@" hands on the runner's
    // arguments unchanged. The 22 seconds stay well within the 120 that the helper waits.
    testsupport::WriteWholeFile(slow / "zenity", "#!/bin/sh\nsleep 22\nexec /usr/bin/zenity \"$@\"\n");
    std::filesystem::permissions(slow / "zenity", std::filesystem::perms::owner_all);
    ExpectChooserBroughtInside(slow.Path().string());
}

}  // namespace
