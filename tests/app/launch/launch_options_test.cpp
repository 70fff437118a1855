// Reading the player's command line into its launch record.
#include "app/launch/launch_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The quotes make an empty argument or one with spaces visible in a failure. It sits in an unnamed
// namespace of its own above PrintTo because PrintTo has to be outside one: GoogleTest finds it by
// looking in the namespace of LaunchOptions.
std::string Quoted(const Args& list) {
    std::string out = "[";
    for (const auto& text : list) out += '"' + text + "\" ";
    return out + ']';
}

}  // namespace

// Lets a failing row print the whole record it got.
void PrintTo(const LaunchOptions& o, std::ostream* out) {
    *out << "{files=" << Quoted(o.files) << " links=" << Quoted(o.links) << " start_frame=" << o.start_frame
         << " port=" << o.automation_port << " port_given=" << o.automation_port_given
         << " export=" << o.headless_export << " fullscreen_test=" << o.fullscreen_test
         << " self_crash=" << o.self_crash << " singleshot_child=" << o.singleshot_child << " review_dir=\""
         << o.review_dir << "\"}";
}

namespace {

// Each expected record names only the members that differ from the defaults;
// the rest are left to their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct ParseCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // The words after the program's name, as CollectArguments gives them.
    Args arguments;
    // Compared as a whole. Designated initialisers must follow the order in which LaunchOptions
    // declares its members. Two numbers in the table are picked to catch a cut to 32 bits:
    // 4294967416 would become frame 120 and 4294973296 would become port 6000, both plausible
    // values, where the right answer is to ignore the first and refuse the second.
    LaunchOptions expected;
};

// Each row is a whole command line and the whole record it must give, so a
// rule that leaks into another member (a consumed value becoming a file, a
// flag set by the wrong option) fails the row.
const ParseCase kCases[] = {
    {"Nothing", {}, {}},
    {"PlainFiles", {"a.mov", "/shots/b c.exr"}, {.files = {"a.mov", "/shots/b c.exr"}}},
    {"Utf8PathKeptByteForByte",
     {"/r\xC3\xA9vision/\xE6\x98\xA0\xE5\x83\x8F.mov"},
     {.files = {"/r\xC3\xA9vision/\xE6\x98\xA0\xE5\x83\x8F.mov"}}},
    {"FrameThenFile", {"--frame", "120", "clip.mov"}, {.files = {"clip.mov"}, .start_frame = 120}},
    {"FrameNegative", {"--frame", "-5"}, {.start_frame = -5}},
    {"FrameSpaceAndPlus", {"--frame", "  +7"}, {.start_frame = 7}},
    {"FrameStopsAtFirstNonDigit", {"--frame", "12abc"}, {.start_frame = 12}},
    {"FrameWithoutDigitsConsumed", {"--frame", "abc"}, {}},
    {"FrameSignAlone", {"--frame", "-"}, {}},
    {"FrameDoubleSign", {"--frame", "+-3"}, {}},
    {"FrameInt32Limits", {"--frame", "2147483647"}, {.start_frame = 2147483647}},
    {"FrameInt32Minimum", {"--frame", "-2147483648"}, {.start_frame = INT32_MIN}},
    {"FrameBeyond32BitsIgnored", {"--frame", "4294967416"}, {}},
    {"FrameBeyond64BitsIgnored", {"--frame", "99999999999999999999999"}, {}},
    {"FrameBeyond32BitsKeepsEarlier", {"--frame", "10", "--frame", "2147483648"}, {.start_frame = 10}},
    {"LastFrameWins", {"--frame", "1", "--frame", "2"}, {.start_frame = 2}},
    {"FrameAsLastArgument", {"clip.mov", "--frame"}, {.files = {"clip.mov"}}},
    {"Port", {"--ipc-port", "6000"}, {.automation_port = 6000, .automation_port_given = true}},
    {"PortBounds",
     {"--ipc-port", "1", "--ipc-port", "65535"},
     {.automation_port = 65535, .automation_port_given = true}},
    {"PortZero", {"--ipc-port", "0"}, {.automation_port_given = true}},
    {"PortAboveRange", {"--ipc-port", "70000"}, {.automation_port_given = true}},
    {"PortNegative", {"--ipc-port", "-80"}, {.automation_port_given = true}},
    {"PortNotANumber", {"--ipc-port", "http"}, {.automation_port_given = true}},
    {"PortTrailingText", {"--ipc-port", "6000abc"}, {.automation_port_given = true}},
    {"PortWrapsTo32Bits", {"--ipc-port", "4294973296"}, {.automation_port_given = true}},
    {"PortEmpty", {"--ipc-port", ""}, {.automation_port_given = true}},
    {"PortBadAfterGoodFallsBack", {"--ipc-port", "6000", "--ipc-port", "x"}, {.automation_port_given = true}},
    {"PortAsLastArgument", {"--ipc-port"}, {}},
    {"Video", {"--video", "a.mov", "--video", "-dash.mov"}, {.files = {"a.mov", "-dash.mov"}}},
    {"VideoTakesAnOptionAsItsPath", {"--video", "--export"}, {.files = {"--export"}}},
    {"VideoAsLastArgument", {"a.mov", "--video"}, {.files = {"a.mov"}}},
    {"ReviewDir", {"--review-dir", "/reviews/today", "a.mov"}, {.files = {"a.mov"}, .review_dir = "/reviews/today"}},
    {"LastReviewDirWins", {"--review-dir", "/one", "--review-dir", "/two"}, {.review_dir = "/two"}},
    {"Switches",
     {"--export", "--fullscreen-test", "--self-crash", "--singleshot-child"},
     {.headless_export = true, .fullscreen_test = true, .self_crash = true, .singleshot_child = true}},
    {"SingleshotLeftToItsLauncher", {"--singleshot", "a.mov"}, {.files = {"a.mov"}}},
    {"OptionsAreCaseSensitive", {"--Video", "a.mov", "--EXPORT"}, {.files = {"a.mov"}}},
    {"UnknownOptionSkipped", {"--verbose", "a.mov"}, {.files = {"a.mov"}}},
    {"FileAddressIsItsPath",
     {"file:///shots/a%20b.qjl", "--video", "file://localhost/c.mov"},
     {.files = {"/shots/a b.qjl", "/c.mov"}}},
    {"SingleDashIsAFile", {"-a.mov", "-"}, {.files = {"-a.mov", "-"}}},
    {"AfterTheEndOfOptionsAllAreFiles",
     {"a.mov", "--", "--b.mov", "-c.mov", "--frame", "--", "dovranereview:x"},
     {.files = {"a.mov", "--b.mov", "-c.mov", "--frame", "--", "dovranereview:x"}}},
    {"EndOfOptionsAsAValueIsTheValue", {"--video", "--", "a.mov"}, {.files = {"--", "a.mov"}}},
    {"EmptyArgumentsNameNoFile", {"", "--video", "", "a.mov"}, {.files = {"a.mov"}}},
    {"Link", {"dovranereview://open?id=7"}, {.links = {"dovranereview://open?id=7"}}},
    {"LinkWinsOverFiles", {"a.mov", "DovraneReview://x", "b.mov"}, {.links = {"DovraneReview://x"}}},
    {"LinkClearsReviewDir",
     {"--review-dir", "/r", "a.mov", "DOVRANEREVIEW:join/1"},
     {.links = {"DOVRANEREVIEW:join/1"}}},
    {"LinkKeepsOtherOptions",
     {"--frame", "3", "--ipc-port", "7000", "dovranereview:x"},
     {.links = {"dovranereview:x"}, .start_frame = 3, .automation_port = 7000, .automation_port_given = true}},
    {"SchemeAloneIsALink", {"dovranereview:"}, {.links = {"dovranereview:"}}},
    {"SchemeWithoutColonIsAFile",
     {"dovranereview", "dovranereview.mov"},
     {.files = {"dovranereview", "dovranereview.mov"}}},
};

// Carries no state of its own; it only ties the rows of the table to the test below.
class ParseLaunchOptionsTable : public ::testing::TestWithParam<ParseCase> {};

// The rows fix how the options differ on bad input. A bad frame leaves an earlier good one
// standing (10, then 2147483648, gives 10), while a bad port drops the earlier one and goes back
// to the default, with automation_port_given still set. A link empties the files and the review
// folder wherever it stands among them, but keeps the frame and the port. After "--" even a link's
// text is a file.
TEST_P(ParseLaunchOptionsTable, GivesTheWholeRecord) {
    EXPECT_EQ(ParseLaunchOptions(GetParam().arguments), GetParam().expected)
        << "arguments " << Quoted(GetParam().arguments);
}

// Names each test after its row, so a failure can be run alone by that name instead of by an index
// that shifts when a row is added.
INSTANTIATE_TEST_SUITE_P(CommandLines, ParseLaunchOptionsTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The count decides where the list ends, not a null entry: with a count of 4 the null at index 2
// becomes an empty text and "12" after it is still read. Dropping the null instead would move "12"
// up to be the value of --frame.
TEST(CollectArguments, SkipsTheProgramNameAndKeepsNullEntriesAsEmptyTexts) {
    // Arrays and not literals, because argv holds pointers to writable characters.
    char program[] = "DovraneReview";
    char first[] = "--frame";
    char second[] = "12";
    char* argv[] = {program, first, nullptr, second, nullptr};
    EXPECT_EQ(CollectArguments(4, argv), (Args{"--frame", "", "12"}));
    // A count of 1 is the program's name alone. A count of 0 or a null array must give an empty
    // list as well, without a read of argv[0].
    EXPECT_TRUE(CollectArguments(1, argv).empty());
    EXPECT_TRUE(CollectArguments(0, argv).empty());
    EXPECT_TRUE(CollectArguments(3, nullptr).empty());
}

// The first argument says whether this is a single-shot child, the second whether a port was
// given. A port that was asked for wins over being a child, which is why the parser records that a
// port was given apart from its value.
TEST(LaunchOptions, OnlyASingleShotChildWithoutAPortStartsNoAutomationServer) {
    EXPECT_FALSE(StartsAutomationServer(true, false));
    EXPECT_TRUE(StartsAutomationServer(true, true));
    EXPECT_TRUE(StartsAutomationServer(false, false));
    EXPECT_TRUE(StartsAutomationServer(false, true));
}

}  // namespace
