// Declared members: the dispatcher reads and refuses them before the
// handler runs, in the kind's words unless the command keeps its own, fills
// the defaults, and the answer helper lays its lines out in the two forms
// scripts read.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_answer.h"
#include "app/automation/dispatch/command_entry.h"
#include "tests/app/automation/command_table_fixture.h"

namespace {

using nlohmann::json;

// The answer holds a closing parenthesis right before a quotation mark, which would end a plain
// raw string early, so this literal and others like it use the delimiter j.
const std::string kMissing =
    R"j({"cmd":"kinds","reason":"kinds: a required field is missing, nothing was done (see docs/automation.md)","status":"error"})j";

// The members the handler was handed, as one answer.
std::string EchoCheckedMembers(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    json got = json::object();
    const CommandArgs& args = request.Args();
    // Has asks whether the member is there, not whether it is true: "b":false is still echoed,
    // while an optional member left out gets no key in the answer.
    if (args.Has("n")) got["n"] = *args.Whole("n");
    if (args.Has("x")) got["x"] = *args.Number("x");
    if (args.Has("b")) got["b"] = *args.Flag("b");
    if (args.Has("t")) got["t"] = *args.Text("t");
    // Both are read without asking Has first. For "kinds" a request without them still yields
    // track 0 and f 7, so the entry has to supply these values before the handler runs.
    got["track"] = *args.Whole("track");
    got["f"] = *args.Whole("f");
    return CommandOk(request.Command(), got);
}

class DeclaredMembers : public testsupport::CommandTableTest {
protected:
    void SetUp() override {
        RegisterCommand(
            table_,
            CommandEntry{"kinds",
                         [this](IpcRequest& request, MainLoopState& state, PlayerServices& services, PlayerLoop& loop) {
                             // Counted before the echo, so a count of zero proves that the
                             // dispatcher itself gave the refusals. The lambda holds a pointer to
                             // the fixture, so the table must not be used after the fixture is
                             // gone.
                             ++handled_;
                             return EchoCheckedMembers(request, state, services, loop);
                         },
                         {WholeMember("n", 0, 4).Required(), NumberMember("x").Between(0, 1), FlagMember("b"),
                          TextMember("t"), TrackMember("track"), Int32Member("f").Default(7)}});
        // This entry mixes the ways a refusal can be worded: its own sentence for a missing
        // member, its own for a bad "rate", and the JSON library's for a bad "on". A non-number
        // for "f" also ends in the library's words, without being marked for it.
        CommandEntry own{"own-words",
                         EchoCheckedMembers,
                         {TextMember("path").Required(), NumberMember("rate").RefusedAs("rate: frames per second"),
                          FlagMember("on").TypedByLibrary(), TrackMember("track"), Int32Member("f")}};
        own.missing_answer = "missing 'path' field";
        // Applies to the missing answer and to the "rate" refusal. The answers that quote the
        // library still come out with sorted keys, as the last two cases of the layout test show.
        own.refusal_layout = AnswerLayout::StatusFirst;
        RegisterCommand(table_, std::move(own));
    }
    int handled_ = 0;
};

TEST_F(DeclaredMembers, EachKindIsReadOrRefusedInItsOwnWordsBeforeTheHandler) {
    struct Case {
        std::string members;
        std::string answer;
    };
    // The value is quoted only when it is of the right kind but out of range: 5 gives "not 5",
    // while 1.5 and true get the range alone. For "x" it is the range that depends on the kind: 2
    // is told "from 0 to 1", the text "0.5" is not.
    const Case cases[] = {
        {"", kMissing},
        {R"("x":0.5)", kMissing},
        {R"("n":5)", R"({"cmd":"kinds","reason":"n must be a whole number from 0 to 4, not 5","status":"error"})"},
        {R"("n":1.5)", R"({"cmd":"kinds","reason":"n must be a whole number from 0 to 4","status":"error"})"},
        {R"("n":true)", R"({"cmd":"kinds","reason":"n must be a whole number from 0 to 4","status":"error"})"},
        {R"("n":1,"x":2)", R"({"cmd":"kinds","reason":"x must be a finite number from 0 to 1","status":"error"})"},
        {R"("n":1,"x":"0.5")", R"({"cmd":"kinds","reason":"x must be a finite number","status":"error"})"},
        {R"("n":1,"b":1)", R"({"cmd":"kinds","reason":"b must be true or false","status":"error"})"},
        {R"("n":1,"t":3)", R"({"cmd":"kinds","reason":"t: a string","status":"error"})"},
        {R"("n":1,"track":"C")", R"j({"cmd":"kinds","reason":"unknown track (A or B)","status":"error"})j"},
        {R"("n":1,"track":2)", R"j({"cmd":"kinds","reason":"unknown track (A or B)","status":"error"})j"},
        {R"("n":1,"f":3000000000)",
         R"({"cmd":"kinds","reason":"f 3000000000 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647","status":"error"})"},
        // The first refused member in the declared order is the one named.
        {R"("n":9,"x":9)",
         R"({"cmd":"kinds","reason":"n must be a whole number from 0 to 4, not 9","status":"error"})"},
    };
    // The comma is added only when there are members, so the first case sends a bare command and
    // stays valid JSON.
    for (const Case& c : cases)
        EXPECT_EQ(AnswerTo(R"({"cmd":"kinds")" + (c.members.empty() ? "" : "," + c.members) + "}"), c.answer)
            << c.members;
    EXPECT_EQ(handled_, 0) << "a refused request reached the handler";
}

TEST_F(DeclaredMembers, TheHandlerGetsTheCheckedValuesAndTheDefaults) {
    // The upper end of n, 4, is accepted, and the second request takes the lower end, 0. There x
    // was sent as 1 and comes back as 1.0 because it is read as a floating-point number, "b" in
    // lower case is track 1, and -2.9 loses its fraction towards zero, giving -2 and not -3.
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":4})"), R"({"cmd":"kinds","f":7,"n":4,"status":"ok","track":0})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":0,"x":1,"b":false,"t":"a","track":"b","f":-2.9})"),
              R"({"b":false,"cmd":"kinds","f":-2,"n":0,"status":"ok","t":"a","track":1,"x":1.0})");
    EXPECT_EQ(handled_, 2);
}

TEST_F(DeclaredMembers, ACommandKeepsItsOwnRefusalsAndTheirLayout) {
    struct Case {
        std::string line;
        std::string answer;
    };
    const Case cases[] = {
        {R"({"cmd":"own-words"})", R"({"status":"error","cmd":"own-words","reason":"missing 'path' field"})"},
        {R"({"cmd":"own-words","path":"a","rate":"x"})",
         R"({"status":"error","cmd":"own-words","reason":"rate: frames per second"})"},
        {R"({"cmd":"own-words","path":"a","on":"yes"})",
         R"j({"cmd":"own-words","reason":"own-words failed: a member is of the wrong kind: type must be boolean, but is string (see docs/automation.md)","status":"error"})j"},
        {R"({"cmd":"own-words","path":"a","f":"x"})",
         R"j({"cmd":"own-words","reason":"own-words failed: a member is of the wrong kind: type must be number, but is string (see docs/automation.md)","status":"error"})j"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
}

TEST(CommandAnswer, WritesSortedOrStatusAndCommandFirst) {
    // The JSON object keeps its keys sorted, so "alpha" precedes "zeta" whatever the order here.
    // StatusFirst moves only status and cmd to the front; the rest, the reason included, stays
    // sorted.
    const json extra = {{"zeta", 1}, {"alpha", "a"}};
    EXPECT_EQ(CommandOk("go", extra), R"({"alpha":"a","cmd":"go","status":"ok","zeta":1})");
    EXPECT_EQ(CommandOk("go", extra, AnswerLayout::StatusFirst), R"({"status":"ok","cmd":"go","alpha":"a","zeta":1})");
    EXPECT_EQ(CommandOk("go"), R"({"cmd":"go","status":"ok"})");
    EXPECT_EQ(CommandRefusal("go", "no"), R"({"cmd":"go","reason":"no","status":"error"})");
    EXPECT_EQ(CommandRefusal("go", "no", {{"path", "/a"}}, AnswerLayout::StatusFirst),
              R"({"status":"error","cmd":"go","path":"/a","reason":"no"})");
    // A name that is not UTF-8 is written, not thrown.
    EXPECT_EQ(CommandRefusal("go", "bad \xFF"),
              "{\"cmd\":\"go\",\"reason\":\"bad \xEF\xBF\xBD\",\"status\":\"error\"}");
}

TEST(CommandMemberText, SaysTheRangeFromTheKindWhenTheEntryGivesNone) {
    EXPECT_EQ(MemberRangeText(WholeMember("n", 0, 4).Required()), "integer, 0 to 4, required");
    // A default takes the place of "required" or "optional" in the text, and a Doc text, as in the
    // last case, replaces the built text as a whole.
    EXPECT_EQ(MemberRangeText(NumberMember("x").Between(0.5, 2).Default(1)), "number, 0.5 to 2; default 1");
    EXPECT_EQ(MemberRangeText(FlagMember("b")), "true or false, optional");
    EXPECT_EQ(MemberRangeText(TextMember("t").Doc("text, required; a file", "")), "text, required; a file");
}

}  // namespace
