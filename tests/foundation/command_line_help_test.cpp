// The usage text and man page written from one command-line table, and the
// "--name=value" form read as "--name value".
#include "foundation/command_line_help.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The table the tests share, with a row for each awkward case: a text too long for one line, texts
// that start with a dot, a backslash, an option without a value, and a value in brackets, which
// may be left out.
CommandLineHelp SampleHelp() {
    CommandLineHelp help;
    help.program = "tool";
    help.summary = "a tool";
    help.synopsis = {"[OPTION]... FILE"};
    help.options = {{"--frame", "N",
                     "Start on frame N; words wrap at the usage's width so that no line of the "
                     "text runs past seventy-nine characters however long it is."},
                    {"--dots", "", ".starts with a dot and holds a back\\slash"}};
    help.sections = {{"More", ".quiet line", {{"--deep", "X", "deeper"}, {"--maybe", "[X]", "may take one"}}}};
    help.environment = {{"TOOL_HOME", "where it lives"}};
    help.exit_statuses = {{0, "all went well"}, {2, "refused"}};
    help.see_also = {"other(1)"};
    return help;
}

TEST(CommandLineHelp, UsageListsEveryRowWithinTheWidth) {
    const std::string usage = UsageText(SampleHelp());
    // Finding the text at position 0 with rfind(..., 0) means that the usage starts with it.
    EXPECT_EQ(usage.rfind("Usage: tool [OPTION]... FILE\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("\n  --frame N\n      Start on frame N;"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\nMore:\n  .quiet line\n  --deep X\n      deeper\n  --maybe [X]\n"), std::string::npos)
        << usage;
    EXPECT_NE(usage.find("\nEnvironment:\n  TOOL_HOME\n      where it lives\n"), std::string::npos);
    EXPECT_NE(usage.find("\nExit status:\n  0\n      all went well\n  2\n      refused\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\nSee also: other(1).\n"), std::string::npos) << usage;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLineHelp, ManPageIsDatedMarkedUpAndEscaped) {
    const std::string page = ManPage(SampleHelp(), "1.2", "2026-12-30");
    // The program name is in capitals in the title line alone; the hyphen of the NAME line is
    // written as \- for roff.
    EXPECT_EQ(page.rfind(".TH TOOL 1 \"2026-12-30\" \"tool 1.2\" \"User Commands\"\n.SH NAME\ntool \\- a tool\n", 0),
              0u)
        << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-frame\\fR \\fIN\\fR\n"), std::string::npos) << page;
    // A line that starts with a dot is a request to roff and would vanish from the page, so the
    // zero-width \& goes before it; \e prints a backslash.
    EXPECT_NE(page.find("\n\\&.starts with a dot and holds a back\\eslash\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH MORE\n\\&.quiet line\n.TP\n\\fB\\-\\-deep\\fR \\fIX\\fR\ndeeper\n"), std::string::npos)
        << page;
    EXPECT_NE(page.find(".SH ENVIRONMENT\n.TP\n.B TOOL_HOME\nwhere it lives\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH EXIT STATUS\n.TP\n.B 0\nall went well\n.TP\n.B 2\nrefused\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH SEE ALSO\nother(1)\n"), std::string::npos) << page;
    EXPECT_EQ(page.find(".nf"), std::string::npos) << "no block printed as it is";
}

TEST(CommandLineHelp, SplitsTheValueOfAValueOptionOnly) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> split;
    };
    // Only the first equals sign splits, so --deep=x=y keeps x=y as its value. --dots takes no
    // value and --other is not in the table, so both stay whole. The word after --frame is already
    // its value, even when it looks like an option, and nothing after -- is touched. --maybe does
    // not claim the next word, so the --frame=3 behind it is still split.
    const Case cases[] = {
        {{"--frame=20", "a.mov"}, {"--frame", "20", "a.mov"}},
        {{"--deep=x=y"}, {"--deep", "x=y"}},
        {{"--frame="}, {"--frame", ""}},
        {{"--dots=1", "--other=2"}, {"--dots=1", "--other=2"}},
        {{"--frame", "--deep=1"}, {"--frame", "--deep=1"}},
        {{"a=b.mov", "--", "--frame=3"}, {"a=b.mov", "--", "--frame=3"}},
        {{"--maybe", "--frame=3", "--maybe=y"}, {"--maybe", "--frame", "3", "--maybe", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitOptionValues(SampleHelp(), c.given), c.split) << c.given.front();
}

}  // namespace
