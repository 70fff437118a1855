// Members kept as text are written where the whole answer would have them:
// the same bytes as writing the answer in one piece, keys still in order;
// and a kept text, or a report's kept members, are built again exactly when
// their key moves.
#include "foundation/kept_json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

using nlohmann::json;

struct SpliceCase {
    const char* name;
    json answer;  // without the kept members
    std::vector<JsonMemberText> members;
    json whole;  // the same answer built in one piece
};

TEST(JsonTextWithMembers, WritesTheSameBytesAsTheWholeAnswer) {
    const std::string rows = R"([{"index":0,"path":"/m/a.mov"},{"index":1,"path":"/m/b.mov"}])";
    const SpliceCase cases[] = {
        {"a top-level member between others",
         {{"a", 1}, {"z", 2}},
         {{"", "playlist", rows}},
         {{"a", 1}, {"playlist", json::parse(rows)}, {"z", 2}}},
        {"into an object among its members",
         {{"media", {{"toast", "x"}, {"kept", 5}}}, {"b", true}},
         {{"media", "rows", rows}},
         {{"media", {{"toast", "x"}, {"kept", 5}, {"rows", json::parse(rows)}}}, {"b", true}}},
        {"replacing a member of that name",
         {{"media", {{"rows", "old"}}}},
         {{"media", "rows", "[]"}},
         {{"media", {{"rows", json::array()}}}}},
        {"into an object the answer lacks",
         json::object(),
         {{"ram_fit", "rows", "[]"}, {"ram_fit", "plan", "{}"}},
         {{"ram_fit", {{"rows", json::array()}, {"plan", json::object()}}}}},
        {"nothing kept", {{"a", {{"b", 1}}}}, {}, {{"a", {{"b", 1}}}}},
        {"keys that need escaping or sort before the closing quote",
         {{"ab!", 2}, {"a\"b", 3}, {"caf\u00e9", 4}},
         {{"", "ab", "1"}},
         {{"ab", 1}, {"ab!", 2}, {"a\"b", 3}, {"caf\u00e9", 4}}},
    };
    for (const SpliceCase& c : cases) EXPECT_EQ(JsonTextWithMembers(c.answer, c.members), JsonText(c.whole)) << c.name;
}

TEST(JsonTextWithMembers, WritingIntoAKeptStringReplacesItsTextAndKeepsItsRoom) {
    std::string out(1 << 20, 'x');
    const std::size_t room = out.capacity();
    WriteJsonTextWithMembers(out, {{"a", 1}}, {{"", "b", "[]"}});
    EXPECT_EQ(out, R"({"a":1,"b":[]})");
    EXPECT_GE(out.capacity(), room);
}

TEST(KeptJsonText, BuildsAgainOnlyWhenTheKeyMoves) {
    KeptJsonText<int> kept;
    int built = 0;
    const auto build = [&built] { return std::to_string(++built); };
    EXPECT_EQ(kept.For(7, build), "1");
    EXPECT_EQ(kept.For(7, build), "1");
    EXPECT_EQ(kept.For(8, build), "2");
    EXPECT_EQ(kept.For(7, build), "3") << "an older key is not remembered";
    EXPECT_EQ(kept.builds(), 3u);
}

// A report's kept members written beside the members built afresh give the
// report as built whole; they are built again, together, when the key moves.
TEST(KeptJsonMembers, KeptMembersJoinTheRestAsTheWholeReportAndFollowTheirKey) {
    KeptJsonMembers<int> kept;
    int built = 0;
    const auto build = [&built](int key) {
        return [&built, key] {
            ++built;
            return json{{"rects", {{"a", json::array({key, 2})}}}, {"stack", nullptr}};
        };
    };
    const json fresh = {{"panel", {{"drawn", true}}}};
    const std::vector<JsonMemberText> members = kept.For("panel", 1, build(1));
    EXPECT_EQ(JsonTextWithMembers(fresh, members),
              JsonText(json{{"panel", {{"drawn", true}, {"rects", {{"a", {1, 2}}}}, {"stack", nullptr}}}}));
    kept.For("panel", 1, build(1));
    EXPECT_EQ(built, 1) << "the same key keeps the texts";
    EXPECT_EQ(JsonTextWithMembers(fresh, kept.For("panel", 3, build(3))),
              JsonText(json{{"panel", {{"drawn", true}, {"rects", {{"a", {3, 2}}}}, {"stack", nullptr}}}}));
    EXPECT_EQ(built, 2);
}

}  // namespace
