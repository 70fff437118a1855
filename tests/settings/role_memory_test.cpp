// The review roles kept per playlist and the unpublished-review reminder in
// the settings file: what is accepted, what is refused and why.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "settings/role_memory.h"

namespace {

using nlohmann::json;

json Person(const std::string& email, json roles) { return {{"email", email}, {"roles", roles}}; }
json Memory(json playlists) { return {{"version", 1}, {"playlists", playlists}}; }
json OnePlaylist(json people) { return Memory(json::array({{{"key", "/shows/a.qjl"}, {"people", people}}})); }

TEST(RoleMemoryTest, RefusesWithTheFirstReason) {
    json many = json::array();
    for (int i = 0; i < 65; ++i) many.push_back({{"key", "k" + std::to_string(i)}, {"people", json::array({Person("a@b.c", {"notes"})})}});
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
        RoleMemoryList list{{"kept", {{"x@y.z", kRoleNotes}}}};
        std::string why;
        EXPECT_FALSE(ReadRoleMemory(value, list, why)) << value.dump().substr(0, 80);
        EXPECT_EQ(why, reason) << value.dump().substr(0, 80);
        EXPECT_EQ(list.size(), 1u) << "a refusal changes nothing";
    }
    many.erase(many.begin());
    RoleMemoryList list;
    std::string why;
    EXPECT_TRUE(ReadRoleMemory(Memory(many), list, why)) << why;
    EXPECT_EQ(list.size(), 64u);
}

TEST(RoleMemoryTest, WhatIsWrittenReadsBackTheSame) {
    const RoleMemoryList list{{"/shows/a.qjl", {{"a@b.c", kRoleDecider | kRoleNotes}, {"d@e.f", kRoleNotes}}}};
    const json written = WriteRoleMemory(list);
    EXPECT_EQ(written["playlists"][0]["people"][0]["roles"], json({"decider", "notes"}));
    RoleMemoryList read;
    std::string why;
    ASSERT_TRUE(ReadRoleMemory(written, read, why)) << why;
    EXPECT_EQ(read, list);
}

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
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", {{"count", 2}, {"playlist", 5}}}}), (UnpublishedReview{2, ""}));
    EXPECT_EQ(ReadUnpublishedReviews({{"unpublished_review", "x"}}), UnpublishedReview{});
}

}  // namespace
