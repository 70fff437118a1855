// Loading a playlist document into the manager: a playlist of a movie, a
// sequence and a tracker row survives save and load; only the row shown first
// is probed as the document loads, the walks over the rows holding from the
// load, and a probe landing later keeps what the document chose; refused
// documents leave the open playlist and its autosave alone; append mode keeps
// the playlist's own settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/row_walks_hold.h"
#include "model/framing_guides.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/kept_notes.h"
#include "playlist/media_key.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_writer.h"
#include "playlist/row_load_probe.h"
#include "playlist/sequence_files.h"
#include "settings/last_session_restore.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Makes the ten-frame clip that the tests expect to measure as length 10. A false result is kept
// in movie_ok_, and the tests that need the movie assert on it first, so a machine without a
// working ffmpeg gets a plain message and not a failed length check.
bool MakeMovie(const fs::path& path) {
    return testsupport::CopySharedSample(
        "movie.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "10", "-c:v",
                                   "libx264", "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
        path);
}

// Writes an 8 by 4 picture with three channels. The buffer has to hold 8 * 4 * 3 = 96 bytes,
// because write_image reads as many as the spec describes. The ASSERT macros need a function that
// returns void, and a failing one leaves this helper but not the test that called it.
void MakePicture(const fs::path& path) {
    OIIO::ImageSpec spec(8, 4, 3, OIIO::TypeDesc::UINT8);
    std::vector<uint8_t> pixels(8 * 4 * 3, 90);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out && out->open(path.string(), spec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    ASSERT_TRUE(out->close());
}

void WriteText(const fs::path& path, const std::string& text) { testsupport::WriteWholeFile(path, text); }

// One stroke of two points with a named author, enough for the round trip to show that points and
// author both come back.
Stroke LineStroke() {
    Stroke stroke;
    stroke.points = {{0.1f, 0.2f, 1.0f}, {0.3f, 0.4f, 0.5f}};
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    stroke.author = {"Ana", 0x336699};
    return stroke;
}

// Shares one media folder between the tests, since making the movie is the slow part, and gives
// each test its own folder and two managers: source_ is usually saved from and target_ loaded
// into. The current row, the current playlist file and the probe queues belong to neither manager,
// so they carry over from test to test unless SetUp resets them.
class PlaylistLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media_ = new testsupport::TempDir;
        movie_ok_ = MakeMovie(*media_ / "plate_v002.mp4");
        // Three numbered frames, 1001 to 1003. SequenceFrame() names the middle one, so a row made
        // from it has length 3 only if the neighbours on both sides are found.
        for (int frame = 1001; frame <= 1003; ++frame)
            MakePicture(*media_ / ("comp." + std::to_string(frame) + ".png"));
    }
    static void TearDownTestSuite() { delete media_; }

    void SetUp() override {
        SetCurrentRowIndex(-1);
        SetCurrentPlaylistFile("");
        PendingClipProbes().Clear();
        DeferredProbeList().clear();
        // Both managers get the same autosave file inside the test's own folder, which keeps a
        // test from writing to a user's autosave.
        for (PlaylistManager* playlist : {&source_, &target_}) {
            playlist->autosave_path = (dir_ / "autosave.qjl").string();
            playlist->autosave_thread_on = 1;  // AutoSave only counts a change
        }
    }

    std::string Movie() const { return (*media_ / "plate_v002.mp4").string(); }
    std::string SequenceFrame() const { return (*media_ / "comp.1002.png").string(); }

    // A document of the source playlist, written where a user keeps it.
    std::string Save(const std::string& name) {
        const std::string path = (dir_ / name).string();
        // Writes the document's text directly instead of calling SaveToFile, which would also make
        // this path the current playlist file. That way a test that finds the path set afterwards
        // knows the load did it.
        WriteText(path, PlaylistDocumentText(source_.ToJson(), PlaylistTextForm::kKept));
        return path;
    }

    // Stands in for the probe thread and the main loop: probes the queued
    // rows one by one and lands each result on its row.
    static void LandQueuedProbes(PlaylistManager& playlist) {
        // Each turn takes one path off the front of the list and also erases it from the pending
        // set, which must succeed: a path has to stand in both. The rows are found by path, not by
        // number, since the queue holds no row numbers. A failing ASSERT ends this helper with the
        // rest still queued, and the calling test goes on.
        while (!DeferredProbeList().empty()) {
            const std::string path = DeferredProbeList().front();
            DeferredProbeList().pop_front();
            const int32_t row = PlaylistRowOfPath(playlist, path);
            ASSERT_GE(row, 0) << path;
            ASSERT_TRUE(PendingClipProbes().Erase(path)) << path;
            // The row's is_video, as the load left it, tells the probe what to expect of the file.
            const ClipProbeFacts facts = ProbeClip(path, playlist.at(static_cast<uint64_t>(row)).is_video);
            playlist.ApplyClipProbeResult(static_cast<uint64_t>(row), path, facts, false);
        }
    }

    static testsupport::TempDir* media_;
    static bool movie_ok_;
    testsupport::TempDir dir_;
    PlaylistManager source_;
    PlaylistManager target_;
};

testsupport::TempDir* PlaylistLoad::media_ = nullptr;
bool PlaylistLoad::movie_ok_ = false;

TEST_F(PlaylistLoad, MoviesSequencesAndTrackerRowsRoundTripMemberByMember) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    source_.AddMedia(Movie(), false);
    source_.AddMedia(SequenceFrame(), false);
    // A row without media: it has no path, just tracker members. The extra object holds a nested
    // member with no field of its own, which must come back as well.
    PlaylistItem tracker_row;
    tracker_row.x_tracking.Edit().tracker_kind = "kitsu";
    tracker_row.x_tracking.Edit().shot_name = "sh020";
    tracker_row.x_tracking.Edit().version_id = "v004";
    tracker_row.x_tracking.Edit().extra = json{{"site_only", {{"deep", {1, 2}}}}};
    source_.AppendRowAsIs(tracker_row);
    {
        // Gives the movie row values that differ from a new row's, so a member lost on the way
        // shows up as a difference. The range 1 to 8 lies inside the clip's ten frames, and the
        // late probe must leave it so.
        PlaylistItem& movie = source_.at(0);
        movie.notes = "grain too strong";
        movie.note_in = 2;
        movie.note_out = 5;
        movie.status = kStatusApproved;
        movie.in_frame = 1;
        movie.out_frame = 8;
        movie.has_saved_settings = true;
        movie.zoom = 2.5f;
        movie.flip_h = true;
        movie.rotation = 1;
        movie.grading.Edit().exposure = 0.5f;
        // The count goes with the number of points set on the next line, three here.
        movie.grading.Edit().curves.channels[kCurveBlue].count = 3;
        movie.grading.Edit().curves.channels[kCurveBlue].points = {{{0.0f, 0.0f}, {0.5f, 0.4f}, {1.0f, 1.0f}}};
        movie.annotations[3].strokes = {LineStroke()};
        movie.x_tracking.Edit().shot_id = "42";
        movie.x_tracking.Edit().tracker_kind = "flow";
        PlaylistItem& sequence = source_.at(1);
        // Annotations are keyed by frame number, but a JSON member name is text. The negative key
        // checks that the sign survives the change to text and back.
        sequence.annotations[-2].strokes = {LineStroke()};
        sequence.target_fps_idx = 2;
    }
    // A note for media that no row shows. It is stored under the key made from its path, and the
    // same key is used to look it up after the load.
    KeptNotes kept;
    kept.path = (*media_ / "gone_v001.mov").string();
    kept.text = "kept note";
    source_.kept_notes[MediaKeyOf(kept.path)] = kept;
    source_.framing_guides_word = FramingGuidesWord({2, true, false, 75});
    // The current row is part of the document, so it is set before the save. It goes back to -1
    // before the load, so that the 1 found later can have come from nowhere but the document.
    SetCurrentRowIndex(1);

    source_.at(0).waveform = {0.25f, 0.5f};
    source_.at(0).waveform_ready = true;

    const std::string path = Save("day1.qjl");
    // The waveform travels in a cache file that belongs to the document's path, so this file has
    // to be written before the load looks for it.
    source_.SaveThumbnailCacheLocked(path);
    SetCurrentRowIndex(-1);
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    EXPECT_EQ(target_.at(0).waveform, source_.at(0).waveform);  // from the cache file beside the document

    ASSERT_EQ(target_.size(), 3u);
    // The document shows row 1 first, so the movie in row 0 still has length 0 here. Its probe
    // must land before the lengths are compared below.
    LandQueuedProbes(target_);
    for (uint64_t i = 0; i < 3; ++i) {
        const PlaylistItem& a = source_.at(i);
        const PlaylistItem& b = target_.at(i);
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(b.path, a.path);
        EXPECT_EQ(b.notes, a.notes);
        EXPECT_EQ(b.note_in, a.note_in);
        EXPECT_EQ(b.note_out, a.note_out);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(b.in_frame, a.in_frame);
        EXPECT_EQ(b.out_frame, a.out_frame);
        EXPECT_EQ(b.has_saved_settings, a.has_saved_settings);
        EXPECT_EQ(b.zoom, a.zoom);
        EXPECT_EQ(b.flip_h, a.flip_h);
        EXPECT_EQ(b.rotation, a.rotation);
        EXPECT_EQ(b.grading, a.grading);
        EXPECT_EQ(b.x_tracking, a.x_tracking);
        EXPECT_EQ(b.target_fps_idx, a.target_fps_idx);
        EXPECT_EQ(b.is_video, a.is_video);
        EXPECT_EQ(b.duration, a.duration);
        EXPECT_EQ(b.single_frame, a.single_frame);
        ASSERT_EQ(b.annotations.size(), a.annotations.size());
        for (const auto& [frame, drawings] : a.annotations) {
            ASSERT_EQ(b.annotations.count(frame), 1u) << frame;
            ASSERT_EQ(b.annotations.at(frame).strokes.size(), drawings.strokes.size());
            // Compares just the number of points and the author; the comparison of whole rows as
            // JSON below covers the remaining written members of a stroke.
            EXPECT_EQ(b.annotations.at(frame).strokes[0].points.size(), drawings.strokes[0].points.size());
            EXPECT_EQ(b.annotations.at(frame).strokes[0].author.name, "Ana");
        }
        // Catches a written member that the list above does not name, such as one added later.
        EXPECT_EQ(WritePlaylistRowJson(b), WritePlaylistRowJson(a));
    }
    EXPECT_EQ(target_.at(1).duration, 3);  // the sequence came back as a sequence
    // The tracker row was appended without a display name or version label. Loading fills them
    // from shot_name and version_id.
    EXPECT_EQ(target_.at(2).display_name, "sh020");
    EXPECT_EQ(target_.at(2).version_label, "v004");
    EXPECT_EQ(CurrentRowIndex(), 1);
    EXPECT_EQ(CurrentPlaylistFile(), path);
    EXPECT_EQ(target_.framing_guides_word, source_.framing_guides_word);
    ASSERT_EQ(target_.kept_notes.count(MediaKeyOf(kept.path)), 1u);
    EXPECT_EQ(target_.kept_notes.at(MediaKeyOf(kept.path)).text, "kept note");
    // A load that replaces the playlist ends with no unsaved changes, although rows were added on
    // the way.
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 0);
    // Saving what was loaded gives the same document.
    EXPECT_EQ(target_.ToJson(), source_.ToJson());
}

TEST_F(PlaylistLoad, OnlyTheRowShownFirstIsProbedAsTheDocumentLoads) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    const std::string still = (*media_ / "still.png").string();
    MakePicture(still);
    const std::vector<std::string> paths = {Movie(), SequenceFrame(), still};
    // The length each path has once probed, in the order of the paths: ten movie frames, three
    // sequence frames, one still. The document's rows carry nothing but a path, so a length can
    // come from a probe alone.
    const std::vector<int32_t> probed_length = {10, 3, 1};
    json rows = json::array();
    for (const std::string& path : paths) rows.push_back({{"path", path}});
    struct Case {
        const char* name;
        int current_idx;
        bool append_to_a_row;
        int32_t known_row;  // -1: none of the document's rows
    };
    // With three rows, a current_idx of 7 is clamped to 2, so the last row is the one probed at
    // once. When appending, the row on screen stays, none of the new rows is shown first, and all
    // three wait in the queue.
    for (const Case& c : {Case{"its current row", 1, false, 1}, Case{"clamped to the last row", 7, false, 2},
                          Case{"appended: the row on screen stays", 0, true, -1}}) {
        SCOPED_TRACE(c.name);
        PendingClipProbes().Clear();
        DeferredProbeList().clear();
        target_.clear();
        // The index of the document's first row in the manager: 0 for a replacing load, 1 when it
        // is appended after the row on screen.
        uint64_t first = 0;
        if (c.append_to_a_row) {
            PlaylistItem on_screen;
            on_screen.path = "/elsewhere/on_screen.mov";
            target_.AppendRowAsIs(on_screen);
            first = 1;
        }
        const std::string path = (dir_ / "long.qjl").string();
        WriteText(path, json{{"playlist", rows}, {"current_idx", c.current_idx}}.dump());
        // Lets go of both walks first, so that finding them held after the load shows that the
        // load itself took hold.
        HoldRowWalks(false, false);
        ASSERT_TRUE(target_.LoadFromJson(path, c.append_to_a_row));
        ASSERT_EQ(target_.size(), first + 3);
        // The rows asked for their cards and probes as they were placed: the
        // walks hold already, before the loop's turn sees a row waiting.
        EXPECT_TRUE(RowWalksHeld(RowWalk::kProbe));
        EXPECT_TRUE(RowWalksHeld(RowWalk::kPictures));
        HoldRowWalks(false, false);

        // The order expected in the queue is built from the rows that still wait. For current_idx
        // 1 the sequence has length 3 already, and the queue holds the movie and then the still.
        std::deque<std::string> queued;
        for (int32_t row = 0; row < 3; ++row) {
            const PlaylistItem& item = target_.at(first + static_cast<uint64_t>(row));
            SCOPED_TRACE("row " + std::to_string(row));
            const bool known = row == c.known_row;
            EXPECT_EQ(item.duration, known ? probed_length[row] : 0);  // 0: "Unknown length" until its probe
            EXPECT_EQ(PendingClipProbes().Contains(item.path), !known);
            if (!known) queued.push_back(item.path);
        }
        EXPECT_EQ(DeferredProbeList(), queued);  // behind the first picture, in row order

        // After the queued probes land, the order in which they were measured no longer shows: the
        // three rows have their lengths in each case.
        LandQueuedProbes(target_);
        for (int32_t row = 0; row < 3; ++row)
            EXPECT_EQ(target_.at(first + static_cast<uint64_t>(row)).duration, probed_length[row]) << row;
    }
}

// The load looks at each row's entry once, links followed: a pipe behind
// the first row is placed with its notice and never probed, so never opened.
TEST_F(PlaylistLoad, APipeBehindTheFirstRowIsPlacedButNeverProbed) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    const fs::path pipe = dir_ / "feed.mov";
    // Opening a pipe for reading blocks until a writer comes, and this one has none. A probe that
    // opened it would hang the test and, in the program, the thread that probes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path link = dir_ / "feed_link.mov";
    fs::create_symlink(pipe, link);
    std::vector<std::string> notices;
    SetPlaylistNoticeHook([&notices](const std::string& text) { notices.push_back(text); });
    const std::string path = (dir_ / "pipes.qjl").string();
    // The movie is the current row and is probed during the load, so the queue would be empty
    // unless one of the two pipe rows had been put in it.
    WriteText(path, json{{"playlist", {{{"path", Movie()}}, {{"path", pipe.string()}}, {{"path", link.string()}}}},
                         {"current_idx", 0}}
                        .dump());
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    // The hook refers to the local list of notices, so it is taken off once the load has reported.
    SetPlaylistNoticeHook({});
    ASSERT_EQ(target_.size(), 3u);
    EXPECT_EQ(DeferredProbeList(), std::deque<std::string>{});
    // The link is checked as well as the pipe, since its own entry is a link and just its target
    // is a pipe. Neither name contains the other (feed.mov, feed_link.mov), so one notice cannot
    // satisfy both checks.
    for (const fs::path& refused : {pipe, link}) {
        EXPECT_FALSE(PendingClipProbes().Contains(refused.string())) << refused;
        EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const std::string& text) {
            return text.find(refused.filename().string()) != std::string::npos;
        })) << refused;
    }
}

TEST_F(PlaylistLoad, ALateProbeKeepsWhatTheDocumentChose) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    // Tracker media is named by its digest; the document names the row.
    const fs::path hashed = dir_ / (std::string(64, 'a') + ".mp4");
    fs::copy_file(Movie(), hashed);
    // A naming rule that would overwrite the display name whenever it is applied to a row. The row
    // must still end up as sh020, the shot name the document gave it.
    AddedRowServices naming;
    naming.apply_naming_rules = [](PlaylistItem& row, const RowNameMatch*) {
        row.display_name = "named from its path";
    };
    SetAddedRowServices(naming);
    const json movie_row = {{"path", hashed.string()},
                            {"is_video", true},
                            {"custom_fps", 12.5},
                            {"target_fps_idx", 6},
                            {"in_frame", 2},
                            {"out_frame", 6},
                            {"color_space_user_set", true},
                            {"x_tracking", {{"tracker_kind", "kitsu"}, {"shot_name", "sh020"}}}};
    const std::string path = (dir_ / "late.qjl").string();
    // The sequence is the current row, so the movie behind it is placed without a probe and still
    // has no length when the result arrives.
    WriteText(path, json{{"playlist", {{{"path", SequenceFrame()}}, movie_row}}, {"current_idx", 0}}.dump());
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    ASSERT_EQ(target_.size(), 2u);

    // The movie's probe lands after the first picture, finding another rate.
    const ClipProbeFacts probed{true, true, 48, 30.0, "", 0};
    // Takes the path out of the pending set before the result is applied, in the same order as
    // LandQueuedProbes.
    PendingClipProbes().Erase(hashed.string());
    target_.ApplyClipProbeResult(1, hashed.string(), probed, true);
    SetAddedRowServices({});
    const PlaylistItem& row = target_.at(1);
    EXPECT_EQ(row.duration, 48);
    EXPECT_TRUE(row.is_video);
    EXPECT_FLOAT_EQ(row.custom_fps, 12.5f);
    EXPECT_EQ(row.target_fps_idx, 6);
    EXPECT_EQ(row.display_name, "sh020");
    // The range 2 to 6 stays as it was chosen and is not widened to the 48 frames the probe found.
    EXPECT_EQ(row.in_frame, 2);
    EXPECT_EQ(row.out_frame, 6);
    EXPECT_TRUE(row.color_space_user_set);
    // The chosen rate must also be what the next save writes, not just what the row holds in
    // memory.
    EXPECT_EQ(WritePlaylistRowJson(row)["custom_fps"], 12.5);
}

TEST_F(PlaylistLoad, UnknownMembersSurviveALoadAndASave) {
    const std::string path = (dir_ / "newer.qjl").string();
    WriteText(path,
              json{{"playlist", {{{"path", SequenceFrame()}, {"future_key", {{"a", 1}}}}}}, {"current_idx", 0}}.dump());
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    // The member has no field in a row, so the load has to keep it beside the fields for ToJson to
    // give it back.
    EXPECT_EQ(target_.ToJson()["playlist"][0]["future_key"], json({{"a", 1}}));
}

TEST_F(PlaylistLoad, RefusedDocumentsChangeNothing) {
    source_.AddMedia(SequenceFrame(), false);
    SetCurrentRowIndex(0);
    const std::string autosave = (dir_ / "autosave.qjl").string();
    // Written after the row is added, so the text is the last thing put in the autosave file
    // before the loads are tried.
    WriteText(autosave, "previous autosave");
    struct Case {
        const char* name;
        std::string text;
    };
    // Covers damage at different depths: the wrong kind of root, broken syntax, a member of the
    // wrong type, a number too large for a frame, nesting 200 levels deep and a byte that is never
    // valid in UTF-8. In the second-row case the first row is good, yet nothing of it may come in:
    // a document is taken whole or not at all.
    const Case cases[] = {
        {"array", "[1, 2]"},
        {"damaged", "{"},
        {"second row a number", R"({"playlist": [{"path": "/a"}, 5]})"},
        {"has_saved_settings a text", R"({"playlist": [{"path": "/a", "has_saved_settings": "yes"}]})"},
        {"flip_h a number", R"({"playlist": [{"path": "/a", "has_saved_settings": true, "flip_h": 1}]})"},
        {"in_frame out of range", R"({"playlist": [{"path": "/a", "in_frame": 1e20}]})"},
        {"nested too deep",
         R"({"playlist": [{"path": "/a", "x": )" + std::string(200, '[') + std::string(200, ']') + "}]}"},
        {"not UTF-8 outside a text", "{\"playlist\": [{\"path\": \"/a\"}]\xFF}"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir_ / "bad.qjl").string();
        WriteText(path, c.text);
        // Append is off, so an accepted document would replace the rows. A size still at 1 shows
        // that the old rows are not cleared before the new document has passed its checks.
        EXPECT_FALSE(source_.LoadFromJson(path, false)) << c.name;
        EXPECT_EQ(source_.size(), 1u) << c.name;
        EXPECT_EQ(CurrentRowIndex(), 0) << c.name;
    }
    EXPECT_FALSE(source_.LoadFromJson((dir_ / "missing.qjl").string(), false));
    EXPECT_FALSE(source_.LoadFromJson(dir_.Path().string(), false));  // a folder
    // Looked at once, after all the refused loads, since a write by any one of them would have
    // replaced this text.
    EXPECT_EQ(testsupport::ReadWholeFile(autosave), "previous autosave");
}

// A file whose name is not UTF-8 is saved escaped and found again on load,
// from this version's files and from older ones (which left "%" as it was).
TEST_F(PlaylistLoad, NamesThatAreNotUtf8ReadBackToTheSameFile) {
    // The byte E9 followed by a dot is not valid UTF-8, so JSON text cannot hold the name as it
    // stands. The "%" in front is part of the real name and must not be taken for the start of an
    // escape.
    const std::string odd = (dir_ / "50%_caf\xE9.png").string();
    MakePicture(odd);
    source_.AddMedia(odd, false);
    const std::string saved = Save("odd.qjl");
    // The percent sign itself is written as %25 and the odd byte as %E9. Without the first, a name
    // that really contains "%E9" could not be told from an escaped byte.
    EXPECT_NE(testsupport::ReadWholeFile(saved).find("50%25_caf%E9.png"), std::string::npos);
    const std::string older = (dir_ / "older.qjl").string();
    const std::string old_style = (dir_ / "caf\xE9.png").string();
    MakePicture(old_style);
    WriteText(older, json{{"playlist", {{{"path", (dir_ / "caf%E9.png").string()}}}}}.dump());

    for (const auto& [document, expected] : {std::pair{saved, odd}, std::pair{older, old_style}}) {
        ASSERT_TRUE(target_.LoadFromJson(document, false)) << document;
        ASSERT_EQ(target_.size(), 1u);
        EXPECT_EQ(target_.CopyItemAt(0).path, expected);
        // The streamed message is evaluated only when the check fails, and then the set has a
        // first entry to show.
        EXPECT_TRUE(target_.MissingMediaPaths.empty()) << *target_.MissingMediaPaths.begin();
    }
}

// Members of the root and of kept entries that this version does not read
// are written back with the playlist; an append keeps the open ones first.
TEST_F(PlaylistLoad, UnknownRootAndKeptEntryMembersAreWrittenBack) {
    const std::string path = (dir_ / "foreign.qjl").string();
    // The clip_annotations entry is for the movie, which has no row in this document, so it is
    // kept as an entry of its own together with its unknown member x_entry.
    WriteText(path, json{{"playlist", {{{"path", SequenceFrame()}}}},
                         {"studio", {{"show", "abc"}}},
                         {"clip_annotations", {{{"path", Movie()}, {"notes", "n"}, {"x_entry", 7}}}}}
                        .dump());
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    json written = target_.ToJson();
    EXPECT_EQ(written["studio"], json({{"show", "abc"}}));
    ASSERT_EQ(written["clip_annotations"].size(), 1u);
    EXPECT_EQ(written["clip_annotations"][0]["x_entry"], 7);

    // An empty playlist, so the append brings no rows and the root members are what it can change.
    // The member studio is already there and keeps its first value, while extra is new and is
    // taken in.
    WriteText(path, json{{"playlist", json::array()}, {"studio", "other"}, {"extra", true}}.dump());
    ASSERT_TRUE(target_.LoadFromJson(path, true));
    written = target_.ToJson();
    EXPECT_EQ(written["studio"], json({{"show", "abc"}}));
    EXPECT_EQ(written["extra"], true);
}

TEST_F(PlaylistLoad, AppendKeepsThePlaylistsOwnSettings) {
    // The same path four times gives four rows: adding media does not drop duplicates, and the
    // size of 6 below counts on that.
    for (int i = 0; i < 4; ++i) source_.AddMedia(SequenceFrame(), false);
    source_.framing_guides_word = FramingGuidesWord({1, false, false, 60});
    SetCurrentRowIndex(3);
    SetCurrentPlaylistFile("/kept/open.qjl");
    const std::string path = (dir_ / "more.qjl").string();
    // The document disagrees with the open playlist on each setting checked below: current row 0
    // against 3, relative paths on against off, and other framing guides. A setting taken over by
    // mistake would therefore show.
    WriteText(path, json{{"playlist", {{{"path", SequenceFrame()}}, {{"path", "relative/missing.png"}}}},
                         {"current_idx", 0},
                         {"paths_relative", true},
                         {"framing_guides", FramingGuidesToJson({4, true, true, 10})}}
                        .dump());
    ASSERT_TRUE(source_.LoadFromJson(path, true));
    EXPECT_EQ(source_.size(), 6u);
    EXPECT_EQ(CurrentRowIndex(), 3);
    EXPECT_EQ(CurrentPlaylistFile(), "/kept/open.qjl");
    EXPECT_EQ(source_.framing_guides_word, FramingGuidesWord({1, false, false, 60}));
    EXPECT_EQ(source_.paths_relative, 0);
    // A relative path is joined to the document's folder, and missing media
    // asks for the relink window.
    EXPECT_EQ(source_.at(5).path, (dir_ / "relative/missing.png").string());
    EXPECT_EQ(source_.MissingMediaPaths.count(source_.at(5).path), 1u);
    EXPECT_EQ(source_.relink_prompt_count, 1);
}

TEST_F(PlaylistLoad, CurrentRowAndRowRulesOfTheDocument) {
    struct Case {
        const char* current;
        int32_t before;
        int32_t after;
    };
    // Three rows remain after the load, so 7 is clamped to 2. A current_idx of 1.5 is not a whole
    // number and is passed over: the index from before stays at 1, or is clamped from 9 to 2. A
    // negative one gives -1, no current row.
    const Case cases[] = {{"7", -1, 2}, {"1.5", 1, 1}, {"1.5", 9, 2}, {"-4", 0, -1}};
    for (const Case& c : cases) {
        SetCurrentRowIndex(c.before);
        const std::string path = (dir_ / "rows.qjl").string();
        // Put together as text, so that current_idx goes in exactly as the case spells it.
        WriteText(
            path,
            std::string(R"({"current_idx": )") + c.current + R"(, "playlist": [
            {"path": ")" +
                SequenceFrame() +
                R"(", "status": 5, "annotations": {"12abc": {"strokes": []}, "x1": {}, "07": {"strokes": [{}]}, "7": {"strokes": []}}},
            {"x_tracking": {"shot_id": "9"}},
            {"x_tracking": {"tracker_kind": "ftrack", "shot_name": "sh1", "version_id": "v2"}},
            {"path": ")" +
                SequenceFrame() + R"(", "single_frame": true}]})");
        ASSERT_TRUE(target_.LoadFromJson(path, false)) << c.current;
        // Four rows are written and three come in. The second has no path, and a shot_id alone is
        // not enough to keep a row.
        ASSERT_EQ(target_.size(), 3u);
        EXPECT_EQ(CurrentRowIndex(), c.after) << c.current;
        const PlaylistItem& first = target_.at(0);
        // A status of 5 is not one the row accepts, so it falls back to pending instead of
        // refusing the document.
        EXPECT_EQ(first.status, kStatusPending);
        // The frame number is read from the digits at the start of the member's name, so "12abc"
        // counts as frame 12.
        EXPECT_EQ(first.annotations.count(12), 1u);
        EXPECT_EQ(first.annotations.count(7), 1u);
        EXPECT_TRUE(first.annotations.at(7).strokes.empty());  // "7" comes after "07"
        EXPECT_EQ(first.duration, 3);                          // no single_frame: loaded as a sequence
        // The tracker row moved up to index 1 when the row before it was left out.
        EXPECT_EQ(target_.at(1).path, "");
        EXPECT_EQ(target_.at(1).display_name, "sh1");
        EXPECT_EQ(target_.at(2).duration, 1);  // single_frame: the picture alone
    }
}

// A long document's rows are made several at a time: every row still comes
// in at its place, relative paths joined to the document's folder, the
// missing ones noted, a web address left out and a tracker row kept.
TEST_F(PlaylistLoad, ALongDocumentsRowsComeInAtTheirPlaces) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    fs::create_directories(dir_ / "shots");
    json rows = json::array({{{"path", Movie()}}});
    std::vector<std::string> expected = {Movie()};
    std::set<std::string> gone;
    // Up to 149 the number i is also the row's index. The web address at 150 gets no row, so from
    // 151 on the index is i - 1, and 399 rows are expected in the end. A row placed by its number
    // in the document would be off by one from there.
    for (int i = 1; i < 400; ++i) {
        const std::string name = "sh" + std::to_string(i) + ".mov";
        if (i == 150) rows.push_back({{"path", "https://example.com/" + name}});
        if (i == 151) rows.push_back({{"x_tracking", {{"tracker_kind", "ftrack"}, {"shot_name", "sh151"}}}});
        if (i == 150 || i == 151) {
            if (i == 151) expected.push_back("");
            continue;
        }
        const fs::path file = dir_ / "shots" / name;
        // Every seventh file, 3, 10, 17 and so on, is not written. These numbers are odd and even
        // in turn, so both relative and full paths occur among the missing ones. Number 150 would
        // match too, but it has gone to the web address above and must not be counted as missing.
        const bool missing = i % 7 == 3;
        if (missing) gone.insert(file.string());
        // Plain text in a .mov file does no harm here, because the movie at row 0 is shown first
        // and these rows just wait for their probes.
        if (!missing) WriteText(file, "not read before its probe");
        rows.push_back({{"path", i % 2 == 0 ? file.string() : "shots/" + name}});
        expected.push_back(file.string());
    }
    const std::string path = (dir_ / "long.qjl").string();
    WriteText(path, json{{"playlist", rows}, {"current_idx", 0}}.dump());
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    ASSERT_EQ(target_.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row)
        ASSERT_EQ(target_.at(row).path, expected[row]) << "row " << row;
    // Compares the whole set, so neither the web address nor the tracker row's empty path may be
    // noted as missing.
    EXPECT_EQ(target_.MissingMediaPaths, gone);
    EXPECT_EQ(target_.at(0).duration, 10);  // the row shown first, probed as it loaded
}

// One probe result measures every row of its path still waiting for one,
// wherever the rows stand: here a row of each document, after a row of
// another path.
TEST_F(PlaylistLoad, EveryRowOfAPathWaitingForItsProbeTakesItsLength) {
    ASSERT_TRUE(movie_ok_) << "ffmpeg could not make the test movie";
    const std::string first = (dir_ / "first.qjl").string(), second = (dir_ / "second.qjl").string();
    // The sequence is shown first, so the movie at row 1 is still waiting when the second document
    // adds another row of the same path.
    WriteText(first, json{{"playlist", {{{"path", SequenceFrame()}}, {{"path", Movie()}}}}, {"current_idx", 0}}.dump());
    WriteText(second, json{{"playlist", {{{"path", Movie()}}}}}.dump());
    ASSERT_TRUE(target_.LoadFromJson(first, false));
    ASSERT_TRUE(target_.LoadFromJson(second, true));
    ASSERT_EQ(target_.size(), 3u);
    ASSERT_EQ(target_.at(2).duration, 0) << "the appended row waits for the probe";
    // The helper insists that each queued path is still pending, so the two movie rows have to
    // share one queue entry. Its single result, applied to the row found by path, must fill both.
    LandQueuedProbes(target_);
    EXPECT_EQ(target_.at(1).duration, 10);
    EXPECT_EQ(target_.at(2).duration, 10);
}

}  // namespace

// Two players saving one playlist at the same moment (a second process here):
// the saves take their turns, none fails, and the file is one whole playlist.
TEST_F(PlaylistLoad, TwoPlayersSavingOnePlaylistAtOnceBothSucceed) {
    source_.AddMedia(SequenceFrame(), false);
    const std::string path = (dir_ / "shared.qjl").string();
    constexpr int kSaves = 150;
    // The child gets its own copy of source_ with the row already in it, so both processes write
    // the same playlist to the same path and share nothing but the file.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The child has to end here with _exit: it then runs no destructors of the fixture and never
    // goes on into the checks below or the other tests. Its count of failures travels as the exit
    // status, capped at 100 because a status keeps just eight bits.
    if (other == 0) {
        int failed = 0;
        for (int i = 0; i < kSaves; ++i) failed += source_.SaveToFile(path) ? 0 : 1;
        ::_exit(std::min(failed, 100));
    }
    int failed = 0;
    std::string why;
    // Starts at once, without waiting for the child, so that the two runs of saves overlap.
    for (int i = 0; i < kSaves; ++i)
        if (!source_.SaveToFile(path, &why)) ++failed;
    int status = 0;
    // Waits for the child before the file and the folder are looked at; a save still under way
    // could leave a temporary file in place.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(failed, 0) << why;
    // A child that died from a signal has no exit status and counts as -1, so a crash fails the
    // check as well.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "saves of the other player that failed";
    EXPECT_TRUE(ParsePlaylistDocument(testsupport::ReadWholeFile(path)).ok());
    // Temporary files of either process would still be here if a save had not moved or removed its
    // own.
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
}

TEST_F(PlaylistLoad, SavedFilesReadBackAndBecomeTheCurrentPlaylistFile) {
    source_.AddMedia(SequenceFrame(), false);
    source_.at(0).notes = "warmer";
    source_.at(0).waveform = {0.25f, 0.5f};
    source_.paths_relative = 1;
    // The list goes in a folder below the media, so a relative path to the frame would have to
    // climb with "..". This is the case in which the full path is written although paths_relative
    // is on.
    const fs::path folder = media_->Path() / "lists";
    fs::create_directories(folder);
    const std::string path = (folder / "review.qjl").string();
    ASSERT_TRUE(source_.SaveToFile(path));
    EXPECT_EQ(CurrentPlaylistFile(), path);
    // A row outside the list's folder keeps its full path: no ".." is written.
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(path))["playlist"][0]["path"], SequenceFrame());
    // Loads into the other manager, which has never held the notes or the waveform, so both must
    // come from the files SaveToFile wrote.
    ASSERT_TRUE(target_.LoadFromJson(path, false));
    ASSERT_EQ(target_.size(), 1u);
    EXPECT_EQ(fs::path(target_.at(0).path).lexically_normal(), fs::path(SequenceFrame()));
    EXPECT_EQ(target_.at(0).notes, "warmer");
    EXPECT_EQ(target_.at(0).waveform, (std::vector<float>{0.25f, 0.5f})) << "the row's cache file beside the list";

    // A folder that does not exist: nothing written, the current file kept.
    EXPECT_FALSE(source_.SaveToFile((dir_ / "no-such-folder" / "x.qjl").string()));
    EXPECT_EQ(CurrentPlaylistFile(), path);
}
