// The versions of track B's clip: found by its path (case kept) or by the
// naming rules, with the neighbours by version number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "versions/naming_rules.h"
#include "versions/shot_versions.h"
#include "versions/version_matrix.h"

namespace {

// The name and the path are set independently, so a label need not match its file name.
MatchedShot Version(const std::string& name, const std::string& path) {
    MatchedShot version;
    version.name = name;
    version.item.path = path;
    version.available = true;
    return version;
}

// operator[] creates the levels on first use; later calls return the same cell.
VersionMatrix::Department& Comp(VersionMatrix& matrix) {
    return matrix.sequences["sq010"].shots["sh0100"].departments["comp"];
}

// current, previous and next are list indexes, while the order between versions comes from their
// numbers. In the second case v003 is at index 2, its lower neighbour v001 at 1 and its higher
// neighbour v004 at 0.
TEST(ShotVersions, NeighboursGoByVersionNumberNotListOrder) {
    struct Case {
        std::vector<const char*> names;
        int32_t current, previous, next;
    };
    const Case cases[] = {
        {{"v001", "v003", "v004"}, 1, 0, 2},
        {{"v004", "v001", "v003"}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        VersionMatrix matrix;
        for (const char* name : c.names)
            Comp(matrix).versions.push_back(Version(name, std::string("/r/sq010_sh0100_comp_") + name + ".exr"));
        const ShotVersionList list = CollectShotVersionsOf(matrix, "/r/sq010_sh0100_comp_v003.exr", NamingRules{});
        EXPECT_EQ(list.current, c.current);
        EXPECT_EQ(list.number, 3);
        EXPECT_EQ(list.current_label, "v003");
        EXPECT_EQ(list.previous, c.previous);
        EXPECT_EQ(list.next, c.next);
        EXPECT_EQ(list.labels.size(), 3u);
    }
}

// The clip is no entry, so current is -1 and its label comes from its own file name. The paths
// carry no numbers, so the neighbours of 3 come from the entry names: v002 at index 2 and v004 at
// index 1.
TEST(ShotVersions, AClipNotInTheMatrixFindsItsDepartmentByName) {
    VersionMatrix matrix;
    Comp(matrix).versions = {Version("v001", "/r/a.exr"), Version("v004", "/r/b.exr"), Version("v002", "/r/c.exr")};
    const ShotVersionList list = CollectShotVersionsOf(matrix, "/elsewhere/sq010_sh0100_comp_v003.exr", NamingRules{});
    EXPECT_EQ(list.current, -1);
    EXPECT_EQ(list.current_label, "v003");
    EXPECT_EQ(list.paths, (std::vector<std::string>{"/r/a.exr", "/r/b.exr", "/r/c.exr"}));
    EXPECT_EQ(list.previous, 2);
    EXPECT_EQ(list.next, 1);
    const ShotVersionList nowhere = CollectShotVersionsOf(matrix, "/r/other.mov", NamingRules{});
    EXPECT_TRUE(nowhere.labels.empty());
    EXPECT_EQ(nowhere.previous, -1);
}

TEST(ShotVersions, PathsThatDifferOnlyInCaseAreTwoClips) {
    VersionMatrix matrix;
    Comp(matrix).versions = {Version("v001", "/r/Shot_v001.exr"), Version("v002", "/r/Shot_v002.exr")};
    // Differs from the second comp path only in the case of one letter; the single label in the
    // result shows that this department was picked.
    matrix.sequences["other"].shots["x"].departments["lgt"].versions = {Version("v002", "/r/shot_v002.exr")};
    EXPECT_EQ(CollectShotVersionsOf(matrix, "/r/Shot_v002.exr", NamingRules{}).current, 1);
    const ShotVersionList lower = CollectShotVersionsOf(matrix, "/r/shot_v002.exr", NamingRules{});
    EXPECT_EQ(lower.current, 0);
    EXPECT_EQ(lower.labels, std::vector<std::string>{"v002"});
}

// Digits count with or without a "v", also in mid-label, and a label without digits gives -1. Ten
// digits are cut to the first nine, which always fit an int32_t.
TEST(ShotVersions, VersionNumbersOfLabels) {
    const std::pair<const char*, int32_t> cases[] = {
        {"v003", 3}, {"take_V12b", 12}, {"42", 42}, {"", -1}, {"v", -1}, {"abc", -1}, {"v1234567890", 123456789}};
    for (const auto& [label, number] : cases) EXPECT_EQ(VersionNumberOfLabel(label), number) << label;
}

}  // namespace
