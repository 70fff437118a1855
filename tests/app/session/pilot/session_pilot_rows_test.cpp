/*
 * Drives a following seat through what the pilot sends about rows: moves, playlists and drawings.
 * Messages go in as text through ApplySessionMessage, and the tests then look at the process-wide
 * playlist, row switch and track state as well as at the session. Work that spans ticks is stepped
 * by hand: ProbePilotClips looks for files, RetryWaitingNavigation repeats a move whose row was
 * not there, and LandWaitingStrokes places or drops the drawings kept for it. The last test checks
 * the row mapping, stroke merging and path matching helpers by themselves.
 */
#include "app/session/pilot/session_pilot_rows.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/clip_switch/row_switch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/track_load_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "media/cache/ram_cache.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "session/session_message_readers.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/support/temp_dir.h"
#include "tests/app/clip_switch/fake_row_switch_peers.h"
#include "tests/app/session/fake_session_clock.h"

namespace {

using nlohmann::json;

using testsupport::Seat;
using testsupport::TakeChangedRows;
using testsupport::TakeToastTexts;

// The paths of the player's rows, in order.
std::vector<std::string> RowPaths() {
    std::vector<std::string> paths;
    for (uint64_t i = 0; i < Playlist().size(); ++i) paths.push_back(Playlist().at(i).path);
    return paths;
}

// One stroke with a single point at height 0.5; tests tell strokes apart by x alone.
json StrokeJson(float x) { return {{"points", json::array({{{"x", x}, {"y", 0.5}}})}, {"color", {1, 0, 0, 1}}}; }

class PilotRowsTest : public ::testing::Test {
protected:
    // The local seat "me" follows and "pilot" drives, with row 0 on screen. The playlist, track
    // loads, probes and row switch outlive a fixture, so they are put into a known state here and
    // the row switch generation starts afresh for Loads().
    void SetUp() override {
        session_.session_active = true;
        session_.local.sender_id = "me";
        session_.local.session_id = "s1";
        session_.participants = {Seat("me", false), Seat("pilot", true), Seat("guest", false)};
        testsupport::FillPlayerPlaylist({"/shots/a.mov", "/shots/B_Plate.exr"});
        SetCurrentRowIndex(0);
        TrackLoads().active_layer_a.store(0);
        PendingClipProbes().Clear();
        RowSwitch() = RowSwitchState{};
        loop_.row_context = std::make_unique<RowLoadContext>(RowLoadContext{
            state_, loop_.media, loop_.shown, loop_.clock.shot_wait, session_, cache_, textures_, peers_});
        state_.picture_rect.height = 1080.0f;
    }

    // The session and the loop go with the fixture, but the process-wide state does not: without
    // this the next test in the process would find these rows and switches.
    void TearDown() override {
        testsupport::FillPlayerPlaylist({});
        PendingClipProbes().Clear();
        TrackLoads().active_layer_a.store(0);
        RowSwitch() = RowSwitchState{};
    }

    // A media file of the test's own folder, there on this machine.
    std::string FileHere(const std::string& name) const {
        const std::string path = files_.Path().string() + "/" + name;
        testsupport::WriteWholeFile(path, "x");
        return path;
    }

    // The row switches made since the test began.
    uint64_t Loads() const { return RowSwitch().generation; }

    // Dumping to text makes each message pass through the parser too, not just the handler behind
    // it.
    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }

    MainLoopState state_;
    PlayerLoop loop_{state_, nullptr};
    // A reference into loop_, so it has to be declared after it.
    SessionState& session_ = loop_.session;
    const double clock_seconds_ = 7.0;
    // Holds a pointer to clock_seconds_, which therefore comes first. The interface clock reads
    // 7.0; with no window clock given, that one reads 0 and Running() is false.
    FakeSessionClock clock_fake_{&clock_seconds_};
    RAMCache cache_{uint64_t{1} << 30, nullptr};
    testsupport::DeletedTextures textures_;
    testsupport::FakeRowSwitchPeers peers_;
    testsupport::TempDir files_;
};

// The load count runs on through the whole test: 0 after the guest's move, 1 and 2 after the
// pilot's two moves that find another row, and still 2 after everything that must be ignored.
TEST_F(PilotRowsTest, NavigationFollowsOnlyThePilot) {
    const json move{{"type", "navigation"}, {"sender_id", "guest"}, {"path", "/shots/B_Plate.exr"},
                    {"playlist_idx", 4},    {"layer_idx", 2},       {"start_frame", 1001}};
    Apply(move);
    EXPECT_EQ(Loads(), 0u);
    EXPECT_EQ(Playlist().at(1).start_frame, -1);

    // Only the sender differs from the refused message. The pilot's index 4 does not exist in the
    // two local rows: the path picks row 1, and the pair 4 and 1 is remembered.
    json from_pilot = move;
    from_pilot["sender_id"] = "pilot";
    Apply(from_pilot);
    EXPECT_EQ(Loads(), 1u);
    EXPECT_EQ(CurrentRowIndex(), 1);
    EXPECT_EQ(TrackLoads().active_layer_a.load(), 2) << "the pilot's layer is shown on track A";
    EXPECT_EQ(Playlist().at(1).start_frame, 1001);
    EXPECT_EQ(session_.pilot_playlist_index, 4);
    EXPECT_EQ(session_.pilot_local_row, 1);

    // Another machine's folder: the file name finds the row, ignoring case.
    Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", "D:/x/A.MOV"}, {"item_id", "A.mov"}});
    EXPECT_EQ(Loads(), 2u);
    EXPECT_EQ(CurrentRowIndex(), 0);
    // Empties the toasts raised so far, so that the next check sees only the one about the clip
    // that is not here.
    TakeToastTexts();
    Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", "/x/c.mov"}, {"item_id", "c.mov"}});
    EXPECT_EQ(TakeToastTexts(), std::vector<std::string>{"Pilot moved to c.mov, not available here"});

    // The row already on screen is not loaded again.
    SetCurrentRowIndex(1);
    Apply(from_pilot);
    EXPECT_EQ(Loads(), 2u);
    // Back to row 0, because from_pilot names row 1: if either of the next two messages were
    // followed, the row and the load count would both change.
    SetCurrentRowIndex(0);

    // A follower without the sync lock, and a seat that drives, stay put.
    session_.sync_locked = false;
    Apply(from_pilot);
    session_.sync_locked = true;
    // The sync lock is on again by now, so driving is the only reason left for this seat to stay
    // put.
    session_.participants[0].is_driver = true;
    Apply(from_pilot);
    EXPECT_EQ(Loads(), 2u);
    EXPECT_EQ(CurrentRowIndex(), 0);
}

TEST_F(PilotRowsTest, NavigationNumbersOutOfRangeDropTheMessage) {
    // Keeps what the handlers print out of the test's output. GoogleTest allows one stdout capture
    // at a time, so each is ended before another begins.
    testing::internal::CaptureStdout();
    // The first number does not fit 32 bits, the second fits no built-in integer type and the
    // third is a text, so both range and type are covered for each of the two members.
    for (const json& bad : {json(int64_t{1} << 40), json(1.0e30), json("2")}) {
        Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", "/shots/a.mov"}, {"layer_idx", bad}});
        Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", "/shots/a.mov"}, {"playlist_idx", bad}});
    }
    // A start frame out of range renumbers nothing: the row keeps counting from the file.
    Playlist().at(0).start_frame = 5;
    // The row starts at 5 so that the two outcomes differ: a dropped message would leave 5, while
    // -1 shows that the message was taken and only its start frame was not.
    Apply(json{
        {"type", "navigation"}, {"sender_id", "pilot"}, {"path", "/shots/a.mov"}, {"start_frame", int64_t{1} << 40}});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Loads(), 0u);
    EXPECT_EQ(TrackLoads().active_layer_a.load(), 0);
    EXPECT_EQ(Playlist().at(0).start_frame, -1);
}

TEST_F(PilotRowsTest, APlaylistBeyondTheCapIsTakenUpToItAndTheRestListedAsNotTaken) {
    testsupport::TempDir dir;
    const std::string early = dir.Path().string() + "/early.mov";
    const std::string late = dir.Path().string() + "/late.mov";
    testsupport::WriteWholeFile(early, "x");
    testsupport::WriteWholeFile(late, "x");
    // Copies of a clip that is already a row fill the list without adding rows. With
    // kMaxSessionClips at 10000, 9999 copies and the early clip in front reach the cap exactly,
    // and the two at the end are over it.
    std::vector<std::string> paths(kMaxSessionClips - 1, "/shots/a.mov");
    paths.insert(paths.begin(), early);             // taken: it is added
    paths.insert(paths.end(), {late, "/x/b.mov"});  // beyond the cap: listed, never looked for
    testing::internal::CaptureStdout();
    Apply(json{{"type", "playlist_sync"}, {"sender_id", "pilot"}, {"paths", paths}, {"names", {"", "Early"}}});
    const std::string log = testing::internal::GetCapturedStdout();
    while (!session_.pilot_clips_to_probe.empty()) ProbePilotClips(session_, 8);
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{"/shots/a.mov", "/shots/B_Plate.exr", early}));
    // late.mov does exist on this machine, so finding it listed here shows that clips beyond the
    // cap are not looked for.
    EXPECT_EQ(session_.missing_clips, (std::vector<std::string>{"late.mov", "b.mov"}));
    EXPECT_NE(log.find("the first 10000 are taken, the other 2 are listed as not taken"), std::string::npos) << log;
}

TEST_F(PilotRowsTest, PlaylistSyncAddsOnlyCheckedLocalMediaFiles) {
    testsupport::TempDir dir;
    const std::string real = dir.Path().string() + "/new.mov";
    testsupport::WriteWholeFile(real, "x");
    // The name has a media extension but leads to a device that never stops giving bytes, so the
    // extension alone must not let it in.
    std::filesystem::create_symlink("/dev/zero", dir.Path().string() + "/device.mov");
    std::filesystem::create_directory(dir.Path().string() + "/folder.mov");
    testsupport::WriteWholeFile(dir.Path().string() + "/notes.txt", "x");
    // In order: a link to a device, a folder, a file that is not media, a file that is not there,
    // a web address, a relative path, a line break in the name, an empty path, and a way round
    // through a folder that was never made.
    const std::vector<std::string> refused = {dir.Path().string() + "/device.mov",
                                              dir.Path().string() + "/folder.mov",
                                              dir.Path().string() + "/notes.txt",
                                              dir.Path().string() + "/absent.mov",
                                              "http://host/x.mp4",
                                              "relative.mov",
                                              dir.Path().string() + "/bad\nname.mov",
                                              "",
                                              dir.Path().string() + "/sub/../new.mov"};
    std::vector<std::string> paths = {"/elsewhere/a.mov", real};
    paths.insert(paths.end(), refused.begin(), refused.end());
    // Names run parallel to paths: "/elsewhere/a.mov" and the real file have empty ones, and index
    // 2, "Device", belongs to the first refused path. The lambda below reads this object by
    // reference, so later changes to it take effect.
    json sync{{"type", "playlist_sync"}, {"sender_id", "pilot"}, {"paths", paths}, {"names", {"", "", "Device"}}};

    // Files are looked for a few per tick, never all in the tick that took the list.
    const auto apply_and_probe = [&] {
        Apply(sync);
        while (!session_.pilot_clips_to_probe.empty()) {
            const std::size_t before = session_.pilot_clips_to_probe.size();
            ProbePilotClips(session_, 2);
            // A call takes two clips, or the one that is left: 5 waiting become 3, then 1, then 0.
            // The loop ends only because each call shortens the queue.
            EXPECT_EQ(session_.pilot_clips_to_probe.size(), before - std::min<std::size_t>(before, 2));
        }
    };
    apply_and_probe();
    // Local rows are never removed or reordered; the one checked file is added after them.
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{"/shots/a.mov", "/shots/B_Plate.exr", real}));
    // Of the eleven paths, a.mov matches a row by its file name and new.mov is added, which leaves
    // the nine refused ones.
    ASSERT_EQ(session_.missing_clips.size(), refused.size());
    // A clip that came with a name is listed under it, not under its file name.
    EXPECT_NE(std::find(session_.missing_clips.begin(), session_.missing_clips.end(), "Device"),
              session_.missing_clips.end());
    EXPECT_EQ(TakeToastTexts(),
              std::vector<std::string>{"9 clips of the session are not on this machine (see Review Session panel)"});

    // The added row now matches the file name of "sub/../new.mov" too: a changed count is told again.
    apply_and_probe();
    EXPECT_EQ(TakeToastTexts(),
              std::vector<std::string>{"8 clips of the session are not on this machine (see Review Session panel)"});
    apply_and_probe();  // same count: no further toast
    EXPECT_TRUE(TakeToastTexts().empty());
    EXPECT_EQ(Playlist().size(), 3u) << "a clip that is a row already is not added again";

    sync["sender_id"] = "guest";
    sync["paths"] = {dir.Path().string() + "/other.mov"};
    // The file is really there, so the sender is the only reason for it not to be added.
    testsupport::WriteWholeFile(dir.Path().string() + "/other.mov", "x");
    apply_and_probe();
    EXPECT_EQ(Playlist().size(), 3u) << "only the pilot's list adds rows";
}

TEST_F(PilotRowsTest, DrawingsFromThePilotLandOnTheMappedRow) {
    FrameAnnotations& before = Playlist().at(1).annotations[12];
    // An undo step from before the sync, which must be gone once the pilot's strokes have replaced
    // the frame's drawing.
    before.undo.push_back({});
    // Index 7 lies beyond the two local rows, so the drawing can reach row 1 only through this
    // remembered pair.
    session_.pilot_playlist_index = 7;
    session_.pilot_local_row = 1;
    Apply(json{{"type", "annotation_sync"},
               {"sender_id", "pilot"},
               {"playlist_idx", 7},
               {"frame", 12},
               {"strokes", {StrokeJson(0.25f), StrokeJson(0.75f)}}});
    const FrameAnnotations& entry = Playlist().at(1).annotations.at(12);
    ASSERT_EQ(entry.strokes.size(), 2u);
    EXPECT_FLOAT_EQ(entry.strokes[1].points[0].x, 0.75f);
    EXPECT_TRUE(entry.undo.empty());
    EXPECT_EQ(TakeChangedRows(), std::vector<uint64_t>{1}) << "kept like this seat's own drawings";

    // A guest, a row beyond the list, a negative frame, too many strokes and
    // a malformed stroke change nothing.
    testing::internal::CaptureStdout();
    Apply(json{{"type", "annotation_sync"},
               {"sender_id", "guest"},
               {"playlist_idx", 0},
               {"frame", 1},
               {"strokes", {StrokeJson(0)}}});
    Apply(json{{"type", "annotation_sync"},
               {"sender_id", "pilot"},
               {"playlist_idx", 9},
               {"frame", 1},
               {"strokes", {StrokeJson(0)}}});
    Apply(json{{"type", "annotation_sync"},
               {"sender_id", "pilot"},
               {"playlist_idx", 0},
               {"frame", -3},
               {"strokes", {StrokeJson(0)}}});
    Apply(json{{"type", "annotation_sync"},
               {"sender_id", "pilot"},
               {"playlist_idx", 0},
               {"frame", 1},
               {"strokes", json::array({json::object({{"points", "many"}})})}});
    json flood = json::array();
    for (int i = 0; i < 10001; ++i) flood.push_back(json::object());
    Apply(json{
        {"type", "annotation_sync"}, {"sender_id", "pilot"}, {"playlist_idx", 0}, {"frame", 1}, {"strokes", flood}});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Playlist().at(0).annotations.empty());
    EXPECT_TRUE(TakeChangedRows().empty());
}

// A seat without the pilot's clip takes it from the pilot's list a few rows a
// frame, while the shot's drawings arrive at once: they wait for the row.
TEST_F(PilotRowsTest, DrawingsOfAShotWhoseRowIsStillComingWaitForIt) {
    const std::string shot = FileHere("shot.mov");
    const std::string other = FileHere("other.mov");
    // The default index 5 is the one take_the_list gives to the shot, which ties these drawings to
    // the waiting move.
    const auto drawing = [](int frame, float x, int index = 5) {
        return json{{"type", "annotation_sync"},
                    {"sender_id", "pilot"},
                    {"playlist_idx", index},
                    {"frame", frame},
                    {"strokes", {StrokeJson(x)}}};
    };
    // The list comes before the move, and nothing is probed in between, so the shot has no row yet
    // and the move is kept. A failed ASSERT here leaves only the lambda, not the test.
    const auto take_the_list = [&](const std::vector<std::string>& paths) {
        Apply(json{{"type", "playlist_sync"}, {"sender_id", "pilot"}, {"paths", paths}});
        Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", shot}, {"playlist_idx", 5}});
        ASSERT_FALSE(session_.pilot_navigation_waiting.is_null());
    };
    // One tick's steps after its messages: a clip looked for, the waiting move, the waiting drawings.
    const auto tick = [&] {
        // The order lets everything happen within one tick: the probe adds the row, the retried
        // move finds it, and then the drawings have somewhere to land.
        ProbePilotClips(session_, 1);
        static_cast<void>(RetryWaitingNavigation(session_));
        LandWaitingStrokes(session_);
    };

    // With one clip probed per tick, the other clip in front makes the shot's row arrive in the
    // second tick.
    take_the_list({other, shot});
    Apply(drawing(3, 0.1f));
    Apply(drawing(3, 0.3f));  // the frame's newer drawing replaces the one waiting
    Apply(drawing(4, 0.4f));
    // Looking around meanwhile, the seat hears of the pilot's next shot: its drawings are not the waiting shot's.
    session_.sync_locked = false;
    Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", other}, {"playlist_idx", 6}});
    Apply(drawing(9, 0.9f, 6));
    session_.sync_locked = true;
    tick();  // the other clip's row lands first: the shot's drawings keep waiting
    EXPECT_TRUE(Playlist().at(2).annotations.empty());
    // Four drawings came in, but two frames wait: the second one for frame 3 replaced the first,
    // and frame 9 belongs to the other clip.
    EXPECT_EQ(session_.strokes_waiting.frames.size(), 2u);
    tick();
    ASSERT_EQ(RowPaths(), (std::vector<std::string>{"/shots/a.mov", "/shots/B_Plate.exr", other, shot}));
    const DrawingsMap& landed = Playlist().at(3).annotations;
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_FLOAT_EQ(landed.at(3).strokes.at(0).points[0].x, 0.3f);
    EXPECT_FLOAT_EQ(landed.at(4).strokes.at(0).points[0].x, 0.4f);
    EXPECT_TRUE(session_.strokes_waiting.frames.empty());
    for (uint64_t row : {0u, 1u, 2u}) EXPECT_TRUE(Playlist().at(row).annotations.empty()) << row;
}

// What waits for a row that will not come is dropped: the pilot's list no
// longer names the clip, it is not on this machine, or the session ends.
TEST_F(PilotRowsTest, DrawingsWaitingForARowThatWillNotComeAreDropped) {
    const std::string shot = FileHere("shot.mov");
    const std::string gone = FileHere("gone.mov");
    // Index 0 is also the number of an existing local row. A drawing placed by the bare index
    // would land on a.mov, which the check at the end of the test would catch.
    const json drawing{{"type", "annotation_sync"},
                       {"sender_id", "pilot"},
                       {"playlist_idx", 0},
                       {"frame", 1},
                       {"strokes", {StrokeJson(0.5f)}}};
    const auto wait_for = [&](const std::string& path) {
        Apply(json{{"type", "playlist_sync"}, {"sender_id", "pilot"}, {"paths", {path}}});
        Apply(json{{"type", "navigation"}, {"sender_id", "pilot"}, {"path", path}, {"playlist_idx", 0}});
        Apply(drawing);
        ASSERT_EQ(session_.strokes_waiting.frames.size(), 1u);
    };

    wait_for(shot);
    // The new list alone drops the drawings; no probe or landing step runs before the check.
    Apply(json{{"type", "playlist_sync"}, {"sender_id", "pilot"}, {"paths", {"/elsewhere/c.mov"}}});
    EXPECT_TRUE(session_.strokes_waiting.frames.empty()) << "the pilot's list no longer names the clip";

    // The clip goes before it is looked for: once nothing is left to look for, its drawings go.
    wait_for(gone);
    // The list was taken while the file was there, so only the probe finds out that it is gone.
    // The landing step then drops the drawings, and no row was added.
    std::filesystem::remove(gone);
    ProbePilotClips(session_, 8);
    LandWaitingStrokes(session_);
    EXPECT_TRUE(session_.strokes_waiting.frames.empty());
    EXPECT_EQ(Playlist().size(), 2u);

    // The clip is on this machine but has not been probed yet, so its drawings are still waiting
    // when the session is left.
    wait_for(shot);
    LeaveSyncSession(session_);
    EXPECT_TRUE(session_.strokes_waiting.frames.empty());
    for (uint64_t row = 0; row < Playlist().size(); ++row) EXPECT_TRUE(Playlist().at(row).annotations.empty());
}

TEST(PilotRowHelpers, MappingMergingAndMatching) {
    // The arguments are the pilot's index, the remembered pilot index, its local row and the row
    // count. Index 3 maps to the remembered row 1; when that row is 9 of 5 the index itself is
    // used; 5 is past the last row and gives -1.
    EXPECT_EQ(MapDriverRow(-1, 3, 1, 5), -1);
    EXPECT_EQ(MapDriverRow(3, 3, 1, 5), 1);
    EXPECT_EQ(MapDriverRow(3, 3, 9, 5), 3);  // the remembered row is gone
    EXPECT_EQ(MapDriverRow(5, 3, 1, 5), -1);

    std::vector<::Stroke> existing(2);
    existing[1].text = "being drawn";
    // One stroke arrives over two existing ones. The second existing stroke is kept behind it with
    // the flags true and false, but not when both are true.
    const std::vector<::Stroke> kept = MergeReceivedStrokes(std::vector<::Stroke>(1), existing, true, false);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].text, "being drawn");
    EXPECT_EQ(MergeReceivedStrokes(std::vector<::Stroke>(1), existing, true, true).size(), 1u);

    // Both rows have the file name x.mov, so the result 1 shows that the full path goes before the
    // first match by name, which would be 0.
    EXPECT_EQ(FindMatchingPathIndex({"/a/x.mov", "/b/x.mov"}, "/b/x.mov", "x.mov"), 1);
    EXPECT_EQ(FindMatchingPathIndex({"/a/x.mov"}, "", ""), -1);
    EXPECT_TRUE(HasMediaExtension("/a/B.MOV"));
    // Only the last extension counts, and, as the line above shows, its case does not.
    EXPECT_FALSE(HasMediaExtension("/a/b.mov.txt"));
}

}  // namespace
