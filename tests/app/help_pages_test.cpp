// The Help menu's guides: the page installed beside the program, else the web page.
#include <gtest/gtest.h>

#include <string>

#include "app/frame/help_pages.h"
#include "tests/platform/fake_program.h"

namespace {

TEST(HelpPages, TheLocalPageWinsOnlyWhenItIsThere) {
    const auto locate = [](const std::string& relative) { return "/opt/dovrane/" + relative; };
    EXPECT_EQ(HelpDocumentTarget(kUserGuidePage, locate, [](const std::string&) { return true; }),
              "/opt/dovrane/docs/site/user_guide.html");
    EXPECT_EQ(HelpDocumentTarget(kApiGuidePage, locate, [](const std::string&) { return false; }),
              kApiGuidePage.web_address);
    EXPECT_EQ(HelpDocumentTarget(kUserGuidePage, [](const std::string&) { return std::string(); },
                                 [](const std::string&) { return true; }),
              kUserGuidePage.web_address);
}

TEST(HelpPages, WithoutInstalledDocumentationTheBrowserGetsTheWebPage) {
    testsupport::FakeProgramFolder programs;
    programs.AddRecorder("xdg-open");
    OpenHelpPage(kUserGuidePage);  // the test program has no docs folder beside it
    const std::vector<testsupport::FakeInvocation> starts = programs.WaitForInvocations(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, std::vector<std::string>{kUserGuidePage.web_address});
}

}  // namespace
