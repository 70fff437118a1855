// The decision vocabulary, status icons and setting a row's decision.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "model/decision_status.h"
#include "review/reports/row_decision.h"

namespace {

// The words are the form used in messages and the labels the form shown to people. A status
// outside 0 to 2 has no word, yet its label still reads Pending.
TEST(DecisionStatus, WordsAndLabels) {
    struct Case {
        int32_t status;
        std::string word, label;
    };
    // The last two rows sit just outside the valid range on either side, 3 above it and -1 below
    // it.
    const Case cases[] = {{0, "pending", "Pending"},
                          {1, "approved", "Approved"},
                          {2, "not_approved", "Not Approved"},
                          {3, "", "Pending"},
                          {-1, "", "Pending"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(DecisionStatusId(c.status), c.word);
        EXPECT_EQ(DecisionStatusLabel(c.status), c.label);
        // Rows without a word skip the way back, because an empty word answers -1 and could not
        // return a status of 3.
        if (!c.word.empty()) EXPECT_EQ(DecisionStatusFromId(c.word), c.status);
    }
    // The label differs from its word only in the capital letter, so this holds the lookup to
    // exact case.
    EXPECT_EQ(DecisionStatusFromId("Approved"), -1);
    EXPECT_EQ(DecisionStatusFromId(""), -1);
}

TEST(DecisionStatus, IconsAsInlineSvg) {
    EXPECT_EQ(
        StatusIconSvg(1, 14, "currentColor"),
        "<svg class='status-icon status-icon-check' width='14' height='14' viewBox='0 0 100 100' "
        "style='vertical-align:-0.15em' aria-hidden='true' fill='none' stroke='currentColor' stroke-width='15' "
        "stroke-linecap='round' stroke-linejoin='round'><polyline points='14.0,54.0 40.0,78.0 86.0,24.0'/></svg>");
    // Status 7 is no decision and falls back to the clock. The narrower stroke, 11 here against
    // the check's 15, belongs to the icon and not to the size asked for.
    const std::string clock = StatusIconSvg(7, 13, "red");
    EXPECT_NE(clock.find("status-icon-clock"), std::string::npos);
    EXPECT_NE(clock.find("stroke-width='11'"), std::string::npos);
    EXPECT_NE(clock.find("<polygon points='90.0,50.0 "), std::string::npos);
    EXPECT_NE(clock.find("<polyline points='50.0,27.0 50.0,50.0 67.0,60.0'/>"), std::string::npos);
    EXPECT_EQ(StatusIconShape(0).lines[0].points.size(), 20u);
    // Addresses are compared, so an unknown status must answer the very same shape object as
    // status 0 and not an equal copy.
    EXPECT_EQ(&StatusIconShape(9), &StatusIconShape(0));
    EXPECT_EQ(StatusIconSvg(2, 10, "x").find("\n"), std::string::npos);
}

TEST(RowDecision, SettingClearsTheTrackerStatusAndStampsTheSeat) {
    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath("/show/sh010.mov");
    row.x_tracking.Edit().studio_status = "rev";
    row.decided_by_id = "guest-1";
    row.decided_by_name = "Ann";
    // The stamp names status 0, the status the row already has, so it describes the decision in
    // force when the test starts.
    row.decided_status = 0;
    playlist.AppendRowAsIs(row);

    EXPECT_TRUE(SetRowDecision(playlist, 0, 0)) << "same status, but the tracker text was cleared";
    EXPECT_TRUE(playlist.at(0).x_tracking->studio_status.empty());
    EXPECT_EQ(playlist.at(0).decided_by_name, "Ann") << "an unchanged decision keeps its decider";
    // The first call already cleared the tracker text, so the same call now finds nothing to
    // change and says so.
    EXPECT_FALSE(SetRowDecision(playlist, 0, 0));

    playlist.autosave_thread_on = 1;  // the autosave writes when the change count moves
    const int64_t changes_before = playlist.change_count.load();
    EXPECT_TRUE(SetRowDecision(playlist, 0, 1));
    EXPECT_EQ(playlist.at(0).status, 1);
    EXPECT_GT(playlist.change_count.load(), changes_before) << "a decision reaches the autosave at once";
    // A changed decision drops Ann's stamp. This test installs no sharing hooks, so no seat takes
    // its place and the stamped status goes to -1.
    EXPECT_TRUE(playlist.at(0).decided_by_id.empty());
    EXPECT_EQ(playlist.at(0).decided_status, -1);

    // Status 3 does not exist and row 1 is past the end. Both calls are refused and leave the
    // approval of row 0 standing.
    EXPECT_FALSE(SetRowDecision(playlist, 0, 3));
    EXPECT_FALSE(SetRowDecision(playlist, 1, 1));
    EXPECT_EQ(playlist.at(0).status, 1);
}

TEST(RowDecision, ASelectionIsDecidedRowByRowPastRowsThatAreGone) {
    PlaylistManager playlist;
    for (const char* path : {"/show/a.mov", "/show/b.mov", "/show/c.mov"})
        playlist.AppendRowAsIs(PlaylistItemForPath(path));
    // The bad indices stand before and between the good ones, so the loop has to go on after them
    // to reach row 2. One changed row is enough for a true answer.
    EXPECT_TRUE(SetDecisionForRows(playlist, {7, 0, -1, 2}, 2)) << "rows no longer in the playlist are passed over";
    EXPECT_EQ(playlist.at(0).status, 2);
    EXPECT_EQ(playlist.at(1).status, 0) << "an unselected row keeps its decision";
    EXPECT_EQ(playlist.at(2).status, 2);
    EXPECT_FALSE(SetDecisionForRows(playlist, {0, 2}, 2)) << "nothing left to change";
    EXPECT_FALSE(SetDecisionForRows(playlist, {1}, 3));
}

TEST(RowDecision, AHostsDecisionReachesTheSeatsThatFollow) {
    // The send hook keeps a reference to this vector, so the hooks must be taken out again before
    // the test returns.
    std::vector<std::string> wire;
    DecisionSharingHooks hooks;
    hooks.host_seat = [] { return std::optional<DecisionHostSeat>({"s-1", "host-1", "Hana", 12.5}); };
    hooks.send = [&wire](const std::string& text) {
        wire.push_back(text);
        return true;
    };
    // A fixed clock lets the time in the message be compared exactly.
    hooks.wall_clock_ms = [] { return 1.7e12; };
    SetDecisionSharingHooks(hooks);
    PlaylistManager host;
    host.AppendRowAsIs(PlaylistItem{});  // a row without media has no place in the message
    host.AppendRowAsIs(PlaylistItemForPath("/show/sh010.mov"));
    host.AppendRowAsIs(PlaylistItemForPath("/show/sh020.mov"));
    EXPECT_TRUE(SetRowDecision(host, 2, 1));
    EXPECT_TRUE(SetRowDecision(host, 0, 2));
    // The hooks are shared by the whole program. Left in place, they would make a later test write
    // into a vector that is gone.
    SetDecisionSharingHooks({});
    ASSERT_EQ(wire.size(), 1u) << "nothing is sent for the row without media";
    const nlohmann::json sent = nlohmann::json::parse(wire[0]);
    // The index counts rows with media only: host row 2 is sent as 1 because row 0 has none. The
    // guest's list has no such row, so 1 finds the same shot there.
    EXPECT_EQ(sent["playlist_idx"], 1);
    EXPECT_EQ(sent["item_id"], "sh020.mov");
    EXPECT_EQ(sent["status"], "approved");
    EXPECT_EQ(sent["decided_by_id"], "host-1");
    EXPECT_EQ(sent["decided_at"], 1.7e12);

    PlaylistManager guest;
    guest.AppendRowAsIs(PlaylistItemForPath("/show/sh010.mov"));
    guest.AppendRowAsIs(PlaylistItemForPath("/show/sh020.mov"));
    nlohmann::json forged = sent;
    forged["is_host"] = false;
    EXPECT_FALSE(ApplyHostStateToRow(guest, forged)) << "only the host's state is applied";
    nlohmann::json other = sent;
    // Index 1 exists at the guest, but its row is sh020.mov. Index and item name must both agree
    // before the state is applied.
    other["item_id"] = "sh030.mov";
    EXPECT_FALSE(ApplyHostStateToRow(guest, other)) << "a row that is another shot here is left alone";
    EXPECT_EQ(guest.at(1).status, 0);
    ASSERT_TRUE(ApplyHostStateToRow(guest, sent));
    EXPECT_EQ(guest.at(1).status, 1);
    EXPECT_EQ(guest.at(1).decided_by_name, "Hana");
    EXPECT_EQ(guest.at(1).decided_status, 1) << "the stamp describes the applied status";
    EXPECT_EQ(guest.at(0).status, 0);
}

TEST(RowDecision, MessageIsRefusedOrCutAtCharacters) {
    ReviewDecisionState state;
    state.playlist_idx = 2;
    state.status = 2;
    state.item_id = "sh010.mov";
    state.decided_by_id = "host-1";
    std::string name;
    while (name.size() < 200) name += "\xC3\xA9";  // é, two bytes
    state.decided_by_name = name;
    const nlohmann::json message = nlohmann::json::parse(MakeDecisionStateMessage(state));
    EXPECT_EQ(message["type"], "review_decision");
    EXPECT_EQ(message["status"], "not_approved");
    EXPECT_EQ(message["is_host"], true);
    // The name is 200 bytes long, or 100 characters. The message keeps the first 128 bytes, which
    // are 64 whole characters.
    EXPECT_EQ(message["decided_by_name"].get<std::string>(), name.substr(0, 128));

    // Each refusal starts from the valid state and breaks one field, so the empty answer can only
    // come from that field.
    ReviewDecisionState refused = state;
    refused.decided_by_id.clear();
    EXPECT_EQ(MakeDecisionStateMessage(refused), "");
    refused = state;
    refused.playlist_idx = -1;
    EXPECT_EQ(MakeDecisionStateMessage(refused), "");
    refused = state;
    // An item name that is too long refuses the whole message, where a long decider's name is
    // merely cut. A shortened item name would no longer match a row.
    refused.item_id = std::string(5000, 'x');
    EXPECT_EQ(MakeDecisionStateMessage(refused), "");
}

TEST(RowDecision, UnansweredDecisionIsSentThreeTimesThenGivenUp) {
    std::vector<QueuedDecision> queue = {{"r1", "sh010.mov", "{...}", 1, 0, 100.0}};
    std::vector<double> sent_at;
    std::vector<GivenUpDecision> given_up;
    // The clock runs on to 120, well past the third sending at 110, so a fourth sending or a
    // second report of giving up would show.
    for (double now = 100.0; now <= 120.0; now += 1.0) {
        const DueDecisions due = TakeDueDecisions(queue, now);
        if (!due.messages.empty()) sent_at.push_back(now);
        given_up.insert(given_up.end(), due.given_up.begin(), due.given_up.end());
    }
    EXPECT_EQ(sent_at, (std::vector<double>{100.0, 105.0, 110.0}));
    ASSERT_EQ(given_up.size(), 1u);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(NotDeliveredNotice(given_up[0]), "Not delivered to the host: sh010.mov, Approved");
    // With an empty queue there is no next time to wake for, which is answered as -1.
    EXPECT_EQ(TakeDueDecisions(queue, 130.0).next_due, -1.0);
}

}  // namespace
