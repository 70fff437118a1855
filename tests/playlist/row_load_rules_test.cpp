/*
 * Checks two rules applied when the playlist moves to another row. SessionAllowsRowSwitch decides
 * from the session facts whether this seat may switch at all, and ChooseStartFrame picks the frame
 * the new row opens on. Both work on plain input structs, so the tests need neither a player nor a
 * connection.
 */
#include "playlist/row_load_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(RowLoadRulesTest, SessionRuleRefusesOnlyAPassiveGuest) {
    // These three facts together make the one refused state. Every variant below changes a single
    // fact and is allowed again, which shows that each of them matters.
    SessionSwitchFacts guest;
    guest.has_client = true;
    guest.connected = true;
    guest.local_seat_drives = false;
    EXPECT_FALSE(SessionAllowsRowSwitch(guest, false));
    EXPECT_TRUE(SessionAllowsRowSwitch(guest, true)) << "a change received from the session";

    SessionSwitchFacts host = guest;
    host.hosting = true;
    SessionSwitchFacts relay_host = guest;
    relay_host.has_host_token = true;
    SessionSwitchFacts driver = guest;
    driver.local_seat_drives = true;
    SessionSwitchFacts disconnected = guest;
    disconnected.connected = false;
    SessionSwitchFacts no_client = guest;
    no_client.has_client = false;
    for (const SessionSwitchFacts& facts : {host, relay_host, driver, disconnected, no_client, SessionSwitchFacts{}}) {
        EXPECT_TRUE(SessionAllowsRowSwitch(facts, false));
    }
}

struct StartCase {
    const char* name;
    StartFrameInputs inputs;
    int32_t expected;
};

// The path is always filled in, and leaving out the last argument gives a default remembered
// position.
StartFrameInputs Inputs(bool force, int32_t playhead, int32_t count, int32_t in_frame, bool reverse, bool resume,
                        RememberedPosition remembered = {}) {
    StartFrameInputs in;
    in.force = force;
    in.playhead = playhead;
    in.row_frame_count = count;
    in.in_frame = in_frame;
    in.reverse = reverse;
    in.resume_by_default = resume;
    in.path = "/shots/a.mov";
    in.remembered = remembered;
    return in;
}

TEST(RowLoadRulesTest, StartFrameChoice) {
    // With 100 frames the last five are 95 to 99, so 95 is not resumed while 94 is.
    const RememberedPosition middle{true, 40, 100};
    const RememberedPosition tail{true, 95, 100};
    const RememberedPosition just_before_tail{true, 94, 100};
    // The cases fix the order of precedence: a forced load looks only at the playhead, then an in
    // frame wins, then a remembered position, and last the direction, with 0 for forward and count
    // - 1 for reverse. A remembered frame 0 is no position to resume, so reverse still starts at
    // 99.
    const StartCase cases[] = {
        {"forced keeps a playhead inside the clip", Inputs(true, 30, 100, 10, false, true, middle), 30},
        {"forced outside the clip starts at 0", Inputs(true, 100, 100, 10, false, false), 0},
        {"forced negative playhead starts at 0", Inputs(true, -1, 100, -1, false, false), 0},
        {"in frame wins and is not resumed", Inputs(false, 30, 100, 12, true, true, middle), 12},
        {"forward without in frame starts at 0", Inputs(false, 30, 100, -1, false, false), 0},
        {"reverse starts at the last frame", Inputs(false, 30, 100, -1, true, false), 99},
        {"reverse on a one-frame clip starts at 0", Inputs(false, 30, 1, -1, true, false), 0},
        {"resume in the middle", Inputs(false, 0, 100, -1, false, true, middle), 40},
        {"no resume within the last five frames", Inputs(false, 0, 100, -1, false, true, tail), 0},
        {"resume just before the last five frames", Inputs(false, 0, 100, -1, false, true, just_before_tail), 94},
        {"no resume of frame 0", Inputs(false, 0, 100, -1, true, true, RememberedPosition{true, 0, 100}), 99},
        {"resume off ignores the position", Inputs(false, 0, 100, -1, false, false, middle), 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseStartFrame(c.inputs), c.expected);
    }
    // The same inputs resume at 40 when a path is set; without one the remembered position is
    // ignored.
    StartFrameInputs no_path = Inputs(false, 0, 100, -1, false, true, middle);
    no_path.path.clear();
    EXPECT_EQ(ChooseStartFrame(no_path), 0);
}

}  // namespace
