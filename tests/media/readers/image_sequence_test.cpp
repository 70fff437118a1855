#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/readers/image_sequence.h"

namespace {

using Groups = std::vector<int64_t>;

Groups GroupsOf(const std::vector<std::string>& paths, bool normalise = true) {
    return SequenceGroupsOfPaths(paths, normalise);
}

// "a.%04d.exr" for each number.
std::vector<std::string> Numbered(const std::string& prefix, const std::vector<int>& numbers, int width,
                                  const std::string& suffix = ".exr") {
    std::vector<std::string> paths;
    for (int n : numbers) {
        std::string digits = std::to_string(n);
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
        paths.push_back(prefix + digits + suffix);
    }
    return paths;
}

TEST(SequenceKeysTest, NamesSequencesAndFramesWithoutChangingCaseOrSeparators) {
    EXPECT_EQ(FrameNumberTextOfPath("C:/v001/plate.0042.exr"), "0042");
    EXPECT_EQ(FrameNumberTextOfPath("C:/shots.0001/plate.exr"), "");
    EXPECT_EQ(FrameNumberTextOfPath("C:\\shots\\plate.-0007.exr"), "0007");

    EXPECT_EQ(ClipPathKey("C:\\Shots\\Plate.0001.EXR"), "C:\\Shots\\Plate.0001.EXR");  // one Linux name
    EXPECT_NE(ClipPathKey("/shots/Shot.mov"), ClipPathKey("/shots/shot.mov"));
}

TEST(SequenceGroupsTest, CutsFilesIntoSequences) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        Groups groups;
    };
    std::vector<std::string> hundred = Numbered(
        "/s/a.",
        [] {
            std::vector<int> n;
            for (int i = 1; i <= 100; ++i) n.push_back(i);
            return n;
        }(),
        4);
    std::vector<std::string> hundred_and_dpx = hundred;
    hundred_and_dpx.push_back("/s/a.0001.dpx");
    const std::vector<Case> cases = {
        {"one dense run", hundred, Groups(100, 0)},
        {"another suffix is another sequence", hundred_and_dpx,
         [] {
             Groups g(100, 0);
             g.push_back(1);
             return g;
         }()},
        {"a hole splits the run", Numbered("/s/a.", {1, 2, 3, 50, 51}, 4), {0, 0, 0, 1, 1}},
        {"every second frame, cleanly separated", Numbered("/s/a_", {1, 3, 5, 7}, 4), {0, 0, 0, 0}},
        {"steps of 9 and 10 are no sequence", Numbered("/s/a_", {1, 10, 20}, 4), {0, 1, 2}},
        {"steps without a clean separator stay apart", Numbered("/s/a", {1001, 1003, 1005}, 4), {0, 1, 2}},
        {"unpadded neighbours, then a distant frame", Numbered("/s/a.", {1, 2, 10}, 0), {0, 0, 1}},
        {"padded and unpadded widths", {"/s/a.0009.exr", "/s/a.10.exr"}, {0, 1}},
        {"1000 joins 0999 by width", {"/s/a.0999.exr", "/s/a.1000.exr"}, {0, 0}},
        {"100 next to 0099 stands apart", {"/s/a.0099.exr", "/s/a.100.exr"}, {0, 1}},
        {"version numbers are never frames", {"/s/comp_v0012.exr", "/s/comp_v0013.exr"}, {0, 1}},
        {"several sequences in one folder, interleaved",
         {"/s/bg.0001.exr", "/s/fg.0001.exr", "/s/bg.0002.exr", "/s/fg.0002.exr", "/s/notes.txt"},
         {0, 1, 0, 1, 2}},
        {"the same name in two folders", {"/s/a/x.0001.exr", "/s/b/x.0002.exr", "/s/a/x.0002.exr"}, {0, 1, 0}},
        {"a negative-looking frame keeps its digits", {"/s/a.-0001.exr", "/s/a.-0002.exr"}, {0, 0}},
        {"a repeated path joins its run", {"/s/a.0001.exr", "/s/a.0002.exr", "/s/a.0001.exr"}, {0, 0, 0}},
        {"names differing only in case are two sequences",
         {"/s/Plate.0001.exr", "/s/plate.0002.exr", "/s/Plate.0002.exr", "/s/plate.0001.exr"},
         {0, 1, 0, 1}},
        {"folders differing only in case", {"/s/A/b.0001.exr", "/s/a/b.0002.exr"}, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupsOf(c.paths), c.groups) << c.what;
}

TEST(SequenceGroupsTest, FrameNumbersGroupIntoDenseAndSteppedRuns) {
    struct Case {
        std::vector<uint64_t> numbers;
        bool steps;
        std::vector<uint64_t> firsts;
    };
    const Case cases[] = {
        {{1, 2, 3, 10, 11}, false, {1, 1, 1, 10, 10}},
        {{1, 3, 5, 7}, false, {1, 3, 5, 7}},
        {{1, 3, 5, 7}, true, {1, 1, 1, 1}},
        {{1, 3, 20}, true, {1, 3, 20}},  // two stepped numbers are no run
        {{}, true, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupFrameNumbers(c.numbers, c.steps), c.firsts);
}

TEST(SequenceGroupsTest, NormalisingTurnsBackslashesIntoSeparatorsButKeepsCase) {
    EXPECT_EQ(GroupsOf({"A\\b.0001.exr", "A/b.0002.exr"}, true), (Groups{0, 0}));
    EXPECT_EQ(GroupsOf({"A\\b.0001.exr", "A/b.0002.exr"}, false), (Groups{0, 1}));
    EXPECT_EQ(GroupsOf({"A\\b.0001.exr", "a\\b.0002.exr"}, true), (Groups{0, 1}));
    EXPECT_EQ(GroupsOf({"A\\b.0001.exr", "a\\b.0002.exr"}, false), (Groups{0, 1}));
    EXPECT_TRUE(GroupsOf({}).empty());
}

}  // namespace
