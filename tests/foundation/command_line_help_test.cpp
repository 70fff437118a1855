// The usage text and man page written from one command-line table.
#include "foundation/command_line_help.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

CommandLineHelp SampleHelp() {
    CommandLineHelp help;
    help.program = "tool";
    help.summary = "a tool";
    help.synopsis = {"[OPTION]... FILE"};
    help.options = {{"--frame", "N", "Start on frame N; words wrap at the usage's width so that no line of the "
                                     "text runs past seventy-nine characters however long it is."},
                    {"--dots", "", ".starts with a dot and holds a back\\slash"}};
    help.sections = {{"More", ".quiet line\n"}};
    help.environment = {{"TOOL_HOME", "where it lives"}};
    return help;
}

TEST(CommandLineHelp, UsageListsEveryRowWithinTheWidth) {
    const std::string usage = UsageText(SampleHelp());
    EXPECT_EQ(usage.rfind("Usage: tool [OPTION]... FILE\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("\n  --frame N\n      Start on frame N;"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\nMore:\n.quiet line\n"), std::string::npos);
    EXPECT_NE(usage.find("\nEnvironment:\n  TOOL_HOME\n      where it lives\n"), std::string::npos);
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLineHelp, ManPageEscapesWhatTroffWouldReadAsRequests) {
    const std::string page = ManPage(SampleHelp(), "1.2");
    EXPECT_EQ(page.rfind(".TH TOOL 1 \"\" \"tool 1.2\" \"User Commands\"\n.SH NAME\ntool \\- a tool\n", 0), 0u)
        << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-frame\\fR \\fIN\\fR\n"), std::string::npos) << page;
    EXPECT_NE(page.find("\n\\&.starts with a dot and holds a back\\eslash\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH MORE\n.nf\n\\&.quiet line\n.fi\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH ENVIRONMENT\n.TP\n.B TOOL_HOME\nwhere it lives\n"), std::string::npos) << page;
}

}  // namespace
