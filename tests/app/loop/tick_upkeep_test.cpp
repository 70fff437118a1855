#include "app/loop/tick_upkeep.h"
#include "ui/layout/turn_phases.h"

#include "app/shared/main_loop_state.h"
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
struct FakeQueue {
    int left = 0;
    std::function<bool()> Handler() {
        return [this] {
            if (left == 0) return false;
            --left;
            return true;
        };
    }
};

// Hooks on a fake clock that record which upkeep ran on which tick.
struct TickHarness {
    MainLoopState state;
    TickUpkeepState upkeep;
    double now = 0.0;
    std::vector<std::string> calls;
    std::vector<std::string> log;

    TickUpkeepHooks Hooks() {
        TickUpkeepHooks hooks;
        hooks.seconds_since_start = [this] { return now; };
        auto note = [this](std::string name) { return [this, name] { calls.push_back(name); }; };
        hooks.wait_for_next_frame = note("wait");
        hooks.refresh_playlist_path_table = note("path-table");
        hooks.compute_vram_ring_budget = note("vram");
        hooks.ram_cache_fill_step = note("fill");
        hooks.cache_step_for_current_frame = [this](int32_t frame) {
            calls.push_back("cache-step@" + std::to_string(frame));
        };
        hooks.load_playlist_item = [this](int32_t row, bool force) {
            calls.push_back("load " + std::to_string(row) + (force ? " forced" : ""));
        };
        hooks.verbose_log = [this](const std::string& line) { log.push_back(line); };
        return hooks;
    }

    int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

TEST(TickUpkeep, PlaylistUpkeepRunsOnTicksZeroThirtySixty) {
    TickHarness harness;
    const TickUpkeepHooks hooks = harness.Hooks();
    std::vector<int> upkeep_ticks;
    for (int tick = 0; tick < 61; ++tick) {
        harness.calls.clear();
        harness.state.current_frame = tick;
        ASSERT_TRUE(RunTickHead(harness.state, harness.upkeep, hooks));
        if (harness.Count("path-table") == 1) {
            upkeep_ticks.push_back(tick);
            EXPECT_EQ(harness.Count("cache-step@" + std::to_string(tick)), 1);
        }
        EXPECT_EQ(harness.Count("wait"), 1);
        EXPECT_EQ(harness.Count("fill"), 1) << "the fill step runs every tick and limits itself";
    }
    EXPECT_EQ(upkeep_ticks, (std::vector<int>{0, 30, 60}));
}

TEST(TickUpkeep, VramBudgetRunsOnlyAfterMoreThanFiveSeconds) {
    TickHarness harness;
    const TickUpkeepHooks hooks = harness.Hooks();
    const std::vector<std::pair<double, bool>> ticks = {
        {1.0, false}, {5.0, false}, {5.01, true}, {10.0, false}, {10.02, true}, {30.0, true}, {31.0, false}};
    for (const auto& [time, expected] : ticks) {
        harness.calls.clear();
        harness.now = time;
        RunTickHead(harness.state, harness.upkeep, hooks);
        EXPECT_EQ(harness.Count("vram"), expected ? 1 : 0) << "at " << time << " s";
    }
}

TEST(TickUpkeep, QuitEndsTheTickBeforeAnyUpkeep) {
    TickHarness harness;
    harness.state.quit = true;
    EXPECT_FALSE(RunTickHead(harness.state, harness.upkeep, harness.Hooks()));
    EXPECT_TRUE(harness.calls.empty());
    EXPECT_EQ(harness.state.tick_count, 0u);
}

TEST(TickUpkeep, RowLoadRequestRunsOnceForcedAndLastRequestWins) {
    TickHarness harness;
    const TickUpkeepHooks hooks = harness.Hooks();
    RequestRowLoad(2);
    RequestRowLoad(5);
    RunTickHead(harness.state, harness.upkeep, hooks);
    RunTickHead(harness.state, harness.upkeep, hooks);
    EXPECT_EQ(harness.Count("load 5 forced"), 1);
    EXPECT_EQ(harness.Count("load 2 forced"), 0);
    EXPECT_EQ(TakeRowLoadRequest(), -1);
}

TEST(TickUpkeep, TickCountIsLoggedEveryHundredTicks) {
    TickHarness harness;
    const TickUpkeepHooks hooks = harness.Hooks();
    for (int tick = 0; tick < 200; ++tick) RunTickHead(harness.state, harness.upkeep, hooks);
    EXPECT_EQ(harness.state.tick_count, 200u);
    EXPECT_EQ(harness.log, (std::vector<std::string>{"[MainLoop] Loop tick count: 100",
                                                     "[MainLoop] Loop tick count: 200"}));
}

TEST(TickUpkeep, GuestStreamStopsWhenTheSeatMayNoLongerStream) {
    for (const bool may_stream : {true, false}) {
        TickHarness harness;
        TickUpkeepHooks hooks = harness.Hooks();
        int stops = 0;
        int companion_ticks = 0;
        hooks.guest_stream_on = [] { return true; };
        hooks.may_stream_to_guests = [may_stream] { return may_stream; };
        hooks.stop_guest_stream = [&] { ++stops; };
        hooks.tick_stream_companion = [&] { ++companion_ticks; };
        RunTickHead(harness.state, harness.upkeep, hooks);
        EXPECT_EQ(stops, may_stream ? 0 : 1);
        EXPECT_EQ(companion_ticks, 1);
    }
}

// The window's close flag and the two guards, as the close request sees them.
struct CloseCase {
    const char* name;
    bool unpublished_tracker_work;
    bool unsaved_review;
    bool expect_quit;
    bool expect_review_prompt;
};

TEST(TickUpkeep, CloseRequestSetsQuitUnlessAGuardCancelsIt) {
    const CloseCase cases[] = {
        {"plain close", false, false, true, false},
        {"unpublished tracker work", true, false, false, false},
        {"unsaved review", false, true, false, true},
    };
    for (const CloseCase& c : cases) {
        MainLoopState state;
        bool close_flag = true;
        bool prompt = false;
        TickUpkeepHooks hooks;
        hooks.window_should_close = [&] { return close_flag; };
        hooks.guard_close_for_unpublished_work = [&] {
            if (c.unpublished_tracker_work) close_flag = false;
            return !c.unpublished_tracker_work;
        };
        hooks.review_content_unsaved = [&] { return c.unsaved_review; };
        hooks.keep_window_for_unsaved_review = [&] {
            close_flag = false;
            prompt = true;
        };
        TakeMainLoopWakeWord();
        HandleCloseRequest(state, hooks);
        EXPECT_EQ(state.quit, c.expect_quit) << c.name;
        EXPECT_EQ(prompt, c.expect_review_prompt) << c.name;
        const uint32_t other_bit = uint32_t{1} << static_cast<int>(WakeReason::Other);
        EXPECT_EQ((TakeMainLoopWakeWord() & other_bit) != 0, c.expect_review_prompt) << c.name;
    }
}

TEST(TickUpkeep, NoCloseRequestLeavesQuitClear) {
    MainLoopState state;
    TickUpkeepHooks hooks;
    hooks.window_should_close = [] { return false; };
    HandleCloseRequest(state, hooks);
    EXPECT_FALSE(state.quit);
}

TEST(TickUpkeep, TheNoticeGuardMarksTheDrainStageOnceAndKeepsTheCount) {
    ResetTurnPhases(LoopTurnPhases(), 0.0);
    EXPECT_TRUE(TakeNoticeGuard(0));
    const double drain_started = LoopTurnPhases().entered[2];
    EXPECT_GE(drain_started, 0.0) << "the first call marks the drain stage";
    EXPECT_EQ(LoopTurnPhases().current, 2);
    EXPECT_TRUE(TakeNoticeGuard(63));
    EXPECT_FALSE(TakeNoticeGuard(kFrameNoticesPerTick));
    EXPECT_EQ(LoopTurnPhases().notices_taken, kFrameNoticesPerTick);
    EXPECT_EQ(LoopTurnPhases().entered[2], drain_started) << "later calls keep the first time";
}

TEST(TickUpkeep, NoticesAndCardsAreTakenWithinTheirPerTickBudgets) {
    FakeQueue notices{kFrameNoticesPerTick + 1};
    FakeQueue cards{kThumbnailCardsPerTick + 3};
    int contact_sheet_uploads = 0;
    TickUpkeepHooks hooks;
    hooks.handle_next_frame_notice = notices.Handler();
    hooks.handle_next_thumbnail_card = cards.Handler();
    hooks.upload_contact_sheet_cells = [&] { ++contact_sheet_uploads; };

    EXPECT_TRUE(TakeWorkerResults(hooks)) << "the tick that hit the cap is busy";
    EXPECT_EQ(notices.left, 1) << "64 notices this tick, the 65th waits";
    EXPECT_EQ(cards.left, 3) << "16 cards this tick";

    EXPECT_FALSE(TakeWorkerResults(hooks));
    EXPECT_EQ(notices.left, 0);
    EXPECT_EQ(cards.left, 0);
    EXPECT_EQ(contact_sheet_uploads, 2);
}

TEST(TickUpkeep, DrainStopsAtAnEmptyQueue) {
    FakeQueue queue{5};
    EXPECT_EQ(DrainUpTo(queue.Handler(), kFrameNoticesPerTick), 5);
    EXPECT_EQ(DrainUpTo(queue.Handler(), kFrameNoticesPerTick), 0);
    EXPECT_EQ(DrainUpTo({}, kFrameNoticesPerTick), 0);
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
    EXPECT_EQ(QueuedTextureDeletes(), (std::vector<uint32_t>{7, 9})) << "0 is no texture; a name is freed once";
    TickUpkeep(upkeep, 0, 1.0, requests, notes, recorder.At(1));
    EXPECT_EQ(recorder.deleted, (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(QueuedTextureDeletes().empty());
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
