/*
 * Drives LoadPlaylistItem and ApplyClipProbeResults through row changes, with threads, file reads,
 * GPU and clock replaced by recording fakes. A load fills the switch state, the incoming media and
 * the film threads' targets, and asks for a probe when files or attributes are still unknown. The
 * probe's answer returns through ClipProbeResultQueue and is matched to its switch before it may
 * replace track A's frames. Much of this state is process-wide, so the fixture resets it before
 * each test. The RowSwitchTracksTest cases call the track helpers directly, without the fixture,
 * and the file checks among them read the real disk.
 */
#include "app/clip_switch/row_switch.h"

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/playback/displayed_frames.h"
#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/media_switch.h"
#include "app/playback/playback_clock_step.h"
#include "app/clip_switch/row_switch_peers.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "tests/app/clip_switch/fake_row_switch_peers.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/displayed_frames_state.h"
#include "playback/track_b/track_b_queries.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/picture_attributes_probe.h"
#include "model/frame_data.h"
#include "model/playlist_item.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/clip_probe_results.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "playlist/row_load_track_b.h"
#include "settings/playback_history_store.h"
#include "session/sync_client.h"
#include "settings/preference_store.h"
#include "viewer/frame_textures.h"
#include "tests/support/temp_dir.h"

namespace {

// With in_frame at -1 the row has no in frame, and it starts at 0 unless a remembered position or
// reverse play decides otherwise.
PlaylistItem Row(const std::string& path, bool movie, int32_t duration = 100, int32_t in_frame = -1) {
    PlaylistItem row;
    row.path = path;
    row.is_video = movie;
    row.single_frame = false;
    row.duration = duration;
    row.in_frame = in_frame;
    return row;
}

// A player whose threads, GPU and clock are fakes; the rest is the real one.
class RowSwitchTest : public ::testing::Test {
protected:
    // Resets the process-wide state a load reads or writes, since an earlier test may have left
    // rows, cached lists, remembered positions or track B's clip behind. APPDATA points into the
    // temporary folder, which keeps the user's own settings out of the test.
    RowSwitchTest() : env_("APPDATA", temp_.Path().string()) {
        Playlist().clear();
        SetCurrentRowIndex(-1);
        RowSwitch() = RowSwitchState{};
        PlaybackLoopSettings() = {};
        TrackBSetupsByClip().Clear();
        PendingClipProbes().Clear();
        CachedSequenceLists().Clear();
        SharedPlaybackHistory().Replace({});
        Preferences().resume_playback_by_default = true;
        TrackMovies().SetMovie(1, false, "");
        TrackClipFiles(1).Assign({});
        TrackLoads().metadata_loaded_b.store(true);
        SequenceLogic::ClipProbeResult drained;
        // A result left in the queue would be applied by this test's first ApplyClipProbeResults.
        while (ClipProbeResultQueue().try_dequeue(drained)) {}
        for (const int track : {0, 1}) FilmThreads().Track(track).seek_requested.store(false);
        // Marks rather than real positions: an accepted load sets both to -1, so a 5 that is still
        // there shows the load was refused.
        state_.shown_frame_a = 5;
        state_.shown_frame_b = 6;
    }
    // The sync client and track B's movie live in process-wide state and would outlast the
    // fixture, leaving the next test in a session or with a B.
    ~RowSwitchTest() override {
        CurrentSessionLinks().client.reset();
        TrackMovies().SetMovie(1, false, "");
    }

    void Load(int32_t row, bool force = false) { LoadPlaylistItem(context_, row, force); }

    void Deliver(SequenceLogic::ClipProbeResult result) { ClipProbeResultQueue().enqueue(std::move(result)); }

    // Connected to a session in which this seat neither hosts nor drives.
    void JoinAsGuest() {
        session_.session_active = true;
        session_.local.sender_id = "guest";
        CurrentSessionLinks().client = std::make_unique<SyncClient>(1);
        CurrentSessionLinks().client->SetConnected(true);
    }

    // "" takes B's movie off.
    void PutMovieOnTrackB(const std::string& path) { TrackMovies().SetMovie(1, !path.empty(), path); }

    // The order of declaration matters. env_ needs the path of temp_, and context_ is built from
    // the members above it, whose changes the tests then read directly.
    testsupport::TempDir temp_;
    testsupport::ScopedEnv env_;
    MainLoopState state_;
    MediaSwitchState media_;
    DisplayedFramesState shown_;
    PlaybackClockStepState clock_;
    SessionState session_;
    RAMCache cache_{uint64_t{1} << 30, nullptr};
    testsupport::DeletedTextures textures_;
    testsupport::FakeRowSwitchPeers peers_;
    RowLoadContext context_{state_, media_, shown_, clock_.shot_wait, session_, cache_, textures_, peers_};
    std::vector<ClipProbeJob>& probes_ = peers_.probes;
};

TEST_F(RowSwitchTest, MovieRowBecomesTheSwitchOfTheNextTicks) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true, 100, 12));
    // Neither 0 nor the row's in frame, so the 12 expected below cannot be a leftover or a
    // default.
    state_.current_frame = 40;
    Load(0);
    EXPECT_EQ(CurrentRowIndex(), 0);
    EXPECT_EQ(state_.switch_state, 2);
    EXPECT_TRUE(state_.playlist_transitioning);
    EXPECT_FALSE(state_.switch_probe) << "a known movie needs no probe";
    EXPECT_TRUE(probes_.empty());
    EXPECT_TRUE(media_.incoming.movie);
    EXPECT_EQ(media_.incoming.movie_path, "/clips/a.mov");
    EXPECT_EQ(state_.current_frame, 12) << "the in frame";
    EXPECT_EQ(state_.shown_frame_a, -1);
    EXPECT_EQ(state_.shown_frame_b, -1);
    // Both tracks are aimed at the start frame, but a seek is requested only on a track that holds
    // a movie.
    EXPECT_EQ(FilmThreads().Track(0).dynamic_target.load(), 12);
    EXPECT_EQ(FilmThreads().Track(1).dynamic_target.load(), 12);
    EXPECT_TRUE(FilmThreads().Track(0).seek_requested.load());
    EXPECT_FALSE(FilmThreads().Track(1).seek_requested.load()) << "B holds no movie";
    // The latch stays down until the first frame of the awaited path is there, so the path must
    // name the new clip.
    EXPECT_FALSE(TrackLoads().metadata_loaded_a.load());
    EXPECT_EQ(TrackLoads().AwaitedFirstFramePath(), "/clips/a.mov");
    EXPECT_TRUE(RowSwitch().hold.counting);
}

TEST_F(RowSwitchTest, ANewClipStartsWithoutTheLastClipsTimelineThumbnails) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true, 100));
    // Texture 77 stands at frame 10; after the load a lookup there has to give 0, which means no
    // texture.
    StoreTimelineTexture(ShownTimelineThumbnails(), 10, 77);
    Load(0);
    std::lock_guard lock(ShownTimelineThumbnails().mutex);
    EXPECT_EQ(ShownTimelineThumbnails().textures.AtFrame(10, 0), 0u);
}

TEST_F(RowSwitchTest, CachedFirstFrameRaisesTheLatchAtOnce) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true));
    FrameDataPtr picture = MakeFrameData();
    // The id has to equal the clip's path and start frame, here 0, because the load looks for
    // exactly that frame in the cache.
    picture->id = FrameID("/clips/a.mov", 0, 0);
    picture->state = kFrameStateReady;
    picture->width = 2;
    picture->height = 2;
    // 2 x 2 pixels at 4 bytes each make the 16 bytes allocated below.
    picture->byte_size = 16;
    picture->pixels = std::make_shared<std::vector<uint8_t>>(16);
    cache_.Put(FrameID("/clips/a.mov", 0, 0), picture);
    Load(0);
    EXPECT_TRUE(TrackLoads().metadata_loaded_a.load());
    EXPECT_EQ(TrackLoads().AwaitedFirstFramePath(), "");
}

TEST_F(RowSwitchTest, SessionGuestWithoutDriverRoleIsRefusedUnlessForced) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true));
    Playlist().AppendRowAsIs(Row("/clips/b.mov", true));
    JoinAsGuest();
    // The same row is asked for twice, so only the force flag can explain the different outcome.
    Load(1);
    EXPECT_EQ(CurrentRowIndex(), -1);
    EXPECT_EQ(state_.switch_state, 0);
    EXPECT_EQ(state_.shown_frame_a, 5) << "a refused switch changes nothing";
    Load(1, true);
    EXPECT_EQ(CurrentRowIndex(), 1);
}

TEST_F(RowSwitchTest, RowsOutOfRangeOrWithoutPathAreIgnored) {
    Playlist().AppendRowAsIs(Row("", true));
    // With one row in the playlist, -1 and 1 are out of range, while 0 is in range but has an
    // empty path.
    for (const int32_t row : {-1, 0, 1}) Load(row);
    EXPECT_EQ(CurrentRowIndex(), -1);
    EXPECT_EQ(state_.shown_frame_a, 5);
}

TEST_F(RowSwitchTest, PinnedTrackBSurvivesAndIsChecked) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true));
    ShownTrackBTextures().layers[0][3] = 0;  // no GL name: nothing to hand back
    ReadyFramesOfB().Note(7);
    state_.track_b_pinned = true;
    state_.ab_compare_on = true;
    PutMovieOnTrackB("/clips/pinned_b.mov");
    // Plain numbers serve as texture names, since the fake only records what it is asked to
    // delete.
    shown_.track_a.texture = 3;
    shown_.track_b.texture = 4;
    shown_.has_picture_b = true;
    Load(0);
    EXPECT_TRUE(media_.keep_track_b);
    EXPECT_TRUE(RowSwitch().hold.held) << "A's texture still holds the last picture";
    EXPECT_TRUE(RowSwitch().hold.held_track_b_drawn);
    EXPECT_TRUE(textures_.deleted.empty());
    EXPECT_EQ(shown_.track_b.texture, 4u);
    EXPECT_TRUE(ReadyFramesOfB().Has(7)) << "a pinned B keeps its ready frames";
    EXPECT_TRUE(TrackLoads().metadata_loaded_b.load());
    EXPECT_EQ(peers_.pin_checks, std::vector<std::string>{"/clips/pinned_b.mov"});

    state_.track_b_pinned = false;
    // The first load left this at -1. Setting it again puts a picture back on screen for the
    // second load, which now runs without the pin.
    state_.shown_frame_a = 5;
    Load(0);
    EXPECT_FALSE(media_.keep_track_b);
    EXPECT_FALSE(RowSwitch().hold.held_track_b_drawn) << "B goes with the clip, so the held copy leaves it out";
    // Only B's texture 4 is handed back. A's texture 3 stays, because it holds the picture shown
    // until the new clip arrives.
    EXPECT_EQ(textures_.deleted, std::vector<uint32_t>{4});
    EXPECT_EQ(shown_.track_b.texture, 0u);
    EXPECT_FALSE(shown_.has_picture_b);
    EXPECT_EQ(ReadyFramesOfB().Count(), 0u);
    EXPECT_TRUE(ShownTrackBTextures().layers.empty()) << "B's uploaded frames go with its clip";
    EXPECT_FALSE(TrackLoads().metadata_loaded_b.load());
    // Still the one check from the first load: a B that is not pinned is not checked.
    EXPECT_EQ(peers_.pin_checks.size(), 1u);
}

TEST_F(RowSwitchTest, EachClipGetsItsOwnABSetupBack) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true));
    Playlist().AppendRowAsIs(Row("/clips/b.mov", true));
    Load(0);
    // B is put on while row 0 is current, so leaving that row for row 1 files this setup under
    // a.mov.
    PutMovieOnTrackB("/clips/compare.mov");
    state_.ab_compare_on = true;
    state_.ab_view = 2;
    Load(1);
    // b.mov has no setup of its own yet, so there is nothing to restore.
    EXPECT_FALSE(RowSwitch().restore_own_ab);
    // B and the compare are switched off by hand, so the setup found after the next load can come
    // only from the record kept for a.mov.
    PutMovieOnTrackB("");
    state_.ab_compare_on = false;
    Load(0);
    EXPECT_TRUE(RowSwitch().restore_own_ab);
    EXPECT_EQ(RowSwitch().own_ab.path, "/clips/compare.mov");
    EXPECT_EQ(RowSwitch().own_ab.view, 2);
}

TEST_F(RowSwitchTest, PositionOfTheLeftRowIsRememberedAndResumed) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true));
    Playlist().AppendRowAsIs(Row("/clips/b.mov", true));
    // Noted before any row is current, so the start at 30 can come only from this entry.
    SharedPlaybackHistory().Remember("/clips/b.mov", 30, 100, 1);
    Load(1);
    EXPECT_EQ(state_.current_frame, 30);
    // Of 100 frames numbered 0 to 99, the last five are 95 to 99. Frame 97 is among them, and the
    // clip starts over.
    SharedPlaybackHistory().Remember("/clips/a.mov", 97, 100, 1);
    Load(0);
    EXPECT_EQ(state_.current_frame, 0) << "the last five frames are not resumed";
}

TEST_F(RowSwitchTest, ReverseStartsAtTheLastFrame) {
    Playlist().AppendRowAsIs(Row("/clips/a.mov", true, 48));
    state_.reverse = true;
    // Switched off so that no remembered position competes with the reverse start at 48 - 1 = 47.
    Preferences().resume_playback_by_default = false;
    Load(0);
    EXPECT_EQ(state_.current_frame, 47);
}

// Answers a job as the probe would: the id and tag are copied, because they tie the result to its
// switch and row, and attributes count as read only if the job asked for them. The resolutions 72
// and 144 give a ratio of 2 that can be recognised later.
SequenceLogic::ClipProbeResult ProbeResultOf(const ClipProbeJob& job, std::vector<std::string> files) {
    SequenceLogic::ClipProbeResult result;
    result.request_id = job.request_id;
    result.request_tag = job.request_tag;
    result.path = job.path;
    result.is_movie = job.is_movie;
    result.files_listed = true;
    result.files = std::move(files);
    result.attributes_read = job.read_attributes;
    result.pixel_aspect = 1.0f;
    result.x_resolution = 72.0f;
    result.y_resolution = 144.0f;
    return result;
}

TEST_F(RowSwitchTest, OnlyTheProbeOfTheCurrentSwitchReplacesTrackAFrames) {
    PlaylistItem first = Row("/seq/a.0001.exr", false);
    PlaylistItem second = Row("/seq/b.0001.exr", false);
    second.has_saved_settings = true;
    Playlist().AppendRowAsIs(first);
    Playlist().AppendRowAsIs(second);
    // Two loads in a row leave two probes out, and only the second belongs to the current switch.
    Load(0);
    Load(1);
    ASSERT_EQ(probes_.size(), 2u);
    EXPECT_TRUE(probes_[0].list_files);
    EXPECT_TRUE(probes_[0].read_attributes);
    EXPECT_FALSE(probes_[1].read_attributes) << "the row keeps its own view";
    EXPECT_TRUE(state_.switch_probe);
    ASSERT_TRUE(media_.incoming.frame_files);
    // Until the folder listing arrives, the incoming clip consists of the one file the row names.
    EXPECT_EQ(*media_.incoming.frame_files, std::vector<std::string>{"/seq/b.0001.exr"});

    // The late answer for row 0 is not wasted: its file list goes into the cache, while the
    // incoming clip and the pending probe of row 1 stay as they are.
    Deliver(ProbeResultOf(probes_[0], {"/seq/a.0001.exr", "/seq/a.0002.exr"}));
    ApplyClipProbeResults(context_);
    ASSERT_EQ(peers_.waits.size(), 1u) << "paused, the switch's probe gets 20 ms from the switch";
    // The clock stands at 10.0 when the switch is made, so the limit is 10.0 + 0.02.
    EXPECT_DOUBLE_EQ(peers_.waits[0], 10.02);
    EXPECT_TRUE(state_.switch_probe) << "an older switch's result";
    EXPECT_EQ(media_.incoming.frame_files->size(), 1u);
    EXPECT_TRUE(CachedSequenceLists().Contains("/seq/a.0001.exr"));

    // 0.25 s after the switch, well past the 20 ms limit.
    peers_.now = 10.25;
    Deliver(ProbeResultOf(probes_[1], {"/seq/b.0001.exr", "/seq/b.0002.exr", "/seq/b.0003.exr"}));
    ApplyClipProbeResults(context_);
    EXPECT_EQ(peers_.waits.size(), 1u) << "past the 20 ms nothing waits";
    EXPECT_FALSE(state_.switch_probe);
    EXPECT_EQ(media_.incoming.frame_files->size(), 3u);
    // This job read no attributes, so there is no measured pixel aspect to use.
    EXPECT_FALSE(RowSwitch().probe_measured);

    // Empties the record of jobs, so that a probe started by the next load would show.
    probes_.clear();
    Load(1);
    EXPECT_TRUE(probes_.empty()) << "the cached list and the saved view leave nothing to probe";
    EXPECT_FALSE(state_.switch_probe);
    EXPECT_EQ(media_.incoming.frame_files->size(), 3u);
}

TEST_F(RowSwitchTest, MeasuredProbeSetsPixelAspectAndPendingRowGetsItsFacts) {
    // A filler row that moves the tested one to index 1, so a row number left at 0 would be
    // noticed.
    Playlist().AppendRowAsIs(Row("/clips/x.mov", true));
    Playlist().AppendRowAsIs(Row("/seq/a.0001.exr", false));
    // Added before the load, which then marks the waiting entry as in flight and puts the row into
    // the request's tag. That is how the result finds its way back to row 1.
    PendingClipProbes().Add("/seq/a.0001.exr");
    Load(1);
    ASSERT_EQ(probes_.size(), 1u);
    EXPECT_TRUE(PendingClipProbes().IsInFlight("/seq/a.0001.exr"));
    EXPECT_TRUE(ProbeTagPending(probes_[0].request_tag));
    EXPECT_EQ(ProbeTagRow(probes_[0].request_tag), 1);

    Deliver(ProbeResultOf(probes_[0], {"/seq/a.0001.exr", "/seq/a.0002.exr"}));
    ApplyClipProbeResults(context_);
    EXPECT_EQ(peers_.facts_rows, std::vector<int32_t>{1});
    EXPECT_EQ(peers_.last_facts.frame_count, 2);
    EXPECT_EQ(peers_.last_facts.first_file, "/seq/a.0001.exr");
    EXPECT_FALSE(PendingClipProbes().Contains("/seq/a.0001.exr"));
    EXPECT_TRUE(RowSwitch().probe_measured);
    // Pixel aspect 1.0 times 144 / 72 gives 2.0.
    EXPECT_FLOAT_EQ(RowSwitch().probe_pixel_aspect, 2.0f);
}

TEST(RowSwitchTracksTest, ForgettingTrackBFramesEmptiesReadyFramesAndStrips) {
    ASSERT_TRUE(
        StoreThumbnailStrip(SharedThumbnailStripStore(), "/clips/b.mov", 0, 4, std::vector<float>(4 * 8, 0.5f), 2));
    // Makes sure there is something to forget; otherwise the zero at the end would prove nothing.
    ASSERT_GT(ThumbnailStripBytes(), 0u);
    ReadyFramesOfB().Note(4);
    ForgetTrackBFrames(true);
    EXPECT_FALSE(ReadyFramesOfB().Has(4));
    EXPECT_EQ(ThumbnailStripBytes(), 0u);
}

TEST(RowSwitchTracksTest, TrackBSourcePathFollowsWhatBHolds) {
    // The path is a movie's own, otherwise the first file of the sequence, and empty when B holds
    // neither.
    TrackMovies().SetMovie(1, true, "/clips/b.mov");
    EXPECT_EQ(TrackBSourcePath(), "/clips/b.mov");
    TrackMovies().SetMovie(1, false, "");
    TrackClipFiles(1).Assign({"/seq/b.0001.exr", "/seq/b.0002.exr"});
    EXPECT_EQ(TrackBSourcePath(), "/seq/b.0001.exr");
    TrackClipFiles(1).Assign({});
    EXPECT_EQ(TrackBSourcePath(), "");
}

TEST(RowSwitchTracksTest, PinnedFilePresence) {
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "b.mov";
    testsupport::WriteWholeFile(file, "x");
    const std::filesystem::path link = dir.Path() / "dangling";
    // The link's target never exists, yet the link counts as present below: the check looks at the
    // entry itself and does not follow it.
    std::filesystem::create_symlink(dir.Path() / "gone.mov", link);
    EXPECT_TRUE(PinnedFileIsPresent(file.string()));
    EXPECT_TRUE(PinnedFileIsPresent(dir.Path().string()));
    EXPECT_TRUE(PinnedFileIsPresent(link.string()));
    EXPECT_FALSE(PinnedFileIsPresent((dir.Path() / "gone.mov").string()));
    EXPECT_FALSE(PinnedFileIsPresent((file / "below").string())) << "a file is no folder";
    EXPECT_FALSE(PinnedFileIsPresent(""));
}

TEST(RowSwitchTracksTest, PinCheckResultIsTakenOnce) {
    testsupport::TempDir dir;
    const std::string gone = (dir.Path() / "gone.mov").string();
    StartPinCheckB(gone);
    PinCheckResult result;
    // The result arrives later, so it is polled for, up to 2000 times with 1 ms between tries. The
    // call that returns true also takes the report, which is why the last check finds none.
    for (int i = 0; i < 2000 && !TakeTrackBMissingReport(result); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.path, gone);
    EXPECT_FALSE(result.exists);
    EXPECT_FALSE(TakeTrackBMissingReport(result));
}

}  // namespace

// Runs a probe whose finding may contradict the file's name. The row opens again only when it is
// still current and track A shows the other kind.
TEST_F(RowSwitchTest, TheShownRowProbedAsTheOtherKindOpensAgain) {
    struct Case {
        const char* what;
        bool row_is_movie;
        std::optional<bool> found;  // what the probe finds
        bool shown_is_movie;        // how track A opened it
        int32_t current;            // the row on screen when the probe lands
        bool reopens;
    };
    const Case cases[] = {
        {"a picture named like a movie", true, false, true, 0, true},
        {"a movie named like a picture", false, true, false, 0, true},
        {"the probe agrees with the name", true, std::nullopt, true, 0, false},
        {"another row is on screen now", true, false, true, 1, false},
        {"track A already shows the found kind", true, false, false, 0, false},
    };
    for (const Case& c : cases) {
        // The fixture resets only once per test, so each case clears the rows, waiting probes and
        // recorded jobs itself.
        Playlist().clear();
        PendingClipProbes().Clear();
        probes_.clear();
        const std::string path = c.row_is_movie ? "/clips/still.mov" : "/clips/film.png";
        Playlist().AppendRowAsIs(Row(path, c.row_is_movie));
        Playlist().AppendRowAsIs(Row("/clips/other.mov", true));
        PendingClipProbes().Add(path);
        Load(0, true);
        ASSERT_FALSE(probes_.empty()) << c.what;
        // Puts track A into the state the finished switch would have left: a movie path or a file
        // list, not both. Nothing in this test carries out the switch itself.
        TrackMovies().SetMovie(0, c.shown_is_movie, c.shown_is_movie ? path : "");
        TrackClipFiles(0).Assign(c.shown_is_movie ? std::vector<std::string>{} : std::vector<std::string>{path});
        SetCurrentRowIndex(c.current);
        // The fake peer writes this kind into the row when it is given the facts, and the decision
        // to reopen rests on it.
        peers_.kind_found = c.found;
        // The counter goes up by one for each switch, so the difference tells whether the row was
        // opened again.
        const uint64_t switches = RowSwitch().generation;
        Deliver(ProbeResultOf(probes_.back(), {path}));
        ApplyClipProbeResults(context_);
        EXPECT_EQ(RowSwitch().generation - switches, c.reopens ? 1u : 0u) << c.what;
        EXPECT_EQ(CurrentRowIndex(), c.current) << c.what;
        if (c.reopens) {
            // Reading found is valid here because each case that reopens has a value in it.
            EXPECT_EQ(media_.incoming.movie, *c.found) << c.what << ": opened as the found kind";
        }
    }
    // The fixture clears only track B's movie, so track A's has to be removed here.
    TrackMovies().SetMovie(0, false, "");
}
