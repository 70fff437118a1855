// The review roles kept per playlist and the unpublished-review reminder in
// the settings file: what is accepted, what is refused and why.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "settings/role_memory.h"

namespace {

using nlohmann::json;

json Person(const std::string& email, json roles) { return {{"email", email}, {"roles", roles}}; }
json Memory(json playlists) { return {{"version", 1}, {"playlists", playlists}}; }
// json::array keeps the one playlist inside a list; bare braces around key and value pairs would
// make nlohmann build an object instead.
json OnePlaylist(json people) { return Memory(json::array({{{"key", "/shows/a.qjl"}, {"people", people}}})); }

TEST(RoleMemoryTest, RefusesWithTheFirstReason) {
    json many = json::array();
    for (int i = 0; i < 65; ++i)
        many.push_back({{"key", "k" + std::to_string(i)}, {"people", json::array({Person("a@b.c", {"notes"})})}});
    // The version must be the integer 1, so 1.0 fails like 2. Addresses must already be in normal
    // form: a capital or a leading blank is refused here, not repaired. Where a value breaks two
    // rules the earlier check gives the reason: the 1025-character key also comes without people,
    // yet the answer is about the key.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::array(), "not an object"},
        {{{"version", 2}, {"playlists", json::array()}}, "version"},
        {{{"version", 1.0}, {"playlists", json::array()}}, "version"},
        {{{"version", 1}}, "playlists"},
        {Memory(many), "too many playlists"},
        {Memory(json::array({{{"key", std::string(1025, 'k')}, {"people", json::array()}}})), "a playlist's key"},
        {OnePlaylist(json::array({Person("a@b.c", {"pilot"})})), "a role"},
        {OnePlaylist(json::array({Person("A@b.c", {"notes"})})), "an e-mail"},
        {OnePlaylist(json::array({Person(" a@b.c", {"notes"})})), "an e-mail"},
        {OnePlaylist(json::array({Person("a@b.c", json::array())})), "a person without a role"},
        {OnePlaylist(json::array({Person("a@b.c", {"notes", "notes", "decider", "notes"})})), "a person"},
        {OnePlaylist(json::array()), "a playlist without people"},
        {OnePlaylist(json::array({Person("a@b.c", {"notes"}), Person("a@b.c", {"decider"})})), "an e-mail twice"},
    };
    for (const auto& [value, reason] : cases) {
        // The list starts with one entry so that a reader that clears or fills it before all
        // checks are done would change its size.
        RoleMemoryList list{{"kept", {{"x@y.z", kRoleNotes}}}};
        std::string why;
        EXPECT_FALSE(ReadRoleMemory(value, list, why)) << value.dump().substr(0, 80);
        EXPECT_EQ(why, reason) << value.dump().substr(0, 80);
        EXPECT_EQ(list.size(), 1u) << "a refusal changes nothing";
    }
    // Without k0, 64 playlists remain and are accepted; with the 65 refused above this pins the
    // limit from both sides.
    many.erase(many.begin());
    RoleMemoryList list;
    std::string why;
    EXPECT_TRUE(ReadRoleMemory(Memory(many), list, why)) << why;
    EXPECT_EQ(list.size(), 64u);
}

TEST(RoleMemoryTest, WhatIsWrittenReadsBackTheSame) {
    const RoleMemoryList list{{"/shows/a.qjl", {{"a@b.c", kRoleDecider | kRoleNotes}, {"d@e.f", kRoleNotes}}}};
    const json written = WriteRoleMemory(list);
    // Role bits are written as names, decider before notes. JSON arrays compare in order, so a
    // changed order fails here.
    EXPECT_EQ(written["playlists"][0]["people"][0]["roles"], json({"decider", "notes"}));
    RoleMemoryList read;
    std::string why;
    ASSERT_TRUE(ReadRoleMemory(written, read, why)) << why;
    EXPECT_EQ(read, list);
}

// The Key functions keep what they read in state outside the test: the readers fill it from one
// settings object and the writers put it into another.
TEST(RoleMemoryTest, TheKeysSurviveASave) {
    const json settings = {{"role_memory", OnePlaylist(json::array({Person("a@b.c", {"notes"})}))},
                           {"unpublished_review", {{"count", 3}, {"playlist", "/shows/a.qjl"}}}};
    ReadRoleMemoryKey(settings);
    ReadUnpublishedReviewKey(settings);
    json saved = json::object();
    WriteRoleMemoryKey(saved);
    WriteUnpublishedReviewKey(saved);
    EXPECT_EQ(saved["role_memory"], settings["role_memory"]);
    EXPECT_EQ(saved["unpublished_review"], settings["unpublished_review"]);
    // Settings without the keys clear that state instead of leaving the earlier values in it. The
    // writers then add no key at all, not an empty one.
    ReadRoleMemoryKey(json::object());
    ReadUnpublishedReviewKey(json::object());
    json empty = json::object();
    WriteRoleMemoryKey(empty);
    WriteUnpublishedReviewKey(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(UnpublishedReviewTest, AnythingUnusableIsNothingToRemind) {
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", {{"count", 0}, {"playlist", "p"}}}}), UnpublishedReview{});
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", {{"count", -3}}}}), UnpublishedReview{});
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", {{"count", 2}, {"playlist", 5}}}}),
              (UnpublishedReview{2, ""}));
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", "x"}}), UnpublishedReview{});
}

}  // namespace

TEST(RoleMemoryTest, AddressesNormaliseByOneRule) {
    EXPECT_EQ(NormalizeEmailAddress("\t Mira.Okafor@Studio.EXAMPLE \t"), "mira.okafor@studio.example");
    EXPECT_EQ(NormalizeEmailAddress("a@b"), "a@b");
    EXPECT_EQ(NormalizeEmailAddress("émile@b.c"), "émile@b.c") << "bytes above 127 are kept";
    const std::string too_long = std::string(250, 'a') + "@b.cd";
    // Empty text is the answer for an address that can't be used. Blanks are trimmed at the ends
    // only, so one inside refuses the address, as does a second @ or an @ with nothing on one
    // side.
    for (const std::string& bad : {std::string(""), std::string(" \t "), std::string("a@@b"), std::string("a@b@c"),
                                   std::string("mira okafor@b.c"), std::string("@ab"), std::string("ab@"),
                                   std::string("@"), std::string("a\x7f@b"), std::string("a\n@b"), too_long})
        EXPECT_EQ(NormalizeEmailAddress(bad), "") << bad;
}

TEST(RoleMemoryTest, ReviewKeyIsTheFnvHashOfThePath) {
    EXPECT_EQ(PlaylistDecisionKey(""), "");
    EXPECT_EQ(PlaylistDecisionKey("a"), "pl1:af63dc4c8601ec8c");  // the published FNV-1a 64 value of "a"
    EXPECT_NE(PlaylistDecisionKey("/shows/a.qjl"), PlaylistDecisionKey("/shows/A.qjl"));
}

TEST(RoleMemoryTest, RolesAreSetMovedAndDropped) {
    RoleMemoryList list;
    EXPECT_FALSE(SetRememberedRoles(list, "", "a@b.c", kRoleDecider));
    EXPECT_FALSE(SetRememberedRoles(list, std::string(1025, 'k'), "a@b.c", kRoleDecider));
    EXPECT_FALSE(SetRememberedRoles(list, "k", "not an address", kRoleDecider));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(SetRememberedRoles(list, "k", "A@B.C", kRolePilot | kRoleDecider | kRoleNotes));
    EXPECT_EQ(RememberedRoles(list, "k", " a@b.c"), kRoleDecider | kRoleNotes) << "the pilot bit is never kept";
    ASSERT_TRUE(SetRememberedRoles(list, "other", "a@b.c", kRoleNotes));
    ASSERT_TRUE(SetRememberedRoles(list, "k", "d@e.f", kRoleNotes));
    EXPECT_EQ(list.back().key, "k") << "a touched playlist moves to the end";
    EXPECT_EQ(list.back().people.back().email, "d@e.f");
    ASSERT_TRUE(SetRememberedRoles(list, "other", "a@b.c", 0));
    EXPECT_EQ(list.size(), 1u) << "a playlist left without people goes";

    RoleMemoryList full;
    // k0 to k63 fill the 64 places. k63 is already last, so giving it more people leaves the order
    // alone, and the new key then pushes out k0.
    for (int i = 0; i < 64; ++i) SetRememberedRoles(full, "k" + std::to_string(i), "a@b.c", kRoleNotes);
    for (int i = 0; i < 65; ++i) SetRememberedRoles(full, "k63", "p" + std::to_string(i) + "@b.c", kRoleNotes);
    SetRememberedRoles(full, "new", "a@b.c", kRoleNotes);
    EXPECT_EQ(full.size(), 64u);
    EXPECT_EQ(full.front().key, "k1") << "the least recently touched playlist makes room";
    const auto k63 = std::find_if(full.begin(), full.end(), [](const PlaylistRoles& p) { return p.key == "k63"; });
    ASSERT_NE(k63, full.end());
    EXPECT_EQ(k63->people.size(), 64u);
    EXPECT_EQ(RememberedRoles(full, "k63", "a@b.c"), 0) << "the oldest person made room";
}

TEST(RoleMemoryTest, TouchMovesAKeyLastWithItsPeopleOrMakesRoomForANewOne) {
    KeyedAddressLists lists;
    for (const char* key : {"a", "b", "c"}) lists.Touch(key);
    lists[1].people.push_back({"x@y.z", kRoleDecider});
    // Touch returns a reference to the entry in its new place, not a copy. Later calls can move or
    // drop entries, so the reference is used up before the next one.
    PlaylistRoles& b = lists.Touch("b");
    EXPECT_EQ(b.people, (std::vector<PersonRoles>{{"x@y.z", kRoleDecider}}));
    EXPECT_EQ(&b, &lists.back());
    EXPECT_EQ(lists.front().key, "a");
    EXPECT_EQ(lists[1].key, "c") << "the others keep their order";
    // The order is now a, c, b. With 61 more keys there are 64, and "new" then pushes out a, which
    // leaves c in front.
    for (int i = 0; i < 61; ++i) lists.Touch("k" + std::to_string(i));
    ASSERT_EQ(lists.size(), 64u);
    EXPECT_TRUE(lists.Touch("new").people.empty());
    EXPECT_EQ(lists.size(), 64u);
    EXPECT_EQ(lists.front().key, "c") << "the least recently used key went";
}

TEST(RoleMemoryTest, DecisionsAllowedPerPlaylistAndWithdrawnEverywhere) {
    RoleMemoryList list;
    const std::string key = PlaylistDecisionKey("/shows/a.qjl");
    EXPECT_FALSE(AllowDecisionsForEmail(list, "", "a@b.c", true)) << "a playlist without a file keeps nothing";
    // AllowDecisionsForEmail takes the playlist's path and hashes it to the key itself, while
    // SetRememberedRoles takes the finished key. Its result says whether the list changed, not
    // whether the address is now allowed.
    EXPECT_TRUE(AllowDecisionsForEmail(list, "/shows/a.qjl", "A@b.c", true));
    EXPECT_FALSE(AllowDecisionsForEmail(list, "/shows/a.qjl", "a@b.c", true)) << "allowed already";
    EXPECT_EQ(RememberedRoles(list, key, "a@b.c"), kRoleDecider);
    SetRememberedRoles(list, PlaylistDecisionKey("/shows/b.qjl"), "a@b.c", kRoleDecider | kRoleNotes);
    SetRememberedRoles(list, PlaylistDecisionKey("/shows/c.qjl"), "x@y.z", kRoleDecider);
    // Allowing concerns one playlist, but taking it back reaches the address under other keys too:
    // a.qjl is named, yet b.qjl goes from decider and notes to notes alone. c.qjl belongs to
    // another address and stays, so three entries become two.
    EXPECT_TRUE(AllowDecisionsForEmail(list, "/shows/a.qjl", "a@b.c", false));
    EXPECT_EQ(RememberedRoles(list, key, "a@b.c"), 0);
    EXPECT_EQ(RememberedRoles(list, PlaylistDecisionKey("/shows/b.qjl"), "a@b.c"), kRoleNotes)
        << "the address keeps its other roles";
    EXPECT_EQ(list.size(), 2u) << "the playlist that held only this decider goes";
    EXPECT_FALSE(WithdrawDecisionsForEmail(list, "a@b.c"));
    EXPECT_FALSE(WithdrawDecisionsForEmail(list, ""));
}
