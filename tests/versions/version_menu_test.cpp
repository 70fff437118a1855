// The Versions menu of the clip on screen: its department's versions, else
// its folder's files with other version tokens, else the clip alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "tests/support/temp_dir.h"
#include "versions/version_matrix.h"
#include "versions/version_menu.h"

namespace {

// Marks the current entry with a star, so one comparison checks the names, their order and which
// entry is current.
std::vector<std::string> Labels(const std::vector<VersionMenuEntry>& entries) {
    std::vector<std::string> labels;
    for (const VersionMenuEntry& entry : entries) labels.push_back(entry.label + (entry.is_current ? "*" : ""));
    return labels;
}

TEST(VersionMenu, TheDepartmentOfTheClipListsItsVersions) {
    VersionMatrix matrix;
    auto& versions = matrix.sequences["sq010"].shots["sh0100"].departments["comp"].versions;
    versions.resize(3);
    versions[0].name = "v001";
    versions[0].item.path = "/r/sq010_sh0100_comp_v001.exr";
    versions[1].item.path = "/r/sq010_sh0100_comp_v002.exr";
    versions[2].name = "v003";
    versions[2].item.path = "/r/sq010_sh0100_comp_v003.exr";
    versions[2].available = true;
    // The second version has no name and gets one from its place counted from 1, so index 1 reads
    // "Version 2".
    EXPECT_EQ(Labels(MatrixVersionMenuEntries(matrix, "/r/sq010_sh0100_comp_v003.exr")),
              (std::vector<std::string>{"v001", "Version 2", "v003*"}));
    // Paths are compared with case: SQ010 is not sq010, so the clip belongs to no department and
    // the result is empty.
    EXPECT_TRUE(MatrixVersionMenuEntries(matrix, "/r/SQ010_sh0100_comp_v003.exr").empty());
}

TEST(VersionMenu, AClipOutsideTheMatrixListsItsFolderAndTheListingFollowsTheFolder) {
    testsupport::TempDir dir;
    for (const char* name : {"shot_v2.mov", "shot_v10.mov", "shot_V3.mov", "other_v4.mov", "shot.txt"})
        testsupport::WriteWholeFile(dir / name, "x");
    const std::string clip = (dir / "shot_v2.mov").string();
    // Sorted by number, not text, which would put v10 before v2. Tokens match in either case but
    // keep their own spelling, as V3 does. other_v4 has another stem and shot.txt has no version
    // token.
    EXPECT_EQ(Labels(CollectVersionMenuEntries(clip)), (std::vector<std::string>{"v2*", "V3", "v10"}));
    // A file made soon after the first listing could leave the folder's write time looking
    // unchanged, so the time is also moved on by 5 seconds.
    testsupport::WriteWholeFile(dir / "shot_v11.mov", "x");
    // A new file changes the folder, whose listing is then read again.
    std::filesystem::last_write_time(dir.Path(),
                                     std::filesystem::last_write_time(dir.Path()) + std::chrono::seconds(5));
    EXPECT_EQ(Labels(CollectVersionMenuEntries(clip)), (std::vector<std::string>{"v2*", "V3", "v10", "v11"}));
    // With no version token there is nothing to compare siblings by, so the clip stands alone
    // under a made-up v01.
    EXPECT_EQ(Labels(CollectVersionMenuEntries((dir / "shot.txt").string())),
              (std::vector<std::string>{"v01 (Current)*"}));
    EXPECT_TRUE(CollectVersionMenuEntries("").empty());
}

}  // namespace
