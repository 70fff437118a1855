// Finding or adding the row of a media path, the Flash rule, background clip
// probes, restored frame-rate choices and switching to another version, all
// on the process's playlist with hooks standing in for the floors above.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/row_walks_hold.h"
#include "media/readers/picture_attributes_probe.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/add_media_rows_restore.h"
#include "playlist/add_media_rows_versions.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "playlist/shot_groups.h"
#include "settings/last_session_restore.h"
#include "settings/recent_lists.h"
#include "tests/support/temp_dir.h"

namespace {

// One call of the background probe starter. The fixture only records it, so no probe runs and no
// result ever lands by itself; a test plays the landing by erasing the pending entry.
struct SentProbe {
    int32_t row;
    ClipProbeJob job;
};

// Every test here works on the process-wide playlist and the lists beside it, so what one test
// leaves behind would change the next. The fixture therefore resets that state both before and
// after each test and swaps the outside floors for recording hooks.
class MediaRowsOnPlaylist : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared();
        // Keeps the autosave file inside the temporary folder of this test.
        Playlist().autosave_path = (dir_ / "autosave.qjl").string();
        Playlist().autosave_thread_on = 1;  // AutoSave only counts a change
        SetPlaylistNoticeHook([this](const std::string& text) { notices_.push_back(text); });
        SetBackgroundProbeStarter([this](int32_t row, const ClipProbeJob& job) { probes_.push_back({row, job}); });
    }

    // The hooks capture this fixture or locals of a test body, so they must be replaced before
    // those are destroyed; a later call through an old one would touch dead objects.
    void TearDown() override {
        ResetShared();
        SetPlaylistNoticeHook({});
        SetBackgroundProbeStarter({});
        SetFlashRowRenderHooks({});
        SetPlaylistSwfRenderHook({});
        Playlist().autosave_path.clear();
    }

    // Clears the rows together with everything keyed by their paths. The tests reuse names such as
    // /shots/a.mov, so a pending probe or a restored rate left over from one test would apply to
    // the next test's row of that name.
    static void ResetShared() {
        Playlist().clear();
        PendingClipProbes().Clear();
        DeferredProbeList().clear();
        RestoredFrameRates().clear();
        SetCurrentRowIndex(-1);
        // Lifts the hold that the first-picture test sets; while it is on, RunQueuedRowPaths sends
        // nothing.
        HoldRowWalks(false, false);
    }

    // A ready row that needs no disk.
    static int32_t PlaceRow(const std::string& path, bool is_video = true, const std::string& source_swf = {}) {
        // Goes round FindOrAddMediaRow, so the row gets no pending probe entry. A test that wants
        // a probe adds the entry itself.
        PlaylistItem row;
        row.path = path;
        row.is_video = is_video;
        row.source_swf = source_swf;
        Playlist().AppendRowAsIs(row);
        // The row was appended last, so its index is the new size minus one.
        return static_cast<int32_t>(Playlist().size() - 1);
    }

    // A Flash render that would make ten numbered pictures.
    static void InstallFlashRenderer() {
        // Answers through the reference parameters and returns true for success. It leaves the
        // last string alone and writes no pictures.
        SetPlaylistSwfRenderHook(
            [](const std::string&, std::string& first, int32_t& count, double& rate, std::string&) {
                first = "/renders/intro.0001.png";
                count = 10;
                rate = 24.0;
                return true;
            });
    }

    // Must stay above appdata_: members are built in the order they are declared, and appdata_
    // takes its value from this folder.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
    std::vector<std::string> notices_;
    std::vector<SentProbe> probes_;
};

// Row 1 answers to two names, its own path and the Flash file it was rendered from. The comparison
// is on the text alone, so a change of case or of slashes makes it another path.
TEST_F(MediaRowsOnPlaylist, IndexOfMediaPathMatchesExactPathOrFlashSource) {
    PlaceRow("/shots/a.mov");
    PlaceRow("/renders/intro.0001.png", false, "/flash/intro.swf");
    PlaceRow("/shots/a.mov");  // a later duplicate never wins

    EXPECT_EQ(IndexOfMediaPath("/shots/a.mov"), 0);
    EXPECT_EQ(IndexOfMediaPath("/flash/intro.swf"), 1);
    EXPECT_EQ(IndexOfMediaPath("/renders/intro.0001.png"), 1);
    EXPECT_EQ(IndexOfMediaPath(""), -1);  // rows without a Flash source never match an empty path
    EXPECT_EQ(IndexOfMediaPath("/shots/A.mov"), -1);
    EXPECT_EQ(IndexOfMediaPath("\\shots\\a.mov"), -1);  // exact text only
}

// The first call appends the row and notes its path as pending; the repeated calls find that row
// and return 0 again without growing the list.
TEST_F(MediaRowsOnPlaylist, FindOrAddMediaRowAddsOnceAndQueuesAProbe) {
    const int32_t row = FindOrAddMediaRow("C:/media/shot_v001.mov");
    ASSERT_EQ(row, 0);
    EXPECT_EQ(Playlist().CopyItemAt(0).path, "C:/media/shot_v001.mov");
    EXPECT_EQ(Playlist().CopyItemAt(0).duration, 0);  // unprobed until the background probe lands
    EXPECT_TRUE(PendingClipProbes().Contains("C:/media/shot_v001.mov"));
    // Adding only queues the path. The entry counts as in flight once RequestClipProbe has handed
    // it to the starter.
    EXPECT_FALSE(PendingClipProbes().IsInFlight("C:/media/shot_v001.mov"));

    EXPECT_EQ(FindOrAddMediaRow("C:/media/shot_v001.mov"), 0);
    EXPECT_EQ(FindOrAddMediaRow("C:/media/shot_v001.mov"), 0);
    EXPECT_EQ(Playlist().size(), 1u);
    EXPECT_EQ(FindOrAddMediaRow("C:/media/shot_v002.mov"), 1);
}

// Without a cached render there are no pictures to point a row at, so the call starts a render and
// returns -1. It must leave no pending entry either, since there is no row for a result to land
// on.
TEST_F(MediaRowsOnPlaylist, FlashFileWithoutRenderStartsOneAndGetsNoRowYet) {
    std::vector<std::string> started;
    FlashRowRenderHooks flash;
    flash.has_cached_render = [](const std::string&) { return false; };
    flash.start_render = [&started](const std::string& path) { started.push_back(path); };
    SetFlashRowRenderHooks(flash);

    // The file is never written; the hooks alone decide the outcome.
    const std::string swf = (dir_ / "intro.swf").string();
    EXPECT_EQ(FindOrAddMediaRow(swf), -1);
    EXPECT_EQ(started, std::vector<std::string>{swf});
    EXPECT_TRUE(Playlist().empty());
    EXPECT_FALSE(PendingClipProbes().Contains(swf));
}

// The new row's path becomes the first rendered picture, while source_swf keeps the path that was
// asked for.
TEST_F(MediaRowsOnPlaylist, FlashFileWithCachedRenderBecomesARowFoundByItsSource) {
    int32_t started = 0;
    FlashRowRenderHooks flash;
    flash.has_cached_render = [](const std::string&) { return true; };
    flash.start_render = [&started](const std::string&) { ++started; };
    SetFlashRowRenderHooks(flash);
    InstallFlashRenderer();
    // Takes index 0, so that the Flash row's index 1 cannot be mistaken for a default zero.
    PlaceRow("/shots/a.mov");

    const std::string swf = (dir_ / "intro.swf").string();
    ASSERT_EQ(FindOrAddMediaRow(swf), 1);
    EXPECT_EQ(started, 0);
    const PlaylistItem row = Playlist().CopyItemAt(1);
    EXPECT_EQ(row.path, "/renders/intro.0001.png");
    EXPECT_EQ(row.source_swf, swf);
    // The row no longer has the Flash file as its path, so this finds it through source_swf;
    // without that match each open would add a duplicate.
    EXPECT_EQ(FindOrAddMediaRow(swf), 1);
    EXPECT_EQ(Playlist().size(), 2u);
}

// The path index kept beside the rows answers as a walk of every row would,
// through every way rows change.
TEST_F(MediaRowsOnPlaylist, IndexOfMediaPathFollowsTheRowsThroughEveryChange) {
    // Rows are now b, a, a, and the lookup must give the first a, which is index 1.
    PlaceRow("/shots/b.mov");
    PlaceRow("/shots/a.mov");
    PlaceRow("/shots/a.mov");  // a second row of the same path
    EXPECT_EQ(IndexOfMediaPath("/shots/a.mov"), 1);

    Playlist().Move(0, 2);  // a, a, b: the row found before still holds the path, but is no longer the first
    EXPECT_EQ(IndexOfMediaPath("/shots/a.mov"), 0);
    EXPECT_EQ(IndexOfMediaPath("/shots/b.mov"), 2);
    Playlist().erase(2);  // a, a
    EXPECT_EQ(IndexOfMediaPath("/shots/b.mov"), -1);
    PlaylistItem c;
    c.path = "/shots/a.mov";
    Playlist().InsertAt(0, c);  // a, a, a
    // Writes the path straight into the middle row, giving a, c, a. The copy, erase and insert
    // below then carry c to the end, so a remembered index of 1 for it would be wrong.
    Playlist().at(1).path = "/shots/c.mov";
    PlaylistItem moved = Playlist().CopyItemAt(1);
    Playlist().erase(1);
    Playlist().InsertAt(2, moved);  // a, a, c
    EXPECT_EQ(IndexOfMediaPath("/shots/c.mov"), 2);
    EXPECT_EQ(IndexOfMediaPath("/shots/a.mov"), 0);
    PlaceRow("/renders/intro.0001.png", false, "/flash/intro.swf");  // appended after the last build
    EXPECT_EQ(IndexOfMediaPath("/flash/intro.swf"), 3);
    EXPECT_EQ(IndexOfMediaPath("/renders/intro.0001.png"), 3);

    {  // a path changed in place, without the manager
        // The lock covers the direct write and ends with the block, before the lookups. Row 0
        // turns from a into d, so the first a is now row 1.
        std::lock_guard lock(Playlist().RowMutex);
        Playlist().at(0).path = "/shots/d.mov";
    }
    EXPECT_EQ(IndexOfMediaPath("/shots/d.mov"), 0);
    EXPECT_EQ(IndexOfMediaPath("/shots/a.mov"), 1);
    ClipProbeFacts facts;
    // Relinking has two effects to check: the new path is found at row 2, and the old one is found
    // nowhere.
    ASSERT_TRUE(Playlist().RelinkRow(2, "/shots/e.mov", facts));
    EXPECT_EQ(IndexOfMediaPath("/shots/e.mov"), 2);
    EXPECT_EQ(IndexOfMediaPath("/shots/c.mov"), -1);
    Playlist().clear();
    EXPECT_EQ(IndexOfMediaPath("/shots/e.mov"), -1);
}

// A request goes out only for an existing row whose path is pending and not yet in flight. Row 1
// is asked for before row 0, so probes_[0] is the picture's job and probes_[1] the movie's.
TEST_F(MediaRowsOnPlaylist, RequestClipProbeSendsOneBackgroundProbePerPendingRow) {
    PlaceRow("/shots/movie.mov", true);
    PlaceRow("/shots/plate.0001.exr", false);
    PlaceRow("/shots/known.mov", true);
    PendingClipProbes().Add("/shots/movie.mov");
    PendingClipProbes().Add("/shots/plate.0001.exr");

    EXPECT_TRUE(RequestClipProbe(1));
    EXPECT_FALSE(RequestClipProbe(1));  // already in flight
    EXPECT_FALSE(RequestClipProbe(2));  // no pending entry
    // With three rows, -1 and 3 are the nearest indexes outside the list on either side.
    EXPECT_FALSE(RequestClipProbe(-1));
    EXPECT_FALSE(RequestClipProbe(3));
    EXPECT_TRUE(RequestClipProbe(0));

    ASSERT_EQ(probes_.size(), 2u);
    EXPECT_EQ(probes_[0].row, 1);
    // The two kinds of row get different jobs: the picture's lists files, the movie's does not.
    const ClipProbeJob& plate = probes_[0].job;
    EXPECT_EQ(plate.request_id, 0u);  // never taken for a switch's probe
    EXPECT_EQ(plate.path, "/shots/plate.0001.exr");
    EXPECT_FALSE(plate.is_movie);
    EXPECT_TRUE(plate.list_files);
    EXPECT_FALSE(plate.read_attributes);
    EXPECT_TRUE(plate.count_frames);
    EXPECT_TRUE(probes_[1].job.is_movie);
    EXPECT_FALSE(probes_[1].job.list_files);
    EXPECT_TRUE(PendingClipProbes().IsInFlight("/shots/plate.0001.exr"));
}

// A failed request must not mark the entry as in flight: no result would ever come to clear it,
// and the row could never be asked for again.
TEST_F(MediaRowsOnPlaylist, RequestClipProbeWithoutStarterLeavesTheEntryFree) {
    SetBackgroundProbeStarter({});
    PlaceRow("/shots/movie.mov");
    PendingClipProbes().Add("/shots/movie.mov");
    EXPECT_FALSE(RequestClipProbe(0));
    EXPECT_FALSE(PendingClipProbes().IsInFlight("/shots/movie.mov"));
}

TEST_F(MediaRowsOnPlaylist, QueuedProbesDropRowsThatNeedNone) {
    PlaceRow("/shots/a.mov");
    PlaceRow("/shots/b.mov");
    PendingClipProbes().Add("/shots/a.mov");
    PendingClipProbes().Add("/shots/b.mov");
    PendingClipProbes().Add("/shots/removed.mov");
    // The first path is pending but has no row, and the second has no pending entry. Both must be
    // skipped without stopping the run, so that a and b still go out, in list order.
    DeferredProbeList() = {"/shots/removed.mov", "/shots/probed.mov", "/shots/a.mov", "/shots/b.mov"};

    // A path whose row was removed, and one already probed, are dropped on the way.
    RunQueuedRowPaths();
    ASSERT_EQ(probes_.size(), 2u);
    EXPECT_EQ(probes_[0].row, 0);
    EXPECT_EQ(probes_[1].row, 1);
    EXPECT_TRUE(DeferredProbeList().empty());
}

TEST_F(MediaRowsOnPlaylist, QueuedProbesAreToppedUpToTheirLimit) {
    // The loop includes the limit itself, so there is one row more than may be out at once, with
    // indexes from 0 to kMostQueuedProbesOut.
    for (int32_t row = 0; row <= kMostQueuedProbesOut; ++row) {
        const std::string path = "/shots/sh" + std::to_string(row) + ".mov";
        PlaceRow(path);
        PendingClipProbes().Add(path);
        DeferredProbeList().push_back(path);
    }
    RunQueuedRowPaths();
    EXPECT_EQ(probes_.size(), static_cast<std::size_t>(kMostQueuedProbesOut));
    RunQueuedRowPaths();  // every request is still out
    EXPECT_EQ(probes_.size(), static_cast<std::size_t>(kMostQueuedProbesOut));

    // Erasing the entry frees one place among the requests that are out. The next run fills it
    // with the one path still deferred, that of the last row.
    PendingClipProbes().Erase("/shots/sh0.mov");  // one result landed
    RunQueuedRowPaths();
    ASSERT_EQ(probes_.size(), static_cast<std::size_t>(kMostQueuedProbesOut) + 1);
    EXPECT_EQ(probes_.back().row, kMostQueuedProbesOut);
    EXPECT_TRUE(DeferredProbeList().empty());
}

// A held run must leave the deferred list as it is. Were the path dropped, the run after the hold
// is lifted would have nothing to send.
TEST_F(MediaRowsOnPlaylist, QueuedProbesWaitForTheShownRowsFirstPicture) {
    PlaceRow("/shots/a.mov");
    PendingClipProbes().Add("/shots/a.mov");
    DeferredProbeList() = {"/shots/a.mov"};

    HoldRowWalks(true, true);  // a load started: the row on screen waits for its picture
    RunQueuedRowPaths();
    EXPECT_TRUE(probes_.empty());
    EXPECT_EQ(DeferredProbeList().size(), 1u);

    HoldRowWalks(false, true);  // the picture is on screen
    RunQueuedRowPaths();
    ASSERT_EQ(probes_.size(), 1u);
    EXPECT_EQ(probes_[0].row, 0);
}

TEST_F(MediaRowsOnPlaylist, OpenPickedMediaRemembersLoadsAndProbesTheFirstPath) {
    std::vector<int32_t> loaded;
    // An empty pick does nothing. The later check that loaded holds just row 1 also proves that
    // this call never reached the loader.
    OpenPickedMedia({}, [&loaded](int32_t row) { loaded.push_back(row); });
    EXPECT_TRUE(Playlist().empty());

    PlaceRow("/shots/a.mov");
    OpenPickedMedia({"/picked/b.mov", "/picked/c.mov"}, [&loaded](int32_t row) { loaded.push_back(row); });
    EXPECT_EQ(loaded, std::vector<int32_t>{1});
    // Two picked paths give one new row: the second path is not added.
    EXPECT_EQ(Playlist().size(), 2u);
    ASSERT_FALSE(CurrentRecentLists().media.empty());
    EXPECT_EQ(CurrentRecentLists().media.front(), "/picked/b.mov");
    ASSERT_EQ(probes_.size(), 1u);
    EXPECT_EQ(probes_[0].job.path, "/picked/b.mov");
}

// Each stored choice is looked up by path and meets one of three fates: applied when its row has
// no pending probe, kept while a probe is pending, and dropped when no row has the path.
TEST_F(MediaRowsOnPlaylist, RestoredFrameRateWaitsForThePendingProbe) {
    const int32_t row = PlaceRow("/shots/a.mov");
    PlaceRow("/shots/b.mov");
    SetCurrentRowIndex(row);
    PendingClipProbes().Add("/shots/a.mov");
    RestoredFrameRates()["/shots/a.mov"] = {6, 47.5f};
    RestoredFrameRates()["/shots/b.mov"] = {2, 25.0f};
    RestoredFrameRates()["/shots/gone.mov"] = {3, 30.0f};
    std::vector<std::pair<int32_t, float>> current;
    const auto set_current = [&current](int32_t index, float fps) { current.emplace_back(index, fps); };

    ApplyRestoredFrameRates(set_current);
    EXPECT_EQ(RestoredFrameRates().size(), 1u);  // only a's choice waits
    EXPECT_EQ(Playlist().CopyItemAt(1).target_fps_idx, 2);
    // Still the index the row was created with, so the waiting choice has not touched it.
    EXPECT_EQ(Playlist().CopyItemAt(0).target_fps_idx, 1);
    EXPECT_TRUE(current.empty());  // b is not the current row

    // Stands for the probe landing. The second pass applies the choice and also reports it through
    // set_current, because row 0 is the current row.
    PendingClipProbes().Erase("/shots/a.mov");
    ApplyRestoredFrameRates(set_current);
    EXPECT_TRUE(RestoredFrameRates().empty());
    EXPECT_EQ(Playlist().CopyItemAt(0).target_fps_idx, 6);
    EXPECT_FLOAT_EQ(Playlist().CopyItemAt(0).custom_fps, 47.5f);
    EXPECT_EQ(current, (std::vector<std::pair<int32_t, float>>{{6, 47.5f}}));
}

// Adds recorders for the version switch on top of the shared playlist fixture.
class VersionSwitch : public MediaRowsOnPlaylist {
protected:
    VersionSwitchHooks Hooks() {
        VersionSwitchHooks hooks;
        hooks.load_row = [this](int32_t row) { loaded_.push_back(row); };
        hooks.mark_on_board = [this](const std::string& path) { marked_.push_back(path); };
        // Joins name and track into one text, so a request for v003 on track 0 reads "v003@0".
        hooks.request_versions = [this](const std::string& name, int32_t track) {
            requested_.push_back(name + "@" + std::to_string(track));
        };
        return hooks;
    }

    std::vector<int32_t> loaded_;
    std::vector<std::string> marked_;
    std::vector<std::string> requested_;
};

// The load hook only records, so the current row stays 0 throughout. Opening v001 is then a switch
// to the row already shown, which marks the board but loads nothing, while v002 does both.
TEST_F(VersionSwitch, MarksTheBoardAndLoadsOnlyAnotherRow) {
    PlaceRow("/shots/s010_v001.mov");
    PlaceRow("/shots/s010_v002.mov");
    SetCurrentRowIndex(0);

    OpenVersionOnA("/shots/s010_v001.mov", Hooks());  // the version already on screen
    EXPECT_TRUE(loaded_.empty());
    OpenVersionOnA("/shots/s010_v002.mov", Hooks());
    EXPECT_EQ(loaded_, std::vector<int32_t>{1});
    EXPECT_EQ(marked_, (std::vector<std::string>{"/shots/s010_v001.mov", "/shots/s010_v002.mov"}));

    OpenVersionOnA("", Hooks());
    VersionSwitchHooks no_loader = Hooks();
    // Without a loader the call must stop before marking, just as with an empty path; otherwise
    // the board would show a version that was never loaded.
    no_loader.load_row = nullptr;
    OpenVersionOnA("/shots/s010_v002.mov", no_loader);
    EXPECT_EQ(marked_.size(), 2u);
}

// The Flash file has no render, so no row comes back. The switch then stops with a notice that
// gives the file name without its folder, and neither loads nor marks.
TEST_F(VersionSwitch, PathThatCannotBeAddedLeavesTheShotOnScreen) {
    FlashRowRenderHooks flash;
    flash.start_render = [](const std::string&) {};
    SetFlashRowRenderHooks(flash);
    OpenVersionOnA((dir_ / "promo.swf").string(), Hooks());
    EXPECT_EQ(notices_, std::vector<std::string>{"promo.swf: not in the playlist yet -- the shot on screen stays"});
    EXPECT_TRUE(loaded_.empty());
    EXPECT_TRUE(marked_.empty());
}

TEST_F(VersionSwitch, ShotGroupPickDecidesFromDiskAndRows) {
    PlaceRow("/shots/s010_v002.mov");
    ShotGroup group;
    group.labels = {"v001", "v002", "v003", "v004"};
    // The lists run in parallel by position: v001 is on disk, v002 has a row, v003 has no path,
    // and v004 has a path that is neither on disk nor in the playlist.
    group.paths = {"/shots/s010_v001.mov", "/shots/s010_v002.mov", "", "/remote/s010_v004.mov"};
    group.keys = group.paths;
    group.on_disk = {true, false, false, false};

    struct Case {
        int32_t position;
        int32_t current;
        VersionPick expected;
    };
    // Read as position, current, result. Positions -1 and 4 lie outside the four labels, and 0
    // with current 0 is already shown. Position 0 with current 1 is on disk and can be switched
    // to, while 2 and 3 have nothing to open here.
    const Case cases[] = {
        {-1, 0, VersionPick::Nothing}, {4, 0, VersionPick::Nothing},     {0, 0, VersionPick::Nothing},
        {0, 1, VersionPick::Switch},   {2, 0, VersionPick::AskPipeline}, {3, 0, VersionPick::AskPipeline},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionAvailability(group, c.position, c.current), c.expected) << c.position << "/" << c.current;
    }

    EXPECT_EQ(PickShotGroupVersion(group, 2, 0, Hooks()), VersionPick::AskPipeline);
    EXPECT_EQ(requested_, std::vector<std::string>{"v003@0"});
    EXPECT_TRUE(loaded_.empty());
}

TEST(CompareLabel, NamesTheRowPutOnTrackB) { EXPECT_EQ(CompareAsBLabel("s010_v002"), "Compare s010_v002 as B"); }

}  // namespace
