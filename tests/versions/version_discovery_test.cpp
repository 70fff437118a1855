// The disk walk and the filing of found versions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "versions/naming_regex.h"
#include "versions/version_discovery.h"

namespace {

using VersionDiscovery::FoundVersion;

// Each test gets a fresh fixture, so the file tree it builds in dir_ is its own. A test touches
// files there and then names one of them as the row to scan from.
class VersionWalk : public ::testing::Test {
protected:
    // An ofstream does not create missing folders and reports nothing unless asked, so the parent
    // folders come first.
    void Touch(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path).put('x');
    }
    // Goes the full way from rules to files: the same compiled pattern serves both the plan and
    // the walk, since both split names with it.
    VersionDiscovery::ScanOutcome Scan(const std::string& path, const NamingRules& rules) {
        std::string error;
        const auto regex = NamingRegex::Compile(rules.regex, error);
        EXPECT_TRUE(regex) << error;
        const VersionDiscovery::Plan plan = PlanVersionScan(path, *regex, rules);
        EXPECT_TRUE(plan.valid) << path;
        return VersionDiscovery::ScanVersionsOnDisk(plan, *regex, [] { return false; });
    }
    NamingRules Rules() const {
        NamingRules rules;
        rules.regex = kBuiltInNamingRegex;
        return rules;
    }
    testsupport::TempDir dir_;
};

TEST_F(VersionWalk, FilesOfTheSameShotDepartmentAndTailBesideTheRow) {
    for (const char* name :
         {"sq010_sh0100_comp_v003.1001.exr", "sq010_sh0100_comp_v001.1002.exr", "sq010_sh0100_comp_v001.1001.exr",
          "sq010_sh0100_comp_v004.1001.exr", "sq010_sh0100_comp_v002.mov", "sq010_sh0200_comp_v002.1001.exr"})
        Touch(dir_ / name);
    // The row is v003. Of the six files, its own version is left out, v002.mov has another tail
    // and sh0200 is another shot, so v001 and v004 remain.
    const auto outcome = Scan((dir_ / "sq010_sh0100_comp_v003.1001.exr").string(), Rules());
    ASSERT_EQ(outcome.found.size(), 2u);
    // Two frames of v001 make one entry, and its path is frame 1001 although 1002 was written
    // first. A folder listing has no promised order, so the result may not depend on it.
    EXPECT_EQ(outcome.found[0], (FoundVersion{"v001", 1, (dir_ / "sq010_sh0100_comp_v001.1001.exr").string()}));
    EXPECT_EQ(outcome.found[1].label, "v004");
}

TEST_F(VersionWalk, SiblingVersionFoldersAreWalkedWhenTheRowSitsInOne) {
    for (const char* name :
         {"v003/sq010_sh0100_comp_v003.exr", "v001/sq010_sh0100_comp_v001.exr", "v004_final/sq010_sh0100_comp_v004.exr",
          "v4x/sq010_sh0100_comp_v005.exr", "sq010_sh0100_comp_v006.exr"})
        Touch(dir_ / name);
    const auto outcome = Scan((dir_ / "v003/sq010_sh0100_comp_v003.exr").string(), Rules());
    // The row sits in v003, so its sibling folders are searched. v001 gives 1 and v004_final gives
    // 4, while v4x is no version folder and v006 lies beside the folders instead of inside one.
    ASSERT_EQ(outcome.found.size(), 2u);
    EXPECT_EQ(outcome.found[0].number, 1);
    EXPECT_EQ(outcome.found[1].number, 4);
}

TEST_F(VersionWalk, APatternThatBacktracksEndsTheScanWithWhatItFound) {
    NamingRules rules = Rules();
    // The nested (a+)+ can split a run of n letters in about 2^n ways, and a backtracking matcher
    // may try them all once the rest of the name fails to match.
    rules.regex = "^(a+)+_([a-z0-9]+)_([a-z]+)_v([0-9]+)$";
    Touch(dir_ / "aaaa_sh01_comp_v002.exr");
    Touch(dir_ / (std::string(30000, 'a') + "!"));
    std::string error;
    const auto regex = NamingRegex::Compile(rules.regex, error);
    ASSERT_TRUE(regex);
    // The row's own name need not parse for the walk to hit the hostile name.
    VersionDiscovery::Plan forced = PlanVersionScan((dir_ / "aaaa_sh01_comp_v001.exr").string(), *regex, rules);
    // These fields are set by hand so that the walk starts in dir_ whatever the planner made of
    // the row's path.
    forced.valid = true;
    forced.folder = dir_.Path().string();
    forced.rules = rules;
    const auto outcome = VersionDiscovery::ScanVersionsOnDisk(forced, *regex, [] { return false; });
    SUCCEED() << outcome.limit_error;  // it returns: no hang, no stack overflow
}

TEST(VersionFiling, FoundVersionsGoInNumberOrderAndTheActiveVersionFollows) {
    VersionMatrix::Department department;
    for (const char* name : {"v002", "v005"}) {
        MatchedShot shot;
        shot.name = name;
        shot.item.path = std::string("/p/") + name;
        department.versions.push_back(shot);
    }
    // An index into versions, not a version number: 1 is v005.
    department.active_version = 1;
    VersionDiscovery::Plan plan;
    // V005 is already there as v005, differing only in case, and v007 brings the path that v002
    // holds. The other three are new, hence the count of 3.
    const std::vector<FoundVersion> found{
        {"v001", 1, "/p/a1"}, {"v003", 3, "/p/a3"}, {"V005", 5, "/p/x5"}, {"v006", 6, "/p/a6"}, {"v007", 7, "/p/v002"}};
    EXPECT_EQ(VersionDiscovery::FileFoundVersionsInDepartment(department, found, plan), 3);
    std::vector<std::string> names;
    for (const MatchedShot& shot : department.versions) names.push_back(shot.name);
    EXPECT_EQ(names, (std::vector<std::string>{"v001", "v002", "v003", "v005", "v006"}));
    // v001 and v003 went in ahead of v005, which moved it from index 1 to 3. An index left at 1
    // would now choose v002.
    EXPECT_EQ(department.active_version, 3);
    // One version with an identifier is enough to make the department take nothing from disk, so
    // even the new v009 is turned away.
    department.versions[0].version_id = "pipeline";
    EXPECT_EQ(VersionDiscovery::FileFoundVersionsInDepartment(department, {{"v009", 9, "/p/9"}}, plan), 0);
}

TEST(VersionScanPlanSeparators, OnlySlashSeparatesFolders) {
    NamingRules rules;
    rules.regex = kBuiltInNamingRegex;
    std::string error;
    const auto regex = NamingRegex::Compile(rules.regex, error);
    ASSERT_TRUE(regex);
    // A bare name holds no slash, so there is no folder to scan and the plan is not valid.
    EXPECT_FALSE(PlanVersionScan("sq010_sh0100_comp_v003.exr", *regex, rules).valid);
    const VersionDiscovery::Plan plan = PlanVersionScan("/p/x\\y/sq010_sh0100_comp_v003.exr", *regex, rules);
    EXPECT_EQ(plan.folder, "/p/x\\y");
}

}  // namespace
