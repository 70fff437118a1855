/*
 * Checks the row container itself and the free functions that search it by path or step to a
 * neighbouring row. Out-of-range reads are covered closely, because they return a spare row
 * instead of failing. The current row index lives outside the manager, so the fixture resets it
 * around each test. The last test holds the row lock on one thread while a second thread tries to
 * append.
 */
#include "playlist/playlist_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "playback/playlist_rows/playlist_access.h"
#include "tests/support/temp_dir.h"

namespace {

PlaylistItem Row(const std::string& path, bool is_video = false) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.is_video = is_video;
    return row;
}

class PlaylistManagerTest : public ::testing::Test {
protected:
    // The profile folder goes to a temp folder so the manager never touches the user's.
    testsupport::TempDir temp_;
    // Member order matters here: the folder must exist before the variable can point at it, and
    // the variable must be set before the manager is constructed, since autosave_path is derived
    // from it. Destruction runs the other way round.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    void SetUp() override { SetCurrentRowIndex(-1); }
    void TearDown() override { SetCurrentRowIndex(-1); }

    void AddRows(std::initializer_list<const char*> paths) {
        for (const char* path : paths) playlist_.AppendRowAsIs(Row(path));
    }
};

TEST_F(PlaylistManagerTest, AddsReadsCopiesAndCountsRows) {
    EXPECT_TRUE(playlist_.empty());
    const int64_t before = playlist_.generation.load();
    AddRows({"/a/one.mov", "/a/two.exr"});
    EXPECT_EQ(playlist_.size(), 2u);
    EXPECT_FALSE(playlist_.empty());
    // Each append raises the generation by one, so two rows give before + 2.
    EXPECT_EQ(playlist_.generation.load(), before + 2);
    EXPECT_EQ(playlist_.at(1).path, "/a/two.exr");

    PlaylistItem copy = playlist_.CopyItemAt(0);
    copy.path = "changed";
    EXPECT_EQ(playlist_.at(0).path, "/a/one.mov") << "a copy must not write through";
    EXPECT_EQ(playlist_.CopyItemAt(2).path, "");
}

TEST_F(PlaylistManagerTest, OutOfRangeRowIsFreshForEveryCall) {
    AddRows({"/a/one.mov"});
    // The reference stays at the same address on this thread, but the next out-of-range call
    // blanks the row behind it. Code must not hold such a reference across another call or expect
    // a write to it to last.
    PlaylistItem& spare = playlist_.at(1);
    spare.path = "written";
    spare.rotation = 1;
    PlaylistItem& again = playlist_.at(1);
    EXPECT_EQ(&again, &spare);
    EXPECT_EQ(again.path, "");
    EXPECT_EQ(again.rotation, 0);
    EXPECT_EQ(playlist_.size(), 1u) << "the spare row is never a playlist row";

    const PlaylistItem* other_thread_spare = nullptr;
    // The lambda stores only the address, which is compared after the join and not dereferenced,
    // as a row belonging to the finished thread may be gone by then.
    std::thread([&] { other_thread_spare = &playlist_.at(7); }).join();
    EXPECT_NE(other_thread_spare, &spare);
}

TEST_F(PlaylistManagerTest, ConstOutOfRangeRowIsSharedEverywhere) {
    // Reading through a const reference selects the const overload. It hands out one shared row
    // that callers can't write to, so it needs no copy per thread.
    const PlaylistManager& view = playlist_;
    const PlaylistItem* first = &view.at(0);
    const PlaylistItem* other = nullptr;
    std::thread([&] { other = &view.at(99); }).join();
    EXPECT_EQ(first, other);
    EXPECT_EQ(first->in_frame, -1);
}

TEST_F(PlaylistManagerTest, ConstructionStartsWithTheDocumentedState) {
    EXPECT_EQ(playlist_.restore_pending, 1);
    EXPECT_EQ(playlist_.framing_guides_word, 0x3C00u);
    EXPECT_EQ(playlist_.generation.load(), 0);
    EXPECT_EQ(playlist_.autosave_path, temp_.Path().string() + "/DovraneReview/autosave.qjl");
}

TEST_F(PlaylistManagerTest, RowOfPathMatchesTheExactName) {
    AddRows({"", "C:/shots/a.mov", "/b/pic.png"});
    struct Case {
        const char* query;
        int32_t row;
    } cases[] = {
        {"", -1},                  // even though row 0 has an empty path
        {"C:\\shots\\a.mov", -1},  // a backslash is a name byte, not a separator
        {"C:/shots/a.mov", 1},
        {"c:/shots/a.mov", -1},  // case matters
        {"/b/pic.png", 2},
        {"/b/other.png", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaylistRowOfPath(playlist_, c.query), c.row) << c.query;
}

TEST_F(PlaylistManagerTest, ContainsMoviePathMatchesMovieRowsOnly) {
    playlist_.AppendRowAsIs(Row("C:/clips/a.mov", true));
    playlist_.AppendRowAsIs(Row("/seq/shot.1001.exr", false));
    EXPECT_TRUE(playlist_.ContainsMoviePath("C:/clips/a.mov"));
    EXPECT_FALSE(playlist_.ContainsMoviePath("C:\\clips\\a.mov")) << "a backslash is a name byte";
    EXPECT_FALSE(playlist_.ContainsMoviePath("/seq/shot.1001.exr"));
}

TEST_F(PlaylistManagerTest, NeighbourSkipsEmptyRowsAndHonoursWrap) {
    AddRows({"/a", "", "/c", ""});
    struct Case {
        int32_t current;
        int32_t step;
        bool wrap;
        int32_t expected;
    } cases[] = {
        {0, 1, false, 2},                      // skips the empty row 1
        {2, 1, false, -1},                     // nothing with a path after row 2
        {2, 1, true, 0},                       // wraps past the empty last row
        {2, -5, false, 0},                     // only the sign of the step counts
        {0, -1, true, 2},  {-1, 1, false, 0},  // no current row: forward gives the first row with a path
        {0, 0, true, -1},
    };
    // Two traces: from row 2 a step of 1 with wrap passes empty row 3 and comes round to row 0.
    // From row 0 a step of -1 with wrap reaches row 3 first, finds it empty and settles on row 2.
    // A step of 0 has no direction and gives -1.
    for (const Case& c : cases) {
        SetCurrentRowIndex(c.current);
        EXPECT_EQ(NeighbourPlaylistIndex(playlist_, c.step, c.wrap), c.expected)
            << "current " << c.current << " step " << c.step << " wrap " << c.wrap;
    }
}

TEST_F(PlaylistManagerTest, NeighbourOfTheOnlyRowIsNone) {
    AddRows({"/only"});
    SetCurrentRowIndex(0);
    EXPECT_EQ(NeighbourPlaylistIndex(playlist_, 1, false), -1);
    // Wrapping would come back to the current row, which does not count as its own neighbour, so
    // callers get -1 rather than a reload of the same row.
    EXPECT_EQ(NeighbourPlaylistIndex(playlist_, 1, true), -1);
    EXPECT_EQ(NeighbourPlaylistIndex(playlist_, -1, true), -1);
    PlaylistManager none;
    EXPECT_EQ(NeighbourPlaylistIndex(none, 1, true), -1);
}

TEST_F(PlaylistManagerTest, ColourSpaceSettersChangeOnlyRowsInRange) {
    AddRows({"/a.exr"});
    playlist_.SetRowInputSpace(0, {"ACEScg", 7, 2});
    EXPECT_EQ(playlist_.at(0).input_space_name, "ACEScg");
    EXPECT_EQ(playlist_.at(0).input_space_name_for, 7);

    // The second argument says whether to clear the stored choice; the row is marked as user set
    // either way.
    playlist_.MarkColorSpaceUserSet(0, false);
    EXPECT_TRUE(playlist_.IsColorSpaceUserSet(0));
    EXPECT_EQ(playlist_.at(0).input_space_name, "ACEScg") << "without clear the choice stays";

    playlist_.MarkColorSpaceUserSet(0, true);
    EXPECT_EQ(playlist_.at(0).input_space_name, "");
    EXPECT_EQ(playlist_.at(0).input_space_name_for, -1);
    EXPECT_EQ(playlist_.at(0).input_space_name_flag, 0);

    // Taken after the valid edits, so the comparison below covers only the two calls on row 5.
    const int64_t generation = playlist_.generation.load();
    playlist_.MarkColorSpaceUserSet(5, true);
    playlist_.SetRowInputSpace(5, {"x", 1, 1});
    EXPECT_FALSE(playlist_.IsColorSpaceUserSet(5));
    EXPECT_EQ(playlist_.size(), 1u);
    EXPECT_EQ(playlist_.generation.load(), generation) << "row content changes leave the generation alone";
}

TEST_F(PlaylistManagerTest, RowMutexIsRecursiveAndShutsOutOtherThreads) {
    AddRows({"/a"});
    std::unique_lock outer(playlist_.RowMutex);
    // The manager's own calls take the lock again on this thread.
    EXPECT_EQ(playlist_.size(), 1u);
    EXPECT_EQ(PlaylistRowOfPath(playlist_, "/a"), 0);

    // The future's destructor waits for the task and runs before the destructor of outer. Leaving
    // this scope with the lock still held would therefore hang, which is why the fatal assertion
    // comes only after the unlock.
    auto other = std::async(std::launch::async, [&] {
        playlist_.AppendRowAsIs(Row("/b"));
        return playlist_.size();
    });
    // The append blocks on the lock, so 50 ms pass without a result; the size read below is still
    // 1.
    EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "another thread must wait while this one holds the lock";
    EXPECT_EQ(playlist_.at(0).path, "/a");
    EXPECT_EQ(playlist_.size(), 1u);
    outer.unlock();
    // The long limit only bounds a hang; once the lock is free the append can finish at once.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(other.get(), 2u);
}

}  // namespace
