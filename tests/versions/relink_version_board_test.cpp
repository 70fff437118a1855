/*
 * Builds small version boards in memory, moves one media path to another with
 * RelinkVersionBoardPath and compares the cells afterwards. Cells are made from path lists and
 * read back as path lists, so a test can state both contents and current index briefly. Three
 * outcomes are covered: calls that return false, entries that take the new media in place, and
 * entries that are removed because the new path is already on the board. Removal also has to keep
 * each cell's current index on a sensible entry.
 */
#include "versions/relink_version_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "versions/version_matrix.h"

namespace {

MatchedShot Version(const std::string& path) {
    MatchedShot entry;
    entry.name = path;
    entry.item.path = path;
    return entry;
}

// `current` is an index into `paths` and is stored without a range check.
VersionMatrix::Department Cell(std::vector<std::string> paths, int32_t current) {
    VersionMatrix::Department cell;
    for (const std::string& path : paths) cell.versions.push_back(Version(path));
    cell.active_version = current;
    return cell;
}

std::vector<std::string> PathsOf(const VersionMatrix::Department& cell) {
    std::vector<std::string> paths;
    for (const MatchedShot& entry : cell.versions) paths.push_back(entry.item.path);
    return paths;
}

// The values differ from an entry made by Version, so a test can tell a copied field from one left
// alone.
PlaylistItem RelinkedRow(const std::string& path) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.display_name = "SH010_v003";
    row.version_label = "v003";
    row.is_video = true;
    row.duration = 48;
    return row;
}

TEST(RelinkVersionBoardTest, RefusesWhatTheBoardNeverShowed) {
    VersionMatrix board;
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));  // empty board
    board.sequences["sq"].shots["sh"].departments["comp"] = Cell({"/old/a.mov"}, 0);
    EXPECT_FALSE(RelinkVersionBoardPath(board, "", RelinkedRow("/new/a.mov")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/other.mov", RelinkedRow("/new/a.mov")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/OLD/a.mov", RelinkedRow("/new/a.mov")));  // exact comparison
    // Relinking a path to itself counts as success, yet copies nothing: the row carries SH010_v003
    // while the entry's name stays empty.
    EXPECT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/old/a.mov")));
    EXPECT_EQ(board.sequences["sq"].shots["sh"].departments["comp"].versions[0].item.display_name, "");  // untouched
}

TEST(RelinkVersionBoardTest, EntriesTakeTheNewMedia) {
    VersionMatrix board;
    // The old path sits in two cells, and one call has to change both.
    board.sequences["sq"].shots["sh"].departments["comp"] = Cell({"/old/a.mov", "/x.mov"}, 1);
    board.sequences["sq"].shots["sh"].departments["light"] = Cell({"/old/a.mov"}, 0);
    ASSERT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));
    for (const char* department : {"comp", "light"}) {
        const VersionRow& item = board.sequences["sq"].shots["sh"].departments[department].versions[0].item;
        EXPECT_EQ(item.path, "/new/a.mov") << department;
        EXPECT_EQ(item.display_name, "SH010_v003");
        EXPECT_EQ(item.version_label, "v003");
        EXPECT_TRUE(item.is_video);
        EXPECT_EQ(item.duration, 48);
    }
    // Replacing in place moves no entry, so index 1 still means /x.mov.
    EXPECT_EQ(board.sequences["sq"].shots["sh"].departments["comp"].active_version, 1);
}

TEST(RelinkVersionBoardTest, EntriesDropWhereTheNewPathIsAlreadyOnTheBoard) {
    VersionMatrix board;
    // Only this cell holds the new path, yet the old entries of the other cells are dropped too:
    // the check spans the whole board.
    board.sequences["sq"].shots["sh"].departments["chosen_old"] = Cell({"/old/a.mov", "/x.mov", "/new/a.mov"}, 0);
    // /y.mov is current at 2; removing index 1 shifts it to 1, and the index follows.
    board.sequences["sq"].shots["sh"].departments["before_chosen"] = Cell({"/x.mov", "/old/a.mov", "/y.mov"}, 2);
    board.sequences["sq"].shots["sh"].departments["after_chosen"] = Cell({"/x.mov", "/y.mov", "/old/a.mov"}, 1);
    board.sequences["sq"].shots["sh"].departments["chosen_last"] = Cell({"/x.mov", "/old/a.mov"}, 1);
    board.sequences["sq"].shots["alone"].departments["comp"] = Cell({"/old/a.mov"}, 0);
    board.sequences["sq2"].shots["alone"].departments["comp"] = Cell({"/old/a.mov"}, 0);

    ASSERT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));
    auto& cells = board.sequences["sq"].shots["sh"].departments;
    EXPECT_EQ(PathsOf(cells["chosen_old"]), (std::vector<std::string>{"/x.mov", "/new/a.mov"}));
    EXPECT_EQ(cells["chosen_old"].active_version, 1);  // the new path's entry is chosen instead
    EXPECT_EQ(cells["before_chosen"].active_version, 1);
    EXPECT_EQ(cells["after_chosen"].active_version, 1);
    EXPECT_EQ(cells["chosen_last"].active_version, 0);  // kept inside the shorter list
    // Emptied cells, then the shot and the sequence they leave empty, go.
    EXPECT_EQ(board.sequences["sq"].shots.count("alone"), 0u);
    // count() is used because operator[] would insert the missing key.
    EXPECT_EQ(board.sequences.count("sq2"), 0u);
}

}  // namespace
