// A pipeline tool's earlier notes: its answer checked field by field, and
// the per-shot store that asks, waits, merges pages and closes.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "review/notes/earlier_notes_store.h"

namespace {

using nlohmann::json;
using namespace earlier_notes;

// A card that is accepted as it stands, so a refusal in the tests below comes from the field they
// change.
json Card(const std::string& id) { return {{"id", id}, {"kind", "note"}, {"text", "note " + id}}; }

json Answer(json cards) { return {{"key", "en-1"}, {"row", 0}, {"cards", std::move(cards)}}; }

// Returns the reader's message, which is empty when the answer is accepted.
std::string Refusal(const json& value) {
    EarlierNotesAnswer answer;
    return ReadEarlierNotesAnswer(value, answer);
}

TEST(EarlierNotesAnswer, RefusesWithTheFieldNamed) {
    json with_card = Answer({Card("a")});
    // Merges the patch into a valid answer. In a JSON merge patch a null removes the key, so the
    // cases that need "cards" to be null are written out in full instead.
    const auto changed = [&](const json& patch) {
        json value = Answer({Card("a")});
        value.merge_patch(patch);
        return value;
    };
    // Does the same one level down, on the card. Arrays in a patch replace the old value whole.
    const auto card_with = [&](const json& patch) {
        json card = Card("a");
        card.merge_patch(patch);
        return Answer({card});
    };
    struct Case {
        json value;
        const char* refusal;
    };
    // Many cases sit just outside a rule: 3.0 is a float in JSON even though it is whole,
    // 2147483648 is one above the largest int32_t, and "/shots.png/a" has its extension on the
    // folder, not the file. The text with a NUL is built with its length, 3, because a plain
    // literal would end at the "a".
    const std::vector<Case> cases = {
        {json::array(), "the answer must be a JSON object"},
        {changed({{"row", 3.0}}), "row must be an integer from 0"},
        {changed({{"row", 2147483648LL}}), "row must be an integer from 0"},
        {json{{"key", "en-1"}, {"row", 0}, {"cards", nullptr}, {"error", "x"}}, "cards and error: one or the other"},
        {json{{"key", "en-1"}, {"row", 0}, {"cards", nullptr}}, "cards must be an array"},
        {changed({{"total", 1000001}}), "total must be from 0 to 1000000"},
        {card_with({{"kind", "Note"}}), "cards[0].kind must be \"note\" or \"correction\""},
        {card_with({{"verdict", "approved"}}),
         "cards[0].verdict must be \"Approved\", \"Not Approved\", \"Pending\" or \"\""},
        {card_with({{"category_color", "#a0b1c"}}), "cards[0].category_color must be \"#rrggbb\""},
        {card_with({{"created_at", "2024-05-01 10:30"}}), "cards[0].created_at must be an ISO 8601 date"},
        {card_with({{"created_at", "2024-13-01"}}), "cards[0].created_at must be an ISO 8601 date"},
        {card_with({{"thumbnails", {{{"path", "C:\\shots\\a.png"}}}}}),
         "cards[0].thumbnails[0].path must be an absolute path on this computer"},
        {card_with({{"thumbnails", {{{"path", "//server/a.png"}}}}}),
         "cards[0].thumbnails[0].path must be an absolute path on this computer"},
        {card_with({{"thumbnails", {{{"path", "/shots.png/a"}}}}}),
         "cards[0].thumbnails[0].path must name a .png, .jpg or .jpeg"},
        {card_with(
             {{"replies", json::array({json::object(), json::object(), json::object(), json::object(), json::object(),
                                       json::object(), json::object(), json::object(), json::object(), json::object(),
                                       json::object(), json::object(), json::object(), json::object(), json::object(),
                                       json::object(), json::object(), json::object(), json::object(), json::object(),
                                       json::object()})}}),
         "cards[0].replies holds 21, more than 20"},
        {Answer({Card("a"), Card("a")}), "cards[1].id repeats an earlier card's"},
        {card_with({{"text", std::string("a\0b", 3)}}), "cards[0].text holds a NUL byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.value), c.refusal) << c.value.dump();
    // The limit itself passes, where 1000001 above is refused. An empty list of cards is a valid
    // answer too.
    EXPECT_EQ(Refusal(changed({{"total", 1000000}})), "");
    EXPECT_EQ(Refusal(Answer(json::array())), "");
}

// Covers what the reader derives beyond copying: numbers for kind and verdict, colour bytes, and
// ready-made label texts. It also shows that a .PNG in capitals and a negative frame are accepted.
TEST(EarlierNotesAnswer, FillsTheCards) {
    json card = Card("a");
    card.merge_patch({{"kind", "correction"},
                      {"version", "v002"},
                      {"verdict", "Approved"},
                      {"category_color", "#A0b1C2"},
                      {"author", "Ann"},
                      {"created_at", "2024-05-01T10:30:00.125+02:00"},
                      {"thumbnails", {{{"path", "/shots/a.PNG"}, {"frame", -5}}}},
                      {"replies", {{{"author", "Bo"}, {"created_at", "2024-02-31"}}}}});
    EarlierNotesAnswer answer;
    ASSERT_EQ(ReadEarlierNotesAnswer(Answer({card}), answer), "");
    const EarlierCard& read = answer.cards.at(0);
    EXPECT_EQ(read.kind, 1);
    EXPECT_EQ(read.verdict, 1);
    // Hex digits count in either case: A0 is 160, b1 is 177, C2 is 194.
    EXPECT_EQ(read.color, (std::array<uint8_t, 3>{160, 177, 194}));
    // The time is cut to the minute and shown as sent: 10:30:00.125+02:00 stays 10:30, with no
    // shift to another zone.
    EXPECT_EQ(read.header, "v002 \u00b7 Ann \u00b7 2024-05-01 10:30");
    EXPECT_EQ(read.thumbnails.at(0).label, "frame -5");
    EXPECT_EQ(read.replies.at(0).label, "Bo \u00b7 2024-02-31");
    EXPECT_EQ(read.replies_text, "1 reply");
}

// Builds a page as if it had been read already. cursor names the request it answers and next the
// older page after it, empty when there is none. The key is fixed at "en-1", the first one a new
// store gives out, so these pages reach the shot a test opens first.
EarlierNotesAnswer Page(const std::string& cursor, std::vector<std::string> ids, const std::string& next) {
    EarlierNotesAnswer answer;
    answer.key = "en-1";
    answer.cursor = cursor;
    answer.next_cursor = next;
    for (const std::string& id : ids) {
        EarlierCard card;
        card.id = id;
        answer.cards.push_back(card);
    }
    return answer;
}

// Keeps the order of the entry's cards, since the tests check where merged cards land.
std::vector<std::string> Ids(const EarlierNotesEntry& entry) {
    std::vector<std::string> ids;
    for (const EarlierCard& card : entry.cards) ids.push_back(card.id);
    return ids;
}

TEST(EarlierNotesStore, AsksOncePerOpeningAndMergesPages) {
    EarlierNotesStore store;
    // Open hands back the request to send rather than sending it. The path stays in the store: the
    // request identifies the shot by key, row and tracking data.
    const json request = store.Open("/s/a.mov", 2, json{{"shot_id", "A"}}, 0.0);
    EXPECT_EQ(request, (json{{"event", "earlier-notes-request"},
                             {"key", "en-1"},
                             {"row", 2},
                             {"cursor", ""},
                             {"limit", 20},
                             {"x_tracking", {{"shot_id", "A"}}}}));
    EXPECT_TRUE(store.Open("/s/a.mov", 2, nullptr, 1.0).is_null()) << "an open shot is not asked again";
    EXPECT_EQ(store.Open("/s/b.mov", 3, nullptr, 1.0).value("key", ""), "en-2");

    EXPECT_TRUE(store.Apply(Page("", {"c", "b"}, "p2")).kept);
    // Taken by reference, so the merges below show through it. The plus in the heading says that a
    // next cursor, here p2, is still held.
    EarlierNotesEntry& entry = *store.Find("/s/a.mov");
    EXPECT_EQ(EarlierNotesHeading(&entry), "Earlier notes (2+)");
    const json older = store.RequestPage("/s/a.mov", 2, nullptr, true, false, 2.0);
    EXPECT_EQ(older.value("cursor", ""), "p2");
    EXPECT_EQ(EarlierNotesStatusText(&entry), "Loading older notes...");
    store.Apply(Page("p2", {"b", "a"}, ""));
    EXPECT_EQ(Ids(entry), (std::vector<std::string>{"c", "b", "a"})) << "a repeated card is added once";
    // A newer page whose last card is held keeps the older cards behind it.
    store.Apply(Page("", {"d", "c"}, "p9"));
    // The page d, c meets the held list at c, so d goes in front and b, a stay behind it.
    EXPECT_EQ(Ids(entry), (std::vector<std::string>{"d", "c", "b", "a"}));
    // The list already reaches its oldest card, so the newer page's p9 must not replace the empty
    // cursor. Taking it would offer older pages that are already held.
    EXPECT_EQ(entry.next_cursor, "");
}

// The first page is answered, so the request that expires is the one for p2, sent at 10 and 31
// seconds old at 41.
TEST(EarlierNotesStore, AnUnansweredRequestTimesOutAndALateOlderPageIsNotKept) {
    EarlierNotesStore store;
    store.Open("/s/a.mov", 0, nullptr, 0.0);
    store.Apply(Page("", {"b"}, "p2"));
    store.RequestPage("/s/a.mov", 0, nullptr, true, false, 10.0);
    ExpireEarlierNotesRequests(store, 41.0);
    EarlierNotesEntry& entry = *store.Find("/s/a.mov");
    EXPECT_EQ(EarlierNotesStatusText(&entry), "Dovrane did not answer.");
    EXPECT_EQ(store.InFlight(), 0);
    // The page answers a request that was given up, so it is dropped and the entry stays in its
    // timed-out state, 1.
    EXPECT_FALSE(store.Apply(Page("p2", {"a"}, "")).kept);
    EXPECT_EQ(entry.state, 1);
    // Asking again after the timeout repeats the request that failed, with its cursor p2, instead
    // of starting over from the first page.
    EXPECT_EQ(store.RequestPage("/s/a.mov", 0, nullptr, false, true, 42.0).value("cursor", ""), "p2");
}

// Both requests start at 100, so a single call at 130.5 has to expire the two of them and bring
// the count from 2 to 0.
TEST(EarlierNotesStore, OnlyRequestsWaitingOverThirtySecondsExpireAndEachLowersTheCount) {
    EarlierNotesStore store;
    store.Open("/s/a.mov", 0, nullptr, 100.0);
    store.Open("/s/b.mov", 1, nullptr, 100.0);
    ASSERT_EQ(store.InFlight(), 2);
    ExpireEarlierNotesRequests(store, 130.0);  // exactly 30 s is not enough
    EXPECT_EQ(store.InFlight(), 2);
    ExpireEarlierNotesRequests(store, 130.5);
    EXPECT_EQ(store.InFlight(), 0);
    EXPECT_EQ(store.Find("/s/b.mov")->state, 1);
}

// Follows the keys through closing: en-1 goes first because no view shows its shot, and en-2 stays
// open while its flag is set.
TEST(EarlierNotesStore, ClosesWhatNoViewShowsAndResetsKeepCounting) {
    EarlierNotesStore store;
    store.Open("/s/a.mov", 0, nullptr, 0.0);
    store.Open("/s/b.mov", 1, nullptr, 0.0);
    store.Find("/s/b.mov")->shown_in_notes_tab = true;
    EXPECT_EQ(store.CollectClosedEarlierNotes(), (json{{"event", "earlier-notes-closed"}, {"keys", {"en-1"}}}));
    EXPECT_TRUE(store.CollectClosedEarlierNotes().is_null()) << "a key is listed once";
    // Closing everything takes the shown entry as well, but does not list en-1 a second time.
    EXPECT_EQ(store.CloseAllEarlierNotes(), (json{{"event", "earlier-notes-closed"}, {"keys", {"en-2"}}}));
    // The same path gets a new key after the reset, so a late answer to en-1 cannot be taken for
    // this request's.
    EXPECT_EQ(store.Open("/s/a.mov", 0, nullptr, 0.0).value("key", ""), "en-3");
}

}  // namespace
