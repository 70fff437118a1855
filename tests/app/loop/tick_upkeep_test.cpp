#include "app/loop/tick_upkeep.h"
#include "ui/layout/turn_phases.h"

#include "app/shared_state/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "media/readers/preview_picture_loader.h"
#include "review/notes/earlier_notes_store.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "versions/pending_version_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

// A queue of `count` elements drained through a handle-one hook.
TEST(TickUpkeep, PlaylistUpkeepRunsOnTicksZeroThirtySixty) {
    TickUpkeepState upkeep;
    std::vector<int> upkeep_ticks;
    for (int tick = 0; tick < 61; ++tick)
        if (TakePlaylistUpkeepTurn(upkeep)) upkeep_ticks.push_back(tick);
    EXPECT_EQ(upkeep_ticks, (std::vector<int>{0, 30, 60}));
}

TEST(TickUpkeep, VramBudgetRunsOnlyAfterMoreThanFiveSeconds) {
    TickUpkeepState upkeep;
    const std::vector<std::pair<double, bool>> ticks = {{1.0, false},  {5.0, false}, {5.01, true}, {10.0, false},
                                                        {10.02, true}, {30.0, true}, {31.0, false}};
    for (const auto& [time, expected] : ticks)
        EXPECT_EQ(TakeVramBudgetTurn(upkeep, time), expected) << "at " << time << " s";
}

// A paused fill must reach the rows' counts within a tick or two, however
// few ticks an idle loop makes, and not more often than the floor.
TEST(TickUpkeep, PausedCountsFollowTheCacheWhenItChangedAndAtMostFourTimesASecond) {
    TickUpkeepState upkeep;
    EXPECT_TRUE(PausedCountsDue(upkeep, 1, 0.0)) << "the first change is counted at once";
    NoteCountsMade(upkeep, 1, 0.0);
    struct Tick {
        uint64_t change;
        double time;
        bool due;
    };
    const std::vector<Tick> ticks = {{1, 5.0, false}, {2, 0.1, false}, {2, 0.25, true}, {7, 30.0, true}};
    for (const Tick& tick : ticks)
        EXPECT_EQ(PausedCountsDue(upkeep, tick.change, tick.time), tick.due)
            << tick.change << " at " << tick.time << " s";
}

TEST(TickUpkeep, TickCountIsLoggedEveryHundredTicks) {
    std::vector<uint64_t> logged;
    for (uint64_t tick = 1; tick <= 200; ++tick)
        if (TickCountLogged(tick)) logged.push_back(tick);
    EXPECT_EQ(logged, (std::vector<uint64_t>{100, 200}));
}

// The intake's count goes to the stage marks; a tick whose intake filled its
// budget is busy, one that left the queue empty is not.
TEST(TickUpkeep, ADecodedFrameIntakeThatFillsItsBudgetMakesTheTickBusy) {
    ResetTurnPhases(LoopTurnPhases(), 0.0);
    EXPECT_FALSE(NoteDecodedFramesTaken(63, 64));
    EXPECT_EQ(LoopTurnPhases().notices_taken, 63);
    EXPECT_TRUE(NoteDecodedFramesTaken(64, 64));
    EXPECT_EQ(LoopTurnPhases().notices_taken, 64);
    EXPECT_FALSE(NoteDecodedFramesTaken(0, 64));
}

TEST(TickUpkeep, ForgetsRequestsWhenThePipelineClientChanges) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    RecordMediaRequest(requests, "early", 0, 0.0, "");
    TickUpkeep(upkeep, 1, 10.0, requests, notes);
    EXPECT_TRUE(requests.Contains("early")) << "the first client is no change";
    TickUpkeep(upkeep, 1, 7200.0, requests, notes);
    EXPECT_TRUE(requests.Contains("early")) << "the hour is the housekeeping's";

    const int64_t changes = requests.changes;
    TickUpkeep(upkeep, 2, 7201.0, requests, notes);
    EXPECT_TRUE(requests.requests.empty()) << "another client took the pipeline's place";
    EXPECT_EQ(requests.changes, changes + 1);
    RecordMediaRequest(requests, "again", 0, 7202.0, "");
    TickUpkeep(upkeep, 2, 7203.0, requests, notes);
    EXPECT_TRUE(requests.Contains("again"));
}

// A request ends when the playlist changes under it (not on the first pass,
// which has nothing to compare with) and an hour after it was asked; the
// change counter moves once for each thinning.
TEST(MainLoopHousekeeping, ClearsRequestsWhenThePlaylistChangesAndAfterAnHour) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    RecordMediaRequest(requests, "early", 0, 0.0, "");
    RecordMediaRequest(requests, "later", 1, 5.0, "");
    MainLoopHousekeeping(upkeep, 7, 10.0, requests);
    EXPECT_EQ(requests.requests.size(), 2u) << "the first pass sees no change";
    int64_t changes = requests.changes;
    MainLoopHousekeeping(upkeep, 7, 3600.5, requests);
    EXPECT_FALSE(requests.Contains("early")) << "an hour without an answer";
    EXPECT_TRUE(requests.Contains("later")) << "exactly an hour is still waiting";
    EXPECT_EQ(requests.changes, changes + 1);

    changes = requests.changes;
    MainLoopHousekeeping(upkeep, 7, 3601.0, requests);
    EXPECT_EQ(requests.changes, changes) << "nothing removed, nothing moves";
    MainLoopHousekeeping(upkeep, 8, 3602.0, requests);
    EXPECT_TRUE(requests.requests.empty()) << "the playlist changed";
    EXPECT_EQ(requests.changes, changes + 1);
    MainLoopHousekeeping(upkeep, 9, 3603.0, requests);
    EXPECT_EQ(requests.changes, changes + 1) << "an empty map clears nothing";
}

}  // namespace

namespace {

struct UpkeepRecorder {
    std::vector<std::string> events;
    std::vector<uint32_t> deleted;
    TickUpkeepInterface At(int64_t frame) {
        TickUpkeepInterface interface;
        interface.ui_frame = frame;
        interface.send_event = [this](const std::string& event) { events.push_back(event); };
        interface.delete_texture = [this](uint32_t texture) { deleted.push_back(texture); };
        return interface;
    }
};

// The notes tab closed (or a layout without it came): the tool hears that its
// shots' earlier notes are closed two interface frames after the last one
// that drew them, and only once.
TEST(TickUpkeep, EarlierNotesTheTabStoppedDrawingCloseTwoFramesLaterOnce) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    UpkeepRecorder recorder;
    ASSERT_FALSE(notes.Open("/shots/a.mov", 0, nullptr, 0.0).is_null());
    notes.Find("/shots/a.mov")->shown_in_notes_tab = true;
    notes.SawShown("/shots/a.mov", 10);
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(10));
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(11));
    EXPECT_TRUE(recorder.events.empty()) << "one frame without the tab is not yet a close";
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(12));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_NE(recorder.events[0].find("\"earlier-notes-closed\""), std::string::npos);
    EXPECT_NE(recorder.events[0].find("\"en-1\""), std::string::npos);
    EXPECT_FALSE(notes.Find("/shots/a.mov")->shown_in_notes_tab);
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(20));
    EXPECT_EQ(recorder.events.size(), 1u) << "closed once";
}

TEST(TickUpkeep, EarlierNotesStillDrawnStayOpen) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    UpkeepRecorder recorder;
    notes.Open("/shots/a.mov", 0, nullptr, 0.0);
    notes.Find("/shots/a.mov")->shown_in_notes_tab = true;
    for (int64_t frame = 1; frame < 6; ++frame) {
        notes.SawShown("/shots/a.mov", frame);
        TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(frame + 1));
    }
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(notes.Find("/shots/a.mov")->shown_in_notes_tab);
}

// Textures dropped while a frame is built are deleted by the next upkeep,
// each once, and the queue is empty after it.
TEST(TickUpkeep, QueuedTexturesAreDeletedOnceByTheNextUpkeep) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    UpkeepRecorder recorder;
    QueueTextureDelete(7);
    QueueTextureDelete(0);
    QueueTextureDelete(9);
    QueueTextureDelete(7);
    TickUpkeep(upkeep, 0, 1.0, requests, notes, recorder.At(1));
    EXPECT_EQ(recorder.deleted, (std::vector<uint32_t>{7, 9})) << "0 is no texture; a name is freed once";
    TickUpkeep(upkeep, 0, 1.0, requests, notes, recorder.At(2));
    EXPECT_EQ(recorder.deleted.size(), 2u);
}

// A new pipeline client drops the earlier notes of the last one, and the
// notes store no longer waits for the tab to close them.
TEST(TickUpkeep, ANewPipelineClientResetsTheEarlierNotesWithoutTellingIt) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    UpkeepRecorder recorder;
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(1));
    notes.Open("/shots/a.mov", 0, nullptr, 1.0);
    notes.Find("/shots/a.mov")->shown_in_notes_tab = true;
    notes.SawShown("/shots/a.mov", 1);
    TickUpkeep(upkeep, 2, 1.0, requests, notes, recorder.At(2));
    EXPECT_EQ(notes.Find("/shots/a.mov"), nullptr);
    TickUpkeep(upkeep, 2, 1.0, requests, notes, recorder.At(9));
    EXPECT_TRUE(recorder.events.empty()) << "the new client never asked for those notes";
}

TEST(TickUpkeep, ANewPipelineClientDropsTheFullPictureStillBeingRead) {
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    UpkeepRecorder recorder;
    TickUpkeep(upkeep, 1, 1.0, requests, notes, recorder.At(1));
    PreviewPictureLoader& loader = ThePreviewPictureLoader();
    ASSERT_TRUE(loader.Request("/no/such/earlier-full.png", true, 0));
    TickUpkeep(upkeep, 2, 1.0, requests, notes, recorder.At(2));
    // A preview asked afterwards finishes after the full picture would have.
    ASSERT_TRUE(loader.Request("/no/such/earlier-preview.png", false, 0));
    std::vector<FittedPicture> finished;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finished.empty() && std::chrono::steady_clock::now() < deadline) {
        finished = loader.TakeFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].full) << "the reset view no longer wants its full picture";
    loader.Stop();
}

}  // namespace
