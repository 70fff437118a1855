// Placing a pending drop into the process's playlist: the rows, the current
// row, the "Media Detected" question and the thumbnails queued for moved rows
// are the real ones; the load a placing asks for is recorded, not started.
#include "app/media_panel/pending_drop_placing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "tests/support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

// Pend fills a drop by hand, Apply places it, and Answer plays the user's reply to the question.
// Apply and Carry both pass the load they get back to Record, so a test can check which row or
// track B clip was asked for without any decoding.
class PendingDropPlacing : public ::testing::Test {
protected:
    PendingDropPlacing() {
        // The context was created by its member initialiser, which runs before this body. It must
        // be current before a test touches GImGui.
        ImGui::SetCurrentContext(context_);
        Playlist().clear();
        SetCurrentRowIndex(-1);
        // A starter that does nothing: the clips here are text files, so no background probe
        // should run on them.
        SetBackgroundProbeStarter([](int32_t, const ClipProbeJob&) {});
    }
    ~PendingDropPlacing() override {
        // These hooks and the playlist are process-wide. Clearing them here also covers a test
        // that left early through a failed assertion, when its local thumbnail worker is already
        // destroyed.
        SetRowThumbnailWorker(nullptr);
        SetBackgroundProbeStarter({});
        Playlist().clear();
        SetCurrentRowIndex(-1);
        SetCurrentPlaylistFile("");
        ImGui::DestroyContext(context_);
    }

    // A file in the test's folder; the drop's rows keep its path.
    std::string Clip(const std::string& name) {
        // Normalised, because the tests compare rows and expected paths as plain strings.
        const std::filesystem::path path = (dir_ / name).lexically_normal();
        // The same name may be asked for again, for instance in an expected list: the file is
        // written once and the same path comes back.
        if (!std::filesystem::exists(path)) testsupport::WriteWholeFile(path, "not really a movie");
        return path.string();
    }
    Paths Clips(const Paths& names) {
        Paths paths;
        for (const std::string& name : names) paths.push_back(Clip(name));
        return paths;
    }
    // A playlist document of two rows, "<name>_0.mov" and "<name>_1.mov", opened on `current`.
    std::string PlaylistFile(const std::string& name, int32_t current) {
        const std::string path = (dir_ / name).string();
        // Writes the two clips as well, since Clip creates them while the text is put together.
        // The current_idx written here is the row that the tests expect to load once the document
        // opens an empty playlist.
        testsupport::WriteWholeFile(path, R"({"current_idx": )" + std::to_string(current) + R"(, "playlist": [)" +
                                              R"({"path": ")" + Clip(name + "_0.mov") + R"("}, )" + R"({"path": ")" +
                                              Clip(name + "_1.mov") + R"("}]})");
        return path;
    }

    // Replaces the rows with r0, r1 and so on. It leaves the current row alone, so tests set that
    // afterwards.
    void Rows(int count) {
        Playlist().clear();
        for (int i = 0; i < count; ++i) Playlist().Append(Clip("r" + std::to_string(i)));
    }
    Paths RowPaths() const { return CopyRowPaths(Playlist()); }
    // Notes whether the playlist is empty at this moment, so the rows must be in place before the
    // drop is made pending.
    void Pend(DropMode mode, Paths media, Paths playlists = {}) {
        pending_.pending = true;
        pending_.mode = mode;
        pending_.playlist_was_empty = Playlist().empty();
        pending_.media_paths = std::move(media);
        pending_.playlist_paths = std::move(playlists);
    }
    // A negative row means that no row loads, and an empty path that track B stays as it is.
    // Results pile up over several calls, so a test that reuses the fixture clears loaded_ in
    // between.
    void Record(const DropLoad& load) {
        if (load.row >= 0) loaded_.push_back(load.row);
        if (!load.track_b_path.empty()) track_b_.push_back(load.track_b_path);
    }
    void Apply() { Record(ApplyPendingDrop(pending_, placing_)); }
    void Carry(const MediaDetectedOutput& output) { Record(CarryOutMediaDetectedOutput(output, placing_)); }
    // Sends only a choice. The flag in front is false here; the frame in which the question opens
    // sends it as true with no choice.
    void Answer(MediaDetectedChoice choice) { Carry({false, choice}); }

    testsupport::TempDir dir_;
    ImGuiContext* context_ = ImGui::CreateContext();
    PendingDropLists pending_;
    DropPlacingState placing_;
    Paths track_b_;
    std::vector<int32_t> loaded_;
};

TEST_F(PendingDropPlacing, InsertAfterCurrentPutsRowsBehindTheCurrentRow) {
    struct Case {
        int32_t current;
        int32_t first_new;
    };
    const Paths added = Clips({"a.mov", "b.mov", "c.mov"});
    // Current row 4 puts the first new row at 5. With -1 or 42 there is no such row among the ten,
    // so the new ones go to the end, at 10.
    for (const Case c : {Case{4, 5}, Case{-1, 10}, Case{42, 10}}) {
        Rows(10);
        SetCurrentRowIndex(c.current);
        RowThumbnailWorker cards(Playlist(), nullptr, {});  // never started: the requests stay queued
        SetRowThumbnailWorker(&cards);
        loaded_.clear();
        GImGui->ActiveId = 7;  // a row card held by the pointer
        Pend(DropMode::InsertAfterCurrent, added);
        Apply();
        const Paths rows = RowPaths();
        ASSERT_EQ(rows.size(), 13u);
        EXPECT_EQ(Paths(rows.begin() + c.first_new, rows.begin() + c.first_new + 3), added);
        // For the first case this is row 4, still r4; for the other two it is row 9, still r9.
        EXPECT_EQ(rows[c.first_new - 1], Clip("r" + std::to_string(c.first_new - 1)))
            << "the rows before keep their place";
        // ServeOne returns false once the queue is empty, so the number of turns is the number of
        // queued requests. Three are expected even in the first case, where r5 to r9 shift down:
        // the count follows the added rows.
        size_t requests = 0;
        while (cards.ServeOne()) ++requests;
        EXPECT_EQ(requests, 3u) << "one card for each moved row";
        EXPECT_EQ(loaded_, std::vector<int32_t>{c.first_new});
        EXPECT_EQ(GImGui->ActiveId, 0u) << "the held card is let go before the rows move";
        EXPECT_FALSE(pending_.pending);
        EXPECT_EQ(pending_.mode, DropMode::Default);
        // The worker ends with this turn of the loop, so the process must stop pointing to it
        // first.
        SetRowThumbnailWorker(nullptr);
    }
}

// The second clip is neither loaded nor added, and no question is raised although the playlist has
// rows. The drop's list is emptied all the same.
TEST_F(PendingDropPlacing, TrackBTakesOnlyTheFirstClip) {
    Rows(3);
    const Paths clips = Clips({"a.mov", "b.mov"});
    Pend(DropMode::LoadOnTrackB, clips);
    Apply();
    EXPECT_EQ(track_b_, Paths{clips.front()});
    EXPECT_EQ(Playlist().size(), 3u);
    EXPECT_TRUE(pending_.media_paths.empty());
    EXPECT_FALSE(placing_.media_detected_request);
}

TEST_F(PendingDropPlacing, EmptyPlaylistOpensPlaylistsAddsMediaAndLoadsTheStartRow) {
    struct Case {
        Paths playlists;
        int32_t loaded;
    };
    // The opened playlist's own current row, else row 0 (a shot list has none).
    testsupport::WriteWholeFile(dir_ / "cut.csv", "file\n" + Clip("s.mov") + "\n");
    // In the first case the document gives rows 0 and 1, m.mov lands behind them as row 2, and row
    // 1 loads because the document names it. In the last case m.mov is alone and loads as row 0.
    const std::vector<Case> cases = {
        {{PlaylistFile("p.qjl", 1)}, 1}, {{PlaylistFile("q.qjl", 0)}, 0}, {{(dir_ / "cut.csv").string()}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        Playlist().clear();
        SetCurrentRowIndex(-1);
        loaded_.clear();
        Pend(DropMode::Default, {Clip("m.mov")}, c.playlists);
        Apply();
        EXPECT_EQ(RowPaths().back(), Clip("m.mov"));
        EXPECT_EQ(loaded_, std::vector<int32_t>{c.loaded});
    }
    // Nothing in the lists: nothing loads.
    Playlist().clear();
    loaded_.clear();
    Pend(DropMode::Default, {});
    Apply();
    EXPECT_TRUE(loaded_.empty());
    EXPECT_FALSE(pending_.pending);
}

TEST_F(PendingDropPlacing, APlaylistThatDoesNotOpenLeavesTheDropsMedia) {
    // The missing document adds no row, so m.mov becomes row 0 of a still empty playlist and
    // loads.
    Pend(DropMode::Default, {Clip("m.mov")}, {(dir_ / "gone.qjl").string()});
    Apply();
    EXPECT_EQ(RowPaths(), Paths{Clip("m.mov")});
    EXPECT_EQ(loaded_, std::vector<int32_t>{0});
}

TEST_F(PendingDropPlacing, MediaDetectedAddReplaceAndCancel) {
    const std::string list = PlaylistFile("p.qjl", 1);
    const std::string media = Clip("m.mov");
    // Brings the state to the open question: the playlist has rows, so Apply raises the request
    // instead of placing anything. Carrying {true, None} then lowers the request, as the question
    // is now open and need not be opened again.
    const auto ask = [&](int rows) {
        Rows(rows);
        SetCurrentRowIndex(0);
        Pend(DropMode::Default, {media}, {list});
        Apply();
        ASSERT_TRUE(placing_.media_detected_request);
        Carry({true, MediaDetectedChoice::None});
        EXPECT_FALSE(placing_.media_detected_request);
    };
    // The order in which a drop lands: the opened document's rows first, then the loose media.
    const Paths opened = {Clip("p.qjl_0.mov"), Clip("p.qjl_1.mov"), media};

    ask(2);
    Answer(MediaDetectedChoice::AddToPlaylist);
    EXPECT_EQ(RowPaths(), (Paths{Clip("r0"), Clip("r1"), opened[0], opened[1], media}));
    // Adding behind existing rows asks for no load, so the clip on screen stays.
    EXPECT_TRUE(loaded_.empty());
    EXPECT_TRUE(placing_.detected_media_paths.empty());

    ask(2);
    Answer(MediaDetectedChoice::Replace);  // two rows: asks first
    EXPECT_TRUE(placing_.replace_confirmation);
    EXPECT_EQ(RowPaths(), (Paths{Clip("r0"), Clip("r1")}));
    // Back only takes the confirmation down. The detected paths survive it, which is why the
    // ConfirmReplace that follows can still place them.
    Answer(MediaDetectedChoice::Back);
    EXPECT_FALSE(placing_.replace_confirmation);
    Answer(MediaDetectedChoice::ConfirmReplace);
    EXPECT_EQ(RowPaths(), opened);
    // Replacing starts like a drop on an empty playlist: the document's own current row 1 is
    // loaded.
    EXPECT_EQ(loaded_, std::vector<int32_t>{1});

    ask(1);
    Answer(MediaDetectedChoice::Replace);  // one plain row: at once
    EXPECT_EQ(RowPaths(), opened);
    EXPECT_FALSE(placing_.replace_confirmation);

    ask(3);
    Answer(MediaDetectedChoice::Cancel);
    EXPECT_EQ(Playlist().size(), 3u);
    EXPECT_TRUE(placing_.detected_playlist_paths.empty());
}

// "Replace" with a list that gives no row keeps the rows: the list says why.
TEST_F(PendingDropPlacing, AReplaceByAListOfNoRowKeepsThePlaylist) {
    const std::string empty = (dir_ / "nothing.edl").string();
    // The event stops after its reel, track and cut, with no timecodes, so it gives no row.
    testsupport::WriteWholeFile(empty, "TITLE: nothing\n001  AX V C\n");
    Rows(1);
    SetCurrentRowIndex(0);
    Pend(DropMode::Default, {}, {empty});
    Apply();
    ASSERT_TRUE(placing_.media_detected_request);
    Answer(MediaDetectedChoice::Replace);
    EXPECT_EQ(RowPaths(), Paths{Clip("r0")});
    EXPECT_TRUE(loaded_.empty());
}

TEST_F(PendingDropPlacing, ReplaceAsksBeforeClearingOneRowWithReviewWork) {
    Rows(1);
    // One row alone is replaced at once; notes on it are enough to make the replacement ask first.
    Playlist().at(0).notes = "Warm up the key light";
    Pend(DropMode::Default, {Clip("m.mov")});
    Apply();
    // The model already says so before Replace is answered, so the question can be drawn
    // accordingly.
    const MediaDetectedModel model = BuildMediaDetectedModel(placing_, false, 1.0f);
    EXPECT_TRUE(model.replace_needs_confirmation);
    EXPECT_EQ(model.files_line, "m.mov") << "the question names the file it is about";
    Answer(MediaDetectedChoice::Replace);
    EXPECT_TRUE(placing_.replace_confirmation);
    EXPECT_EQ(RowPaths(), Paths{Clip("r0")});
}

// Up to two names are written out in full. From three paths on, the first two are named and the
// rest counted: four paths give two names and "2 more".
TEST(DetectedFilesLine, NamesTheFilesWithoutTheirFolders) {
    const struct {
        std::vector<std::string> paths;
        std::string line;
    } cases[] = {
        {{}, ""},
        {{"/shots/sq010_sh010_v003.mov"}, "sq010_sh010_v003.mov"},
        {{"/a/x.mov", "y.exr"}, "x.mov and y.exr"},
        {{"/a/x.mov", "/b/y.mov", "/c/z.mov", "/c/w.dovrane"}, "x.mov, y.mov and 2 more"},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectedFilesLine(c.paths), c.line) << c.line;
}

TEST_F(PendingDropPlacing, NothingHappensWithoutAPendingDrop) {
    Rows(2);
    // The list is filled but the pending flag is not set, and the flag alone decides whether Apply
    // acts.
    pending_.media_paths = {Clip("m.mov")};
    Apply();
    EXPECT_EQ(Playlist().size(), 2u);
    EXPECT_FALSE(placing_.media_detected_request);
}

}  // namespace
