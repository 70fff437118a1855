// Emptying the playlist with every cache that refers to its rows: the steps
// run in order, the two mutexes are held over the middle steps, and the
// emptied playlist counts as saved only when the rows left nothing behind.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/playlist_access.h"
#include "playlist/clear_rows.h"
#include "playlist/review_work.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/support/temp_dir.h"

namespace {

// Asked from another thread: try_lock by the owner itself is not allowed.
bool FreeForAnotherThread(std::mutex& mutex) {
    bool free = false;
    std::thread([&] {
        free = mutex.try_lock();
        if (free) mutex.unlock();
    }).join();
    return free;
}

class ClearRows : public ::testing::Test {
protected:
    void SetUp() override {
        playlist().clear();
        playlist().kept_notes.clear();
        playlist().autosave_thread_on = 1;
        PlaylistItem row;
        row.path = "/shots/a.mov";
        playlist().AppendRowAsIs(row);
        row.path = "/shots/b.mov";
        playlist().AppendRowAsIs(row);
        SetCurrentRowIndex(1);
        SetCurrentPlaylistFile("/reviews/day1.qjl");
        PlaylistUnsavedChanges() = UnsavedChanges{};
        PlaylistUnsavedChanges().dirty = 1;
    }

    void TearDown() override {
        playlist().clear();
        playlist().kept_notes.clear();
        SetCurrentPlaylistFile({});
    }

    static PlaylistManager& playlist() { return Playlist(); }

    // Records each step with whether both mutexes were held and what the
    // playlist looked like at that moment.
    std::function<void()> Step(const std::string& name) {
        return [this, name] {
            const bool frame_free = FreeForAnotherThread(frame_requests_);
            const bool board_free = FreeForAnotherThread(board_);
            steps_.push_back(name + (frame_free || board_free ? "" : "+locked") +
                             (playlist().empty() ? " rows=0" : "") + (CurrentRowIndex() < 0 ? " row=-1" : ""));
        };
    }

    ClearRowsHooks AllHooks() {
        ClearRowsHooks hooks;
        hooks.drop_active_item = Step("active");
        hooks.clear_vram_ring = Step("vram");
        hooks.end_compare_selection = Step("compare");
        hooks.frame_request_mutex = &frame_requests_;
        hooks.version_board_mutex = &board_;
        hooks.release_track_b = Step("track_b");
        hooks.delete_hold_textures = Step("hold");
        hooks.forget_layer_memories = Step("layers");
        hooks.clear_ram_cache = Step("ram");
        hooks.clear_version_state = Step("versions");
        hooks.clear_notes_state = Step("notes");
        hooks.forget_shown_clip = Step("shown");
        hooks.reset_sources = Step("sources");
        hooks.silence_audio = Step("audio");
        hooks.reset_playback = Step("playback");
        return hooks;
    }

    testsupport::TempDir dir_;
    std::mutex frame_requests_;
    std::mutex board_;
    std::vector<std::string> steps_;
};

TEST_F(ClearRows, RunsEveryStepInOrderUnderBothMutexes) {
    ClearPlaylistAndCaches(AllHooks());

    const std::vector<std::string> expected = {
        "active",
        "vram",
        "compare",
        "track_b+locked",
        "hold+locked",
        "layers+locked rows=0",
        "ram+locked rows=0",
        "versions+locked rows=0",
        "notes+locked rows=0",
        "shown+locked rows=0 row=-1",
        "sources+locked rows=0 row=-1",
        "audio+locked rows=0 row=-1",
        "playback+locked rows=0 row=-1",
    };
    EXPECT_EQ(steps_, expected);
    EXPECT_TRUE(FreeForAnotherThread(frame_requests_));  // both given back
    EXPECT_TRUE(FreeForAnotherThread(board_));
    EXPECT_TRUE(CurrentPlaylistFile().empty());
    EXPECT_EQ(CurrentRowIndex(), -1);
}

TEST_F(ClearRows, WorksWithoutAnyHook) {
    ClearPlaylistAndCaches(ClearRowsHooks{});
    EXPECT_TRUE(playlist().empty());
    EXPECT_EQ(CurrentRowIndex(), -1);
}

TEST_F(ClearRows, CountsAsSavedOnlyWhenNothingWasKept) {
    ClearPlaylistAndCaches(ClearRowsHooks{});
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 0);
    EXPECT_EQ(PlaylistUnsavedChanges().change_count, 1u);
    EXPECT_EQ(PlaylistUnsavedChanges().row_change_count, 1u);

    // A row with a note leaves kept notes: the review still has something to save.
    PlaylistItem noted;
    noted.path = "/shots/c.mov";
    noted.notes = "too dark";
    playlist().AppendRowAsIs(noted);
    PlaylistUnsavedChanges().dirty = 1;
    ClearPlaylistAndCaches(ClearRowsHooks{});
    EXPECT_FALSE(playlist().kept_notes.empty());
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 1);
    EXPECT_EQ(PlaylistUnsavedChanges().change_count, 1u);

    // A kept entry whose strokes were all taken back holds nothing to save.
    playlist().kept_notes.clear();
    playlist().kept_notes["/shots/d.mov"].drawings[3];
    ClearPlaylistAndCaches(ClearRowsHooks{});
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 0);
}

TEST(PlaylistReviewWork, RowsAndKeptNotes) {
    PlaylistManager playlist;
    EXPECT_FALSE(PlaylistHoldsReviewWork(playlist));
    PlaylistItem fresh;
    fresh.path = "/shots/a.mov";
    playlist.AppendRowAsIs(fresh);
    EXPECT_FALSE(PlaylistHoldsReviewWork(playlist)) << "a pending row without notes";
    playlist.at(0).annotations[12].strokes.emplace_back();
    EXPECT_TRUE(PlaylistHoldsReviewWork(playlist)) << "one drawing on one frame";
    playlist.at(0).annotations.clear();
    playlist.kept_notes["/shots/b.mov"].text = "soft focus";
    EXPECT_TRUE(PlaylistHoldsReviewWork(playlist)) << "a removed row's kept note";
}

}  // namespace
