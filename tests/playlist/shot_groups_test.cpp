/*
 * Checks the index that ties playlist rows to the filed versions of a shot's department. The
 * fixture feeds it through callbacks that read plain fields, so a test changes the board, the
 * requests or the interface frame by assigning to them. GroupOfRow brings the index up to date at
 * most once per frame, which is why tests advance the frame before expecting a change.
 * RowOfVersion goes the other way, from a version to its row, and must be right even within a
 * frame in which the rows changed.
 */
#include "playlist/shot_groups.h"

#include <gtest/gtest.h>

#include <set>

#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"

namespace {

FiledDepartment Department(const std::string& seq, const std::string& shot, const std::string& dept,
                           std::vector<FiledVersion> versions) {
    return FiledDepartment{seq, shot, dept, std::move(versions)};
}

// A playlist and a board the test can change between interface frames.
class ShotGroupsTest : public ::testing::Test {
protected:
    // The index is built on the playlist, so playlist has to stay declared before it: members are
    // constructed in that order and destroyed in reverse.
    ShotGroupsTest() : index(playlist) {
        filing = {
            Department("SQ010", "SH010", "comp",
                       {{"v001", "/proj/sq010/sh010/comp_v001.mov", "req-1", true},
                        {"v002", "D:/proj/sh010/comp_v002.mov", "req-2", false}}),
            Department("SQ010", "SH010", "anim",
                       {{"v003", "/proj/sq010/sh010/anim_v003.mov", "req-3", true},
                        {"v001 again", "/proj/sq010/sh010/comp_v001.mov", "req-4", true}}),
        };
        ShotGroupSources sources;
        sources.matrix_identity = [this] { return matrix; };
        // Counts its calls, so a test can tell a rebuild from a refresh that kept the filing
        // already read.
        sources.read_filing = [this] {
            ++filing_reads;
            return filing;
        };
        sources.request_change_count = [this] { return request_count; };
        sources.is_request_pending = [this](const std::string& key) { return pending.count(key) != 0; };
        sources.interface_frame = [this] { return frame; };
        index.SetSources(sources);
    }

    void AddRow(const std::string& path) {
        PlaylistItem row;
        row.path = path;
        playlist.AppendRowAsIs(row);
    }

    PlaylistManager playlist;
    ShotGroupIndex index;
    VersionFiling filing;
    // Only the addresses of these two matter: they stand for two different boards, and their
    // values are not read.
    int board_a = 0, board_b = 0;
    const void* matrix = &board_a;
    int filing_reads = 0;
    int64_t request_count = 0;
    std::set<std::string> pending;
    int32_t frame = 1;
};

TEST_F(ShotGroupsTest, RowsFindTheirGroupAndPosition) {
    AddRow("/not/filed.mov");
    AddRow("D:/proj/sh010/comp_v002.mov");
    AddRow("/proj/sq010/sh010/comp_v001.mov");
    // Starts at a value that is no answer, to show that a miss writes -1 instead of leaving the
    // argument alone.
    int32_t position = 7;
    EXPECT_EQ(index.GroupOfRow(0, position), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(index.GroupOfRow(-1, position), nullptr);
    EXPECT_EQ(index.GroupOfRow(3, position), nullptr);

    const ShotGroup* group = index.GroupOfRow(1, position);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->department_name, "comp");
    EXPECT_EQ(position, 1);

    group = index.GroupOfRow(2, position);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->department_name, "comp") << "a path filed twice keeps its first group";
    EXPECT_EQ(position, 0);
    EXPECT_EQ(index.Groups().size(), 2u) << "two departments of one shot are two groups";
    // Versions and rows are in opposite order here: version 1 is in row 1 and version 0 in row 2,
    // since row 0 is not filed.
    EXPECT_EQ(group->RowOfVersion(1), 1);
    EXPECT_EQ(group->RowOfVersion(0), 2);
    EXPECT_EQ(index.Groups()[1].RowOfVersion(0), -1) << "a version no row holds";
    EXPECT_EQ(group->RowOfVersion(2), -1);
    EXPECT_EQ(group->RowOfVersion(-1), -1);
}

TEST_F(ShotGroupsTest, RefreshesOncePerFrameAndRebuildsOnlyForANewMatrix) {
    AddRow("/proj/sq010/sh010/anim_v003.mov");
    int32_t position = -1;
    index.GroupOfRow(0, position);
    index.GroupOfRow(0, position);
    EXPECT_EQ(filing_reads, 1);
    EXPECT_EQ(index.RowRemapCount(), 1u) << "the second call of the frame refreshes nothing";

    ++frame;
    index.GroupOfRow(0, position);
    EXPECT_EQ(filing_reads, 1) << "same matrix, no rebuild";

    // The changed filing is picked up only because the matrix identity changes with it; under the
    // same identity it is not read again.
    filing[1].versions[0].path = "/elsewhere.mov";
    matrix = &board_b;
    ++frame;
    EXPECT_EQ(index.GroupOfRow(0, position), nullptr) << "a new matrix maps every row again";
    EXPECT_EQ(filing_reads, 2);
}

TEST_F(ShotGroupsTest, RowsAreWalkedAgainOnlyWhenTheirGenerationMoves) {
    AddRow("/proj/sq010/sh010/anim_v003.mov");
    int32_t position = -1;
    index.GroupOfRow(0, position);
    const uint64_t walks = index.RowRemapCount();
    ++frame;
    index.GroupOfRow(0, position);
    EXPECT_EQ(index.RowRemapCount(), walks) << "an unchanged playlist is not walked every frame";

    playlist.at(0).path = "/not/filed.mov";
    // A path assigned in place is a plain write to the row. The generation has to be moved by
    // hand, or the next frame would take the rows as unchanged.
    BumpPlaylistGeneration(playlist);
    ++frame;
    EXPECT_EQ(index.GroupOfRow(0, position), nullptr) << "a path rewritten in place, with its generation";
    EXPECT_EQ(index.RowRemapCount(), walks + 1);

    matrix = &board_b;
    ++frame;
    EXPECT_EQ(index.GroupOfRow(0, position), nullptr);
    // The rows did not change this time; the new matrix alone causes the second walk.
    EXPECT_EQ(index.RowRemapCount(), walks + 2) << "a new matrix maps the rows again";
}

TEST_F(ShotGroupsTest, LabelsFollowPendingRequests) {
    int32_t position = -1;
    // The playlist is empty and the call finds no group, but it still refreshes the index and so
    // builds the groups and labels read below.
    index.GroupOfRow(0, position);
    const ShotGroup& comp = index.Groups()[0];
    EXPECT_EQ(comp.display_labels[0], "v001");
    EXPECT_EQ(comp.display_labels[1], "v002 (not here)");

    pending.insert("req-2");
    // The change count tells the index that requests moved, and the new frame lets it look; the
    // test moves both before each label is expected to change.
    ++request_count;
    ++frame;
    index.GroupOfRow(0, position);
    EXPECT_EQ(index.Groups()[0].display_labels[1], "v002 (downloading)");

    pending.clear();
    ++request_count;
    ++frame;
    index.GroupOfRow(0, position);
    EXPECT_EQ(index.Groups()[0].display_labels[1], "v002 (not here)") << "an expired request";
}

TEST_F(ShotGroupsTest, RenamedRowIsRemappedAndNewRowsAreFoundBeforeMapping) {
    AddRow("/proj/sq010/sh010/anim_v003.mov");
    AddRow("/not/filed.mov");
    int32_t position = -1;
    ASSERT_NE(index.GroupOfRow(0, position), nullptr);
    const ShotGroup& comp = index.Groups()[0];
    const ShotGroup& anim = index.Groups()[1];
    ASSERT_EQ(anim.RowOfVersion(0), 0);

    // The two rows swap their media within the frame: the mapped row no
    // longer holds the version, so the playlist itself is asked.
    playlist.at(0).path = "/not/filed.mov";
    playlist.at(1).path = "/proj/sq010/sh010/anim_v003.mov";
    BumpPlaylistGeneration(playlist);
    // The frame has not advanced, so the mapping still says row 0. That row now holds other media,
    // and the answer has to come from the playlist: row 1.
    EXPECT_EQ(anim.RowOfVersion(0), 1) << "the row changed since the mapping: the playlist is asked";
    AddRow("D:/proj/sh010/comp_v002.mov");
    // This version had no row when the mapping was made, so a missing entry must not be taken as
    // final.
    EXPECT_EQ(comp.RowOfVersion(1), 2) << "a row added in this frame";

    // From the next frame on, the lookup by row agrees as well: row 1 is anim and row 0 has no
    // group.
    ++frame;
    const ShotGroup* group = index.GroupOfRow(1, position);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->department_name, "anim");
    EXPECT_EQ(position, 0);
    EXPECT_EQ(index.GroupOfRow(0, position), nullptr);
    EXPECT_EQ(position, -1);
}

TEST(ShotGroupNamesTest, DefaultNamesNeedBothPlaceholders) {
    ShotGroup group;
    group.sequence_name = "DefaultSeq";
    group.department_name = "Base";
    EXPECT_TRUE(group.HasDefaultNames());
    // The sequence keeps its placeholder name, yet one real name is enough to make the group count
    // as named.
    group.department_name = "comp";
    EXPECT_FALSE(group.HasDefaultNames());
    EXPECT_EQ(ShotVersionDisplayLabel("v1", true, false), "v1");
    // A pending request shows in the label even when the first flag says the file is here.
    EXPECT_EQ(ShotVersionDisplayLabel("v1", true, true), "v1 (downloading)");
}

}  // namespace
