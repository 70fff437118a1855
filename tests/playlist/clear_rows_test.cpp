// Emptying the playlist with every cache that refers to its rows: the steps
// run in order, the board's mutex is held while the rows go, what the
// engine holds of the rows goes with them, and the emptied playlist counts as
// saved only when the rows left nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/audio/audio_whole_tracks.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/clear_rows.h"
#include "playlist/review_work.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "settings/session_layer_memory.h"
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

    // Records each step with whether the board's mutex was held and what the
    // playlist looked like at that moment.
    std::function<void()> Step(const std::string& name) {
        return [this, name] {
            steps_.push_back(name + (FreeForAnotherThread(board_) ? "" : "+locked") +
                             (playlist().empty() ? " rows=0" : "") + (CurrentRowIndex() < 0 ? " row=-1" : ""));
        };
    }

    ClearRowsHooks AllHooks() {
        ClearRowsHooks hooks;
        hooks.drop_active_item = Step("active");
        hooks.clear_vram_ring = Step("vram");
        hooks.release_track_b = Step("track_b");
        hooks.delete_hold_textures = Step("hold");
        hooks.version_board_mutex = &board_;
        hooks.clear_ram_cache = Step("ram");
        hooks.clear_version_state = Step("versions");
        hooks.clear_notes_state = Step("notes");
        hooks.forget_shown_clip = Step("shown");
        hooks.reset_playback = Step("playback");
        return hooks;
    }

    testsupport::TempDir dir_;
    std::mutex board_;
    std::vector<std::string> steps_;
};

TEST_F(ClearRows, RunsEveryStepInOrderWithTheBoardHeldWhileTheRowsGo) {
    ClearPlaylistAndCaches(AllHooks());

    const std::vector<std::string> expected = {
        "active",
        "vram",
        "track_b",
        "hold",
        "ram+locked rows=0",
        "versions+locked rows=0",
        "notes+locked rows=0",
        "shown+locked rows=0 row=-1",
        "playback+locked rows=0 row=-1",
    };
    EXPECT_EQ(steps_, expected);
    EXPECT_TRUE(FreeForAnotherThread(board_));  // given back
    EXPECT_TRUE(CurrentPlaylistFile().empty());
    EXPECT_EQ(CurrentRowIndex(), -1);
}

// What the playlist's own floor holds of the rows goes with them: the
// Compare Selection, the layer memories, the waiting frame requests, both
// tracks' sources and the clip's sound.
TEST_F(ClearRows, ForgetsWhatTheEngineHoldsOfTheRows) {
    CompareAsB().compare_selection = {"/shots/a.mov", "/shots/b.mov"};
    CompareAsB().selection_reason = "selection";
    SessionLayers().restored_layers["/shots/a.exr"] = "diffuse";
    SessionLayers().chosen_layers["/shots/b.exr"] = "specular";
    const FrameID waiting("/shots/a.mov", 12);
    FrameRequests().Enqueue(waiting, 0);
    ASSERT_TRUE(FrameRequests().MarkInFlight(waiting, false));
    TrackMovies().SetMovie(0, true, "/shots/a.mov");
    TrackMovies().SetMovie(1, true, "/shots/b.mov");
    TrackClipFiles(1).Assign({"/shots/c.0001.exr"});
    WholeAudioTracks().Keep("/shots/a.mov", std::make_shared<const std::vector<float>>(960, 0.5f), "/shots/a.mov");
    ASSERT_FALSE(WholeAudioTracks().CurrentKey().empty());

    ClearPlaylistAndCaches(AllHooks());

    EXPECT_TRUE(CompareAsB().compare_selection.empty());
    EXPECT_TRUE(CompareAsB().selection_reason.empty());
    EXPECT_TRUE(SessionLayers().restored_layers.empty());
    EXPECT_TRUE(SessionLayers().chosen_layers.empty());
    FrameID taken;
    EXPECT_FALSE(FrameRequests().TryTake(RequestQueue::Background, taken));
    EXPECT_FALSE(FrameRequests().IsInFlight(waiting, false));
    EXPECT_TRUE(TrackMovies().MoviePath(0).empty());
    EXPECT_TRUE(TrackMovies().MoviePath(1).empty());
    EXPECT_TRUE(TrackClipFiles(1).FirstPath().empty());
    EXPECT_TRUE(WholeAudioTracks().CurrentKey().empty());
    EXPECT_EQ(WholeAudioTracks().CurrentSamples(), nullptr);
}

TEST_F(ClearRows, NamesEveryStepLeftEmpty) {
    EXPECT_TRUE(MissingClearRowsSteps(AllHooks()).empty());
    ClearRowsHooks partial = AllHooks();
    partial.delete_hold_textures = nullptr;
    partial.version_board_mutex = nullptr;
    EXPECT_EQ(MissingClearRowsSteps(partial),
              (std::vector<std::string>{"delete_hold_textures", "version_board_mutex"}));
    EXPECT_EQ(MissingClearRowsSteps(ClearRowsHooks{}).size(), 10u);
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
