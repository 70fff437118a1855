// The current versions of the neighbouring shots, in playlist order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "versions/neighbour_shots.h"

namespace {

MatchedShot PlayedVersion(const std::string& path) {
    MatchedShot version;
    version.item.path = path;
    return version;
}

// Shots A, B and C of one sequence; B has two departments, its comp at its second version.
VersionMatrix ThreeShots() {
    VersionMatrix matrix;
    auto& shots = matrix.sequences["SQ"].shots;
    shots["A"].departments["anim"].versions = {PlayedVersion("/a/anim_v1.mov")};
    shots["B"].departments["anim"].versions = {PlayedVersion("/b/anim_v1.mov")};
    auto& comp = shots["B"].departments["comp"];
    comp.versions = {PlayedVersion("/b/comp_v1.mov"), PlayedVersion("/b/comp_v2.mov")};
    comp.active_version = 1;
    shots["C"].departments["anim"].versions = {PlayedVersion("/c/anim_v1.mov")};
    return matrix;
}

std::vector<std::string> Neighbours(const VersionMatrix& matrix, const std::vector<std::string>& rows,
                                    const std::string& clip) {
    std::vector<std::string> out{"stale"};
    return NeighbourShotVersionPaths(matrix, rows, clip, out);
}

TEST(NeighbourShotVersionPaths, FollowsThePlaylistOrderThenTheMatrixOrder) {
    const VersionMatrix matrix = ThreeShots();
    // The playlist holds C and A: the order is C, A, then B.
    const std::vector<std::string> rows = {"/c/anim_v1.mov", "/a/anim_v1.mov"};
    EXPECT_EQ(Neighbours(matrix, rows, "/c/anim_v1.mov"), (std::vector<std::string>{"/a/anim_v1.mov"}));
    EXPECT_EQ(Neighbours(matrix, rows, "/a/anim_v1.mov"),
              (std::vector<std::string>{"/c/anim_v1.mov", "/b/anim_v1.mov", "/b/comp_v2.mov"}))
        << "each department's current version";
    // No playlist: map order A, B, C.
    EXPECT_EQ(Neighbours(matrix, {}, "/b/comp_v1.mov"), (std::vector<std::string>{"/a/anim_v1.mov", "/c/anim_v1.mov"}));
}

// A path two shots play places the first of them in map order by its row;
// the clip's own shot is the first in play order that plays it.
TEST(NeighbourShotVersionPaths, APathOfTwoShotsPlacesTheFirstInMapOrder) {
    VersionMatrix matrix;
    auto& shots = matrix.sequences["SQ"].shots;
    shots["A"].departments["anim"].versions = {PlayedVersion("/x.mov")};
    auto& anim = shots["B"].departments["anim"];
    anim.versions = {PlayedVersion("/x.mov"), PlayedVersion("/b.mov")};
    anim.active_version = 1;
    shots["C"].departments["anim"].versions = {PlayedVersion("/c.mov")};
    const std::vector<std::string> rows = {"/c.mov", "/x.mov"};  // play order C, A, then B
    EXPECT_EQ(Neighbours(matrix, rows, "/x.mov"), (std::vector<std::string>{"/c.mov", "/b.mov"}));
    EXPECT_EQ(Neighbours(matrix, rows, "/b.mov"), (std::vector<std::string>{"/x.mov"}));
    EXPECT_EQ(Neighbours(matrix, {"/b.mov", "/x.mov"}, "/x.mov"), (std::vector<std::string>{"/x.mov"}))
        << "B placed first by its own row, and it plays the clip too";
}

TEST(NeighbourShotVersionPaths, PathsCompareExactly) {
    const VersionMatrix matrix = ThreeShots();
    EXPECT_TRUE(Neighbours(matrix, {}, "/B/ANIM_V1.MOV").empty()) << "another case is another file";
    EXPECT_TRUE(Neighbours(matrix, {}, "\\b\\anim_v1.mov").empty()) << "\"\\\" is a name byte";
    EXPECT_TRUE(Neighbours(VersionMatrix{}, {}, "/a/anim_v1.mov").empty());
}

}  // namespace
