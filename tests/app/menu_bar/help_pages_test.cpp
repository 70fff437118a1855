// The Help menu's guides: the page installed beside the program, else the web page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/menu_bar/help_pages.h"
#include "foundation/toasts.h"
#include "tests/platform/fake_program.h"
#include "tests/support/build_paths.h"

namespace {

// The path lookup and the file check are passed in as functions, so the choice between local page
// and web address is tested without touching the disk.
TEST(HelpPages, TheLocalPageWinsOnlyWhenItIsThere) {
    const auto locate = [](const std::string& relative) { return "/opt/dovrane/" + relative; };
    EXPECT_EQ(HelpDocumentTarget(kUserGuidePage, locate, [](const std::string&) { return true; }),
              "/opt/dovrane/html/guide/index.html");
    EXPECT_EQ(HelpDocumentTarget(kApiGuidePage, locate, [](const std::string&) { return false; }),
              kApiGuidePage.web_address);
    // An empty located path means there is no local page, even though this file check says yes to
    // whatever it is asked.
    EXPECT_EQ(
        HelpDocumentTarget(
            kUserGuidePage, [](const std::string&) { return std::string(); }, [](const std::string&) { return true; }),
        kUserGuidePage.web_address);
}

// The build writes both pages as HTML where the player run from build/app/
// looks for them (and the install copies that folder).
TEST(HelpPages, TheBuildHoldsBothPagesAsHtml) {
    namespace fs = std::filesystem;
    // Two steps up from the player's path: a player in build/app/ gives build/, and the pages are
    // then looked for in build/share/doc/dovrane-review.
    const fs::path documents =
        fs::path(testsupport::kPlayerPath).parent_path().parent_path() / "share/doc/dovrane-review";
    for (const HelpPage* page : {&kUserGuidePage, &kApiGuidePage}) {
        const fs::path file = documents / page->document;
        ASSERT_TRUE(IsPlainFile(file.string())) << file;
        std::ifstream stream(file);
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u) << file;
        EXPECT_EQ(text.find("](", 0), std::string::npos) << "no Markdown link left raw in " << file;
    }
}

TEST(HelpPages, WithoutInstalledDocumentationTheBrowserGetsTheWebPage) {
    testsupport::FakeProgramFolder programs;
    programs.AddRecorder("xdg-open");
    // The notices are shared by the whole process. A time far beyond any expiry empties the list,
    // so the count of one below belongs to this test alone.
    Toasts().RemoveExpired(1e300);
    OpenHelpPage(kUserGuidePage);  // the test program has no documentation beside it
    const std::vector<testsupport::FakeInvocation> starts = programs.WaitForInvocations(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, std::vector<std::string>{kUserGuidePage.web_address});
    // The user is told where the guide was looked for.
    const std::vector<ToastEntry> notices = Toasts().Entries();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(
        notices[0].text.find("user guide is not installed (no " + DocumentationFolder() + "/html/guide/index.html)"),
        std::string::npos)
        << notices[0].text;
    Toasts().RemoveExpired(1e300);
}

}  // namespace

TEST(HelpPages, OnlyAPlainFileCountsAsTheInstalledGuide) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("help_pages_plain_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path guide = folder / "user_guide.html";
    std::ofstream(guide) << "<html></html>";
    fs::create_symlink(guide, folder / "linked.html");
    EXPECT_TRUE(IsPlainFile(guide.string()));
    // The link's target passed the check just above, so it is the link itself that is refused: the
    // check must not follow links.
    EXPECT_FALSE(IsPlainFile((folder / "linked.html").string())) << "a symbolic link is skipped";
    EXPECT_FALSE(IsPlainFile(folder.string()));
    EXPECT_FALSE(IsPlainFile((folder / "missing.html").string()));
    EXPECT_FALSE(IsPlainFile(""));
    fs::remove_all(folder);
}
