#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/build_paths.h"

namespace {

std::string SourceFileText(const std::string& relative) {
    std::ifstream file(std::string(testsupport::kSourceDir) + "/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The desktop's link handler hands the link over as one argument, never
// through a shell.
TEST(DesktopLinkHandler, PassesTheLinkAsOneArgument) {
    std::ifstream file(std::string(testsupport::kSourceDir) + "/maintenance/dovranereview.desktop");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\nExec=DovraneReview %U\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nMimeType=x-scheme-handler/dovranereview;application/x-dovrane-playlist;"),
              std::string::npos);
    EXPECT_EQ(text.str().find("sh -c"), std::string::npos);
}

// The player handles the playlist type that the shared MIME database gives to .qjl files.
TEST(DesktopLinkHandler, HandlesThePlaylistTypeTheMimePackageDefines) {
    const std::string mime = SourceFileText("packaging/dovranereview-mime.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-dovrane-playlist\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.qjl\"/>"), std::string::npos) << mime;
    EXPECT_NE(SourceFileText("maintenance/dovranereview.desktop").find(";application/x-dovrane-playlist;"),
              std::string::npos);
}

}  // namespace
