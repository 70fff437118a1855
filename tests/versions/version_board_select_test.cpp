// Marking the version on screen as chosen in every department that lists it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "versions/version_board_select.h"

namespace {

MatchedShot VersionAt(const std::string& path) {
    MatchedShot version;
    version.item.path = path;
    return version;
}

TEST(SelectVersionOnBoard, ChoosesTheVersionInEveryDepartmentThatListsIt) {
    VersionMatrix board;
    auto& shot = board.sequences["sq01"].shots["sh010"];
    shot.departments["comp"].versions = {VersionAt("/v/sh010_comp_v001.mov"), VersionAt("C:/v/sh010_v002.mov")};
    shot.departments["anim"].versions = {VersionAt("/v/sh010_anim_v001.mov"), VersionAt("C:/v/sh010_v002.mov")};
    shot.departments["anim"].active_version = 1;  // already chosen: not a change
    shot.departments["light"].versions = {VersionAt("/v/sh010_light_v001.mov")};
    std::atomic<uint64_t> generation{7};

    EXPECT_EQ(SelectVersionOnBoard(board, "C:/v/sh010_v002.mov", generation), 1);
    EXPECT_EQ(shot.departments["comp"].active_version, 1);
    EXPECT_EQ(shot.departments["anim"].active_version, 1);
    EXPECT_EQ(shot.departments["light"].active_version, 0);
    EXPECT_EQ(generation.load(), 8u);

    // Nothing changes a second time, and the generation stays.
    EXPECT_EQ(SelectVersionOnBoard(board, "C:/v/sh010_v002.mov", generation), 0);
    EXPECT_EQ(SelectVersionOnBoard(board, "/v/unknown.mov", generation), 0);
    EXPECT_EQ(generation.load(), 8u);
}

}  // namespace
