#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "app/clip_switch/track_versions.h"
#include "versions/version_matrix.h"

namespace {

TEST(VersionLabelOfPath, FirstUnderscoreOrWordInitialVersionTokenOfTheFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"/shows/abc/shot_v012.mov", "v012"},
        {"/shows/abc/prev012/shot_v7.mov", "v7"},  // "prev012": the v does not start a word
        {"/shows/abc/shot_V012.mov", "v01"},       // only a lower-case v
        {"/shows/abc/plate.mov", "v01"},
        {"", "v01"},
        {"v3-plate.exr", "v3"},
        // A folder names no version of the file in it.
        {"/shows/v3/plate.exr", "v01"},
        {"/shows/v5s/clip.mov", "v01"},
        {"C:\\jobs\\x-v20\\a.mov", "v01"},
        {"C:\\jobs\\v20\\a_v4.mov", "v4"},
    };
    for (const auto& [path, label] : cases) EXPECT_EQ(VersionLabelOfPath(path), label) << path;
    // A very long run of digits is cut, and a long path is scanned only so far.
    EXPECT_EQ(VersionLabelOfPath("_v" + std::string(100000, '1')), "v" + std::string(kVersionDigitLimit, '1'));
    EXPECT_EQ(VersionLabelOfPath(std::string(kVersionScanLimit, 'a') + "_v1"), "v01");
}

class TrackVersionChoicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard lock(VersionMatrixMutex());
        VersionMatrix::Department& department = TheVersionMatrix().sequences["sq"].shots["sh010"].departments["comp"];
        for (const char* name : {"v002", "v010", "v003"}) {
            MatchedShot version;
            version.name = name;
            version.item.path = std::string("/shows/sh010/comp/sh010_") + name + ".mov";
            department.versions.push_back(version);
        }
        department.active_version = 2;
    }
    void TearDown() override {
        std::lock_guard lock(VersionMatrixMutex());
        TheVersionMatrix().sequences.clear();
    }
};

TEST_F(TrackVersionChoicesTest, AVersionListsItsDepartmentInNumberOrder) {
    const TrackVersionChoices choices = TrackVersionChoicesOf("/shows/sh010/comp/sh010_v003.mov");
    ASSERT_TRUE(choices.found);
    EXPECT_EQ(choices.labels, (std::vector<std::string>{"v002", "v003 \xC2\xB7", "v010"}));
    EXPECT_EQ(choices.entries, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(choices.selected, 1);
    EXPECT_EQ(choices.paths[2], "/shows/sh010/comp/sh010_v010.mov");

    // On this system a backslash is a byte of a name, not a separator: no version matches.
    EXPECT_FALSE(TrackVersionChoicesOf("\\shows\\sh010\\comp\\sh010_v003.mov").found);

    const TrackVersionChoices outside = TrackVersionChoicesOf("/elsewhere/plate_v044.mov");
    EXPECT_FALSE(outside.found);
    EXPECT_TRUE(outside.labels.empty());
    EXPECT_EQ(outside.path_label, "v044");
}

TEST_F(TrackVersionChoicesTest, PickingMovesTheGenerationOnlyOnAChange) {
    const std::string path = "/shows/sh010/comp/sh010_v003.mov";
    const uint64_t before = VersionMatrixGeneration().load();
    EXPECT_TRUE(PickTrackVersion(path, 2));  // already current
    EXPECT_EQ(VersionMatrixGeneration().load(), before);
    EXPECT_TRUE(PickTrackVersion(path, 1));
    EXPECT_EQ(VersionMatrixGeneration().load(), before + 1);
    EXPECT_FALSE(PickTrackVersion(path, 3));
    EXPECT_FALSE(PickTrackVersion("/elsewhere/a.mov", 0));
}

}  // namespace
