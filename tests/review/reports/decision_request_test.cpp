/*
 * Follows a guest's decision from the message text to the host's row. The first test builds a
 * request, reads it back, and then spoils one field at a time to see each refusal and its reason.
 * The second takes the steps on the host's side: finding the row the request means, writing the
 * decision to it, and remembering request ids so that a repeat is ignored. A row is found by index
 * and file name together, because guests count only the rows that have a path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "review/reports/decision_request.h"
#include "review/reports/row_decision.h"

namespace {

using nlohmann::json;

// A well-formed request made by the real builder, so the reader is tested against what is actually
// sent. Status 1 and index 1 are the values read back below.
json Request() {
    return json::parse(
        MakeReviewDecisionMessage("SESS-1", "guest", 1.0, "d-000000000001-1", 1, "b.mov", 1, "Ann", 5.0));
}

TEST(GuestDecisionRequest, ReadsOnlyWellFormedRequests) {
    DecisionRequest read;
    std::string error;
    const json good = Request();
    ASSERT_TRUE(ReadReviewDecisionMessage(good, read, &error, good.dump().size())) << error;
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.playlist_idx, 1);
    EXPECT_EQ(read.item_id, "b.mov");

    struct Case {
        const char* key;
        json value;
        const char* error;
    };
    // Each case changes one key of a good request, so the error can only come from that key. The
    // lengths sit one past their limits: 65 characters for an id and 129 for a name.
    const std::vector<Case> cases = {
        {"decision_version", 2, "decision_version"},
        {"is_host", true, "a state, not a request"},
        {"decided_by_id", "", "a state, not a request"},
        {"request_id", "short", "request_id"},
        {"request_id", "d-0000.0000001", "request_id"},
        {"request_id", std::string(65, 'a'), "request_id"},
        {"sender_id", "", "sender_id"},
        {"playlist_idx", -1, "playlist_idx"},
        {"item_id", "", "item_id"},
        {"status", "maybe", "status"},
        {"author_name", std::string(129, 'n'), "author_name"},
        {"client_ts", -1.0, "client_ts"},
    };
    for (const Case& item : cases) {
        json bad = good;
        bad[item.key] = item.value;
        error.clear();
        EXPECT_FALSE(ReadReviewDecisionMessage(bad, read, &error, bad.dump().size())) << item.key;
        EXPECT_EQ(error, item.error) << item.key;
    }
    // The size is passed in separately and decides by itself: the same good message is refused at
    // 4097 and read at 4096.
    EXPECT_FALSE(ReadReviewDecisionMessage(good, read, &error, 4097));
    EXPECT_EQ(error, "past 4 KiB");
    EXPECT_TRUE(ReadReviewDecisionMessage(good, read, &error, 4096));
    // The builder cuts a long author name on a character so its text always reads.
    const std::string long_name = std::string(127, 'n') + "\xc3\xa9";
    const json cut =
        json::parse(MakeReviewDecisionMessage("S", "g", 1.0, "d-000000000001-2", 0, "a.mov", 0, long_name, 1.0));
    // The name is 127 + 2 = 129 bytes. Cutting at 128 would split the two-byte last character, so
    // the whole character goes and 127 bytes remain.
    EXPECT_EQ(cut["author_name"], std::string(127, 'n'));
    // Two ids made for the same time must still differ, or the host would take the second request
    // for a repeat.
    EXPECT_NE(MakeDecisionRequestId(1.0), MakeDecisionRequestId(1.0));
    // The time is written as 12 hex digits, so 255 becomes 0000000000ff.
    EXPECT_EQ(MakeDecisionRequestId(255.0).rfind("d-0000000000ff-", 0), 0u);
}

TEST(GuestDecisionRequest, TheSharedRowAndTheHostsMemory) {
    PlaylistManager playlist;
    // The row without a path sits at position 1, so playlist positions and shared indexes part
    // from there on.
    for (const char* path : {"/a/a.mov", "", "/a/b.mov", "/c/b.mov"}) {
        PlaylistItem row;
        row.path = path;
        playlist.AppendRowAsIs(row);
    }
    EXPECT_EQ(FindDecisionRow(0, "a.mov", playlist.size(), RowPathsOf(playlist)), 0);
    EXPECT_EQ(FindDecisionRow(5, "a.mov", playlist.size(), RowPathsOf(playlist)), 0) << "the only row of that name";
    // Counting only rows with a path, index 2 is the third of them, "/c/b.mov", which is row 3 of
    // the playlist.
    EXPECT_EQ(FindDecisionRow(2, "b.mov", playlist.size(), RowPathsOf(playlist)), 3) << "the row at the index wins";
    EXPECT_EQ(FindDecisionRow(0, "b.mov", playlist.size(), RowPathsOf(playlist)), -1)
        << "two rows of that name, neither at the index";
    EXPECT_EQ(IndexAmongNonEmpty(playlist, 2), 1);
    EXPECT_EQ(IndexAmongNonEmpty(playlist, 1), -1);

    // An empty author name is stored as "Guest", so the row always shows who decided.
    EXPECT_TRUE(ApplyGuestDecisionToRow(playlist, 2, 1, "guest", "", 42.0));
    EXPECT_EQ(playlist.at(2).decided_by_name, "Guest");
    EXPECT_EQ(playlist.at(2).decided_status, 1);
    EXPECT_FALSE(ApplyGuestDecisionToRow(playlist, 2, 1, "guest", "Ann", 43.0)) << "the status did not change";

    DecisionRequestMemory memory;
    EXPECT_TRUE(memory.RememberDecisionRequest("g", "r1"));
    EXPECT_FALSE(memory.RememberDecisionRequest("g", "r1")) << "a resent request is not applied twice";
    // Ids are remembered for each sender, so the same id from another guest is new.
    EXPECT_TRUE(memory.RememberDecisionRequest("h", "r1"));
    // These 32 newer ids push "r1" out of the memory of "g", so it counts as new again.
    for (int k = 0; k < 32; ++k) memory.RememberDecisionRequest("g", "n" + std::to_string(k));
    EXPECT_TRUE(memory.RememberDecisionRequest("g", "r1")) << "only the last 32 ids are kept";
}

}  // namespace
