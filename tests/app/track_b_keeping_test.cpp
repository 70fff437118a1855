// The last session's track B coming back at start.
#include "app/loop/track_b_keeping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "viewer/viewer_notice.h"

namespace track_b_keeping_test {

TEST(TrackBKeeping, AFileGoneSinceLastRunIsNamedAndTheWipeStillComesBack) {
    const nlohmann::json last = {{"track_b",
                                  {{"path", "/no/such/folder/b_plate.mov"},
                                   {"is_video", true},
                                   {"ab_mode", true},
                                   {"view", "b"},
                                   {"wipe", {{"position", 0.25}, {"angle", -90.0}}}}}};
    // This only remembers the session's record, hence "pending"; the file is looked for when
    // RestorePendingTrackB runs.
    TakeLastSessionTrackB(last);
    EXPECT_EQ(KeptTrackB().word, "pending");

    MainLoopState state;
    RAMCache cache{1ull << 20, nullptr};
    RestorePendingTrackB(state, cache);

    EXPECT_EQ(KeptTrackB().word, "missing");
    // A missing file settles the matter too: nothing is left pending.
    EXPECT_FALSE(KeptTrackB().pending);
    EXPECT_EQ(CurrentViewerNotice().text, "Track B not restored: /no/such/folder/b_plate.mov is no longer there");
    // The wipe is taken from the record although the clip is not. Its angle is brought into the
    // positive turn: -90 + 360 = 270.
    EXPECT_FLOAT_EQ(state.wipe_position, 0.25f);
    EXPECT_FLOAT_EQ(state.wipe_angle, 270.0f);
    EXPECT_FALSE(state.ab_compare_on);  // nothing to compare against
}

}  // namespace track_b_keeping_test
