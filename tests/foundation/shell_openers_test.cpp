#include "foundation/shell_openers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "tests/platform/fake_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::FakeInvocation;

namespace {

TEST(IsBrowserOpenable, TakesWebAndMailAddressesAndExistingAbsolutePages) {
    struct Case {
        std::string text;
        bool existing_file;
        bool accepted;
    };
    const Case cases[] = {
        {"http://review.example/a", false, true},
        {"https://review.example/a", false, true},
        {"mailto:lead@studio.example?subject=Notes", false, true},
        {"HTTPS://review.example/", false, false},  // the scheme test is exact
        {"Mailto:lead@studio.example", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///home/me/report.html", false, false},
        {"ftp://review.example/a", false, false},
        {"https:/review.example", false, false},
        {"", true, false},
        {"/reviews/report.HTM", true, true},
        {"/reviews/report.html", true, true},
        {"/reviews/report.html", false, false},  // missing
        {"reviews/report.html", true, false},    // relative
        {"/reviews/report.pdf", true, false},
        {"/reviews/.html", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBrowserOpenable(c.text, c.existing_file), c.accepted) << c.text;
    }
}

TEST(IsShellSafePath, RefusesControlsQuotesAndShellMetacharacters) {
    for (const std::string& refused :
         {std::string(), std::string("a\nb"), std::string("a\tb"), std::string("a\x7F"), std::string("a\"b"),
          std::string("a`b"), std::string("a;b"), std::string("a<b"), std::string("a>b"), std::string("a^b"),
          std::string("a|b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(IsShellSafePath(refused, false)) << refused;
        EXPECT_FALSE(IsShellSafePath(refused, true)) << refused;
    }
    for (const std::string variable : {"$HOME", "100%", "R&D"}) {
        EXPECT_FALSE(IsShellSafePath(variable, false)) << variable;
        EXPECT_TRUE(IsShellSafePath(variable, true)) << variable;
    }
    EXPECT_TRUE(IsShellSafePath("/shots/Plans \xC3\xA9t\xC3\xA9 (v2) 'final'", false));
}

TEST(UrlForLog, CutsTheQueryAndRedactsSecrets) {
    EXPECT_EQ(UrlForLog("https://review.example/s/1"), "https://review.example/s/1");
    EXPECT_EQ(UrlForLog("https://review.example/s?key=1#top"), "https://review.example/s (query not logged)");
    EXPECT_EQ(UrlForLog("https://review.example/s#a?b"), "https://review.example/s (query not logged)");
    const std::string logged = UrlForLog("https://review.example/token=abcdef123456/x");
    EXPECT_EQ(logged.find("abcdef123456"), std::string::npos) << logged;
    EXPECT_NE(logged.find("[redacted]"), std::string::npos) << logged;
}

// Each test runs the openers against fake desktop programs and reads the log
// lines they wrote through the console store.
class ShellOpeners : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        ConsoleStore().TakeWaiting();
        fakes_.AddRecorder("xdg-open");
        fakes_.AddRecorder("x-terminal-emulator");
        fs::create_directories(shots_);
    }
    void TearDown() override { detail::ResetDebugLogForTest(); }

    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) lines.push_back(line.text);
        return lines;
    }

    // Runs the one call expected to start a program (after calls that must
    // not) and returns the single start recorded.
    FakeInvocation OnlyStart() {
        const std::vector<FakeInvocation> runs = fakes_.WaitForInvocations(1);
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? FakeInvocation{} : runs[0];
    }

    testsupport::TempDir temp_;
    testsupport::ScopedEnv app_data_{"APPDATA", temp_.Path().string()};
    testsupport::FakeProgramFolder fakes_;
    fs::path shots_ = fs::canonical(temp_.Path()) / "shots";
};

TEST_F(ShellOpeners, BrowserRefusesAndLogsWithoutTheQuery) {
    const std::string prefix =
        "[OpenURLInBrowser] Refused: expected an http/https/mailto URL or an absolute path to an existing "
        ".html/.htm file: ";
    OpenURLInBrowser("");
    OpenURLInBrowser("HTTPS://review.example/s?access_token=abc");
    OpenURLInBrowser("javascript:alert(document.cookie)");
    OpenURLInBrowser("file:///etc/passwd");
    OpenURLInBrowser((shots_ / "missing.html").string());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              prefix + "HTTPS://review.example/s (query not logged)",
                              prefix + "javascript:alert(document.cookie)",
                              prefix + "file:///etc/passwd",
                              prefix + (shots_ / "missing.html").string(),
                          }));

    OpenURLInBrowser("https://review.example/s?a=1&b=2");
    EXPECT_EQ(OnlyStart().arguments, std::vector<std::string>{"https://review.example/s?a=1&b=2"});
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ShellOpeners, BrowserOpensAnExistingPageOnlyByItsAbsolutePath) {
    const fs::path page = shots_ / "report.HTM";
    testsupport::WriteWholeFile(page, "<html></html>");
    const fs::path previous = fs::current_path();
    fs::current_path(shots_);
    OpenURLInBrowser("report.HTM");
    fs::current_path(previous);
    ASSERT_EQ(LogLines().size(), 1u);

    OpenURLInBrowser(page.string());
    EXPECT_EQ(OnlyStart().arguments, std::vector<std::string>{page.string()});
}

TEST_F(ShellOpeners, BrowserLogsAFailedStart) {
    testsupport::ScopedEnv no_programs("PATH", (temp_ / "empty").string());
    OpenURLInBrowser("https://review.example/s?token=abc");
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0].rfind("[OpenURLInBrowser] xdg-open failed (2): https://review.example/s (query not logged) - ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[0].find("abc"), std::string::npos);
}

TEST_F(ShellOpeners, ExplorerOpensTheFolderOrTheFolderHoldingTheFile) {
    testsupport::WriteWholeFile(shots_ / "a.exr", "frame");
    const fs::path cwd = fs::current_path();
    struct Case {
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {shots_.string(), shots_.string()},
        {(shots_ / "a.exr").string(), shots_.string()},
        {(shots_ / "missing.exr").string(), shots_.string()},
        {"-x/a.exr", (cwd / "-x").string()},
        {"a.exr", cwd.string()},  // a bare file name lies in the current folder
    };
    for (const Case& c : cases) {
        testsupport::FakeProgramFolder fakes;
        fakes.AddRecorder("xdg-open");
        OpenExplorerAt(c.given);
        const std::vector<FakeInvocation> runs = fakes.WaitForInvocations(1);
        ASSERT_EQ(runs.size(), 1u) << c.given;
        EXPECT_EQ(runs[0].arguments, std::vector<std::string>{c.expected}) << c.given;
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ShellOpeners, TerminalRefusesUnsafeFoldersAndOpensInTheFolder) {
    const fs::path percent = shots_ / "100%";
    const fs::path ampersand = shots_ / "R&D";
    const fs::path accented = shots_ / "\xC3\xA9t\xC3\xA9";
    for (const fs::path& folder : {percent, ampersand, accented}) fs::create_directories(folder);

    OpenTerminalAt(percent.string());
    OpenTerminalAt((ampersand / "clip.mov").string());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "[OpenTerminalAt] Refused: path contains unsafe characters: " + percent.string(),
                              "[OpenTerminalAt] Refused: path contains unsafe characters: " + ampersand.string(),
                          }));

    OpenTerminalAt((accented / "clip.mov").string());
    const FakeInvocation run = OnlyStart();
    EXPECT_EQ(run.program, "x-terminal-emulator");
    EXPECT_EQ(run.folder, accented.string());
    EXPECT_TRUE(run.arguments.empty());
}

// A failure the user caused by a click is shown, not only logged.
TEST_F(ShellOpeners, FailuresToOpenAreNoticesForTheUser) {
    testsupport::ScopedEnv no_programs("PATH", (temp_ / "empty").string());
    Toasts().RemoveExpired(1e300);
    fs::create_directories(shots_ / "100%");
    OpenExplorerAt(shots_.string());
    OpenTerminalAt(shots_.string());
    OpenTerminalAt((shots_ / "100%").string());
    std::vector<std::string> notices;
    for (const ToastEntry& entry : Toasts().Entries()) notices.push_back(entry.text);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].rfind("Could not show the folder in the file manager: xdg-open was not found on PATH", 0), 0u)
        << notices[0];
    EXPECT_EQ(notices[1].rfind("Could not open a terminal: No terminal program was found on PATH", 0), 0u)
        << notices[1];
    EXPECT_EQ(notices[2].rfind("No terminal was opened in " + (shots_ / "100%").string(), 0), 0u) << notices[2];
    EXPECT_EQ(LogLines().size(), 3u);
    Toasts().RemoveExpired(1e300);
}

TEST_F(ShellOpeners, NotesFileOpensOnlyAnAbsoluteExportPath) {
    OpenFileWithDefaultApp("notes.pdf");
    OpenFileWithDefaultApp((shots_ / "notes.htm").string());
    OpenFileWithDefaultApp((shots_ / "notes.txt").string());
    EXPECT_TRUE(LogLines().empty());

    OpenFileWithDefaultApp((shots_ / "notes.CSV").string());
    EXPECT_EQ(OnlyStart().arguments, std::vector<std::string>{(shots_ / "notes.CSV").string()});
}

TEST_F(ShellOpeners, NotesFileLogsWhenNothingOpensIt) {
    testsupport::ScopedEnv no_programs("PATH", (temp_ / "empty").string());
    OpenFileWithDefaultApp((shots_ / "notes.pdf").string());
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[NotesExport] no application opens " + (shots_ / "notes.pdf").string(), 0), 0u)
        << lines[0];
}

}  // namespace
