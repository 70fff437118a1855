#include "foundation/command_answer.h"

#include <gtest/gtest.h>

#include "foundation/json_text.h"

namespace {

using nlohmann::json;

}  // namespace

TEST(CommandAnswer, WritesSortedOrStatusAndCommandFirst) {
    const json extra = {{"zeta", 1}, {"alpha", "a"}};
    EXPECT_EQ(CommandOk("go", extra), R"({"alpha":"a","cmd":"go","status":"ok","zeta":1})");
    EXPECT_EQ(CommandOk("go", extra, AnswerLayout::StatusFirst), R"({"status":"ok","cmd":"go","alpha":"a","zeta":1})");
    EXPECT_EQ(CommandOk("go"), R"({"cmd":"go","status":"ok"})");
    EXPECT_EQ(CommandRefusal("go", "no"), R"({"cmd":"go","reason":"no","status":"error"})");
    EXPECT_EQ(CommandRefusal("go", "no", {{"path", "/a"}}, AnswerLayout::StatusFirst),
              R"({"status":"error","cmd":"go","path":"/a","reason":"no"})");
    // A failed outcome says so by its status alone, with no reason.
    EXPECT_EQ(CommandOutcome("go", false, extra), R"({"alpha":"a","cmd":"go","status":"error","zeta":1})");
    EXPECT_EQ(CommandOutcome("go", true), R"({"cmd":"go","status":"ok"})");
    // A name that is not UTF-8 is written, not thrown.
    EXPECT_EQ(CommandRefusal("go", "bad \xFF"),
              "{\"cmd\":\"go\",\"reason\":\"bad \xEF\xBF\xBD\",\"status\":\"error\"}");
}

// The object forms are the same answers for the handlers that hand an object
// up: written out, they read as the lines do.
TEST(CommandAnswer, ObjectsAreTheSortedAnswers) {
    const json extra = {{"zeta", 1}, {"alpha", "a"}};
    EXPECT_EQ(JsonText(CommandOkObject("go", extra)), CommandOk("go", extra));
    EXPECT_EQ(JsonText(CommandRefusalObject("go", "no", extra)), CommandRefusal("go", "no", extra));
    EXPECT_EQ(JsonText(CommandRefusalObject("go", "no", nullptr, AnswerLayout::SortedAsMessage)),
              R"({"cmd":"go","message":"no","status":"error"})");
    // An extra that is not an object adds nothing rather than throwing.
    EXPECT_EQ(JsonText(CommandOkObject("go", json::array({1}))), R"({"cmd":"go","status":"ok"})");
}

// A member handed over as text takes its sorted place, wherever it falls,
// and the line reads as the one written from the whole tree.
TEST(CommandAnswer, AMemberGivenAsTextKeepsItsSortedPlace) {
    const json extra = {{"list", {1, 2}}, {"path", "/a \xFF"}, {"zeta", 0.5}};
    for (const char* name : {"aaa", "items", "sums", "zz"}) {
        SCOPED_TRACE(name);
        json whole = extra;
        whole[name] = {{"x", 96.0}};
        EXPECT_EQ(CommandOkWithText("go", extra, name, R"({"x":96.0})"), CommandOk("go", whole));
    }
    EXPECT_EQ(CommandOkWithText("go", nullptr, "items", "[]"), R"({"cmd":"go","items":[],"status":"ok"})");
}
