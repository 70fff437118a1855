/*
 * Checks how a file name is split into its parts and how a row's path becomes a plan of where to
 * scan. The compiled pattern finds the pieces and the rules' group numbers say which piece is
 * which, so both have to belong together. The planner builds on that split and adds the folder to
 * start from, whether version folders are searched, and a key. The small folder helpers are tested
 * on their own first.
 */
#include "versions/version_scan_plan.h"

#include <gtest/gtest.h>

#include "versions/naming_regex.h"
#include "versions/naming_rules.h"

namespace {

// sh010_comp_v003: the shot, the department and the version.
NamingRules ShotDepartmentRule() {
    // Sequence and shot share group 1, so sh010_comp_v003 gives sh010 for both. The version group
    // also lets letters through, so a name can fit the pattern and still have no usable version
    // number.
    NamingRules rules;
    rules.regex = "([a-z]+[0-9]+)_([a-z]+)_v([0-9a-z]+)";
    rules.sequence_group = 1;
    rules.shot_group = 1;
    rules.department_group = 2;
    rules.version_group = 3;
    return rules;
}

TEST(VersionScanPlan, NameSplitsWithItsTailShapedAndABadVersionDoesNotMatch) {
    NamingRules rules;
    std::string error;
    const auto regex = NamingRegex::Compile(rules.regex, error);
    ASSERT_TRUE(regex);
    const ShotNameParts match = ParseShotFileName("sq010_sh0100_comp_v003.1001.EXR", *regex, rules);
    EXPECT_TRUE(match.matched);
    EXPECT_EQ(match.sequence, "sq010");
    EXPECT_EQ(match.shot, "sh0100");
    EXPECT_EQ(match.department, "comp");
    EXPECT_EQ(match.version, "v003");
    EXPECT_EQ(match.version_number, 3);
    // The frame number becomes # and the extension is lowered, so .1001.EXR and .1002.exr share
    // one tail.
    EXPECT_EQ(match.tail, ".#.exr");
    EXPECT_EQ(ParseShotFileName("no_match_here.exr", *regex, rules), ShotNameParts{});

    const NamingRules loose = ShotDepartmentRule();
    const auto loose_regex = NamingRegex::Compile(loose.regex, error);
    ASSERT_TRUE(loose_regex);
    // The pattern matches, but 12a is no number. The version text is kept, the number is -1 and
    // the shot is left empty.
    const ShotNameParts bad = ParseShotFileName("sh010_comp_v12a.mov", *loose_regex, loose);
    EXPECT_FALSE(bad.matched);
    EXPECT_EQ(bad.version, "v12a");
    EXPECT_EQ(bad.version_number, -1);
    EXPECT_TRUE(bad.shot.empty());

    NamingRules beyond = loose;
    beyond.version_group = 9;  // past the pattern's groups
    // The pattern has three groups, so group 9 cannot be read and the result is wholly blank,
    // without even the version text.
    EXPECT_EQ(ParseShotFileName("sh010_comp_v003.mov", *loose_regex, beyond), ShotNameParts{});
}

TEST(VersionScanPlan, FolderNumbersAndDriveRoots) {
    // The last token wins in v2_v010. A letter after the digits (v3a) or before the v (prev012), a
    // lone v and a number that is too large all give -1.
    const std::pair<const char*, int32_t> numbers[] = {
        {"shot010_v003", 3}, {"v2_v010", 10}, {"v3a", -1}, {"prev012", -1}, {"V7", 7}, {"v", -1}, {"v1000000001", -1},
    };
    for (const auto& [text, number] : numbers) EXPECT_EQ(FolderVersionNumber(text), number) << text;
    // Cutting C:/name at its last slash leaves C:, which on Windows means the drive's current
    // folder, so the slash is put back.
    EXPECT_EQ(FolderOfDriveRoot("C:"), "C:/");
    EXPECT_EQ(FolderOfDriveRoot("/shows"), "/shows");
    EXPECT_EQ(FolderOfDriveRoot(""), "");
}

// The plan of `path` under the rule.
VersionDiscovery::Plan PlanOf(const std::string& path, const NamingRules& rules) {
    std::string error;
    const auto regex = NamingRegex::Compile(rules.regex, error);
    return regex ? PlanVersionScan(path, *regex, rules) : VersionDiscovery::Plan{};
}

TEST(VersionScanPlan, VersionFoldersAreScannedFromTheFolderAbove) {
    const NamingRules rules = ShotDepartmentRule();
    const VersionDiscovery::Plan nested = PlanOf("/shows/abc/sh010/v003/sh010_comp_v003.1001.exr", rules);
    ASSERT_TRUE(nested.valid);
    // The file lies in v003, a version folder, so the scan starts one level up, where the sibling
    // versions are.
    EXPECT_EQ(nested.folder, "/shows/abc/sh010");
    EXPECT_TRUE(nested.version_folders);
    // The key joins folder, sequence, shot and department with line breaks. The version is not in
    // it, so v003 and v004 of this shot and department get the same key.
    EXPECT_EQ(nested.key, "/shows/abc/sh010\nsh010\nsh010\ncomp");
    EXPECT_EQ(nested.parts.version_number, 3);
    EXPECT_EQ(nested.rules.regex, rules.regex);
    EXPECT_EQ(nested.rules.version_group, 3);

    // sh010 has no version token, so the file's own folder is scanned.
    const VersionDiscovery::Plan flat = PlanOf("/shows/abc/sh010/sh010_comp_v003.1001.exr", rules);
    ASSERT_TRUE(flat.valid);
    EXPECT_EQ(flat.folder, "/shows/abc/sh010");
    EXPECT_FALSE(flat.version_folders);

    // "\\" is an ordinary character of a Linux name, never a separator.
    EXPECT_FALSE(PlanOf("C:\\sh010_comp_v002.mov", rules).valid);
    const VersionDiscovery::Plan drive = PlanOf("C:/sh010_comp_v002.mov", rules);
    ASSERT_TRUE(drive.valid);
    EXPECT_EQ(drive.folder, "C:/");

    EXPECT_TRUE(PlanOf("/sh010_comp_v002.mov", rules).valid);
    // Cutting at the only slash would leave an empty text, so the root is kept as "/".
    EXPECT_EQ(PlanOf("/sh010_comp_v002.mov", rules).folder, "/");
    EXPECT_FALSE(PlanOf("sh010_comp_v002.mov", rules).valid);
    // A web address has slashes too but names no folder on disk, so it gets no plan.
    EXPECT_FALSE(PlanOf("https://site/sh010_comp_v002.mov", rules).valid);
    EXPECT_FALSE(PlanOf("/shows/readme.txt", rules).valid);
}

}  // namespace
