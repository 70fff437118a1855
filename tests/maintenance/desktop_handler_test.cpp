#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/build_paths.h"

namespace {

// The desktop's link handler hands the link over as one argument, never
// through a shell.
TEST(DesktopLinkHandler, PassesTheLinkAsOneArgument) {
    std::ifstream file(std::string(testsupport::kSourceDir) + "/maintenance/dovranereview.desktop");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\nExec=DovraneReview %u\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nMimeType=x-scheme-handler/dovranereview;\n"), std::string::npos);
    EXPECT_EQ(text.str().find("sh -c"), std::string::npos);
}

}  // namespace
