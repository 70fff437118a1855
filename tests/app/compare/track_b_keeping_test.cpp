// The last session's track B coming back at start.
#include "app/compare/track_b_keeping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/row_switch.h"
#include "app/compare/compare_commands.h"
#include "media/cache/ram_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/support/newest_notice.h"
#include "viewer/viewer_notice.h"

namespace track_b_keeping_test {

TEST(TrackBKeeping, AFileGoneSinceLastRunIsNamedAndTheWipeStillComesBack) {
    const nlohmann::json last = {{"track_b",
                                  {{"path", "/no/such/folder/b_plate.mov"},
                                   {"is_video", true},
                                   {"ab_mode", true},
                                   {"view", "b"},
                                   {"wipe", {{"position", 0.25}, {"angle", -90.0}}}}}};
    TakeLastSessionTrackB(last);
    EXPECT_EQ(KeptTrackB().word, "pending");

    MainLoopState state;
    RAMCache cache{1ull << 20, nullptr};
    RestorePendingTrackB(state, cache);

    EXPECT_EQ(KeptTrackB().word, "missing");
    EXPECT_FALSE(KeptTrackB().pending);
    EXPECT_EQ(testsupport::NewestViewerNoticeText(),
              "Track B not restored: /no/such/folder/b_plate.mov is no longer there");
    EXPECT_FLOAT_EQ(state.wipe_position, 0.25f);
    EXPECT_FLOAT_EQ(state.wipe_angle, 270.0f);
    EXPECT_FALSE(state.ab_compare_on);  // nothing to compare against
}

// A clip's own comparison, kept when the player left it, waits for the
// last session's track B; a file gone leaves the wipe as it was, a file
// there comes back with its wipe and switches but never its pin.
TEST(TrackBKeeping, AShotsOwnAbWaitsForTheSessionsTrackBAndTakesTheWipeOnlyWithTheClip) {
    const testsupport::TempDir dir;  // not a shared name: another run at once removes its own plate
    const std::filesystem::path plate = dir / "own_ab_plate.mov";
    std::ofstream(plate) << "a plate";
    struct Case {
        std::string path;
        const char* word;
        const char* notice;
        float wipe;
    };
    const Case cases[] = {
        {"/no/such/folder/own_b.mov", "missing", "Track B not restored: /no/such/folder/own_b.mov is no longer there",
         0.7f},
        {plate.string(), "restored", nullptr, 0.2f},
    };
    for (const Case& c : cases) {
        TakeLastSessionTrackB(nlohmann::json::object());  // the session's track B still pending
        RowSwitch().restore_own_ab = true;
        RowSwitch().own_ab = TrackBState{};
        RowSwitch().own_ab.path = c.path;
        RowSwitch().own_ab.wipe_position = 0.2f;
        RowSwitch().own_ab.pinned = true;
        RowSwitch().own_ab.ab_mode = true;
        MainLoopState state;
        state.wipe_position = 0.7f;
        RAMCache cache{1ull << 20, nullptr};
        RestoreShotOwnAb(state, cache);
        EXPECT_TRUE(RowSwitch().restore_own_ab) << "waits for the session's track B";
        RestorePendingTrackB(state, cache);
        state.wipe_position = 0.7f;
        ShowViewerNotice("");
        RestoreShotOwnAb(state, cache);
        EXPECT_FALSE(RowSwitch().restore_own_ab) << c.path;
        EXPECT_EQ(ShotOwnAbWord(), c.word);
        EXPECT_EQ(testsupport::NewestViewerNoticeText(), c.notice ? c.notice : "") << c.path;
        EXPECT_FLOAT_EQ(state.wipe_position, c.wipe) << c.path;
        EXPECT_EQ(state.ab_compare_on, c.wipe == 0.2f) << c.path;
        EXPECT_FALSE(state.track_b_pinned);
        ClearTrackB(state, cache);  // the plate goes with the folder: later cases start with track B empty
    }
}

}  // namespace track_b_keeping_test
