// Declared members: the dispatcher reads and refuses them before the
// handler runs, in the kind's words naming the member unless the command
// keeps its own, takes a null for an absent member, fills the defaults, and
// the answer helper lays its lines out in the two forms scripts read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "app/commands/command_entry.h"
#include "tests/app/automation/command_table_fixture.h"

namespace {

using nlohmann::json;

// The answer the tests expect when "n" is absent from "kinds", an entry that sets no
// missing_answer; "own-words" sets one and is answered with that instead.
const std::string kMissing =
    R"j({"cmd":"kinds","reason":"kinds: a required field is missing, nothing was done (see docs/automation.md)","status":"error"})j";

// The members the handler was handed, as one answer.
std::string EchoCheckedMembers(IpcRequest& request, const CommandContext&) {
    // The four guarded members have no default in "kinds", so each is copied only if the request
    // gave it. That makes an absent member visible in the answer as a missing key, not as a zero
    // or an empty text.
    json got = json::object();
    const CommandArgs& args = request.Args();
    if (args.Has("n")) got["n"] = *args.Whole("n");
    if (args.Has("x")) got["x"] = *args.Number("x");
    if (args.Has("b")) got["b"] = *args.Flag("b");
    if (args.Has("t")) got["t"] = *args.Text("t");
    // "track" and "f" are read without asking Has, so a request may run this handler only through
    // an entry that fills both. "kinds" does: with neither given, the answer carries track 0 and f
    // 7.
    got["track"] = *args.Whole("track");
    got["f"] = *args.Whole("f");
    // The command and the "ok" status are merged into the members and the keys come out sorted, so
    // the expected answers list "b" before "cmd" and "status" before "t".
    return CommandOk(request.Command(), got);
}

// Registers one entry that leaves the refusal words to the member kinds and one that overrides
// them, so the tests can compare both through the same dispatcher. A test that needs another shape
// registers its own entry on top.
class DeclaredMembers : public testsupport::CommandTableTest {
protected:
    void SetUp() override {
        RegisterCommand(
            table_, CommandEntry{"kinds",
                                 [this](IpcRequest& request, const CommandContext& context) {
                                     // Counted in the wrapper and not in EchoCheckedMembers, which
                                     // other entries share: the count then says how often a
                                     // "kinds" request got past the member checks.
                                     ++handled_;
                                     return EchoCheckedMembers(request, context);
                                 },
                                 {WholeMember("n", 0, 4).Required(), NumberMember("x").Between(0, 1), FlagMember("b"),
                                  TextMember("t"), TrackMember("track"), Int32Member("f").Default(7)}});
        // Each member tries a different source of words: "path" is required, "rate" brings a whole
        // sentence of its own, "on" and "f" keep their kind's sentence. This handler does not
        // touch handled_.
        CommandEntry own{"own-words",
                         EchoCheckedMembers,
                         {TextMember("path").Required(), NumberMember("rate").RefusedAs("rate: frames per second"),
                          FlagMember("on").TypedByLibrary(), TrackMember("track"), Int32Member("f")}};
        own.missing_answer = "missing 'path' field";
        // Puts "status" ahead of "cmd" and "reason" in a refusal, where "kinds" answers with
        // sorted keys. It holds for the missing answer too, as no separate missing_layout is set
        // here.
        own.refusal_layout = AnswerLayout::StatusFirst;
        // The entry is moved into the table, so its words and layout have to be set before this
        // line.
        RegisterCommand(table_, std::move(own));
    }
    // Googletest builds a new fixture for each test, so the count starts at 0 every time.
    int handled_ = 0;
};

// Because "n" is required, a row aimed at another member also sends "n":1; without it the answer
// would be kMissing, as the row with only "x" shows.
TEST_F(DeclaredMembers, EachKindIsReadOrRefusedInItsOwnWordsBeforeTheHandler) {
    struct Case {
        std::string members;
        std::string answer;
    };
    // The words depend on how a value fails. For "n", 5 is a whole number out of range and is
    // quoted back ("not 5"), while 1.5 and true are not whole numbers and are not quoted. For "x",
    // 2 is told the range, but the text "0.5" is only told that a finite number is needed.
    const Case cases[] = {
        {"", kMissing},
        {R"("x":0.5)", kMissing},
        {R"("n":null)", kMissing},  // null counts as absent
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
        {R"("n":1,"f":"abc")", R"({"cmd":"kinds","reason":"f must be a 32-bit whole number","status":"error"})"},
        // The first refused member in the declared order is the one named.
        {R"("n":9,"x":9)",
         R"({"cmd":"kinds","reason":"n must be a whole number from 0 to 4, not 9","status":"error"})"},
    };
    // The comma is added only when there are members: an empty row must become {"cmd":"kinds"},
    // since a trailing comma would be refused as malformed JSON before any member was looked at.
    for (const Case& c : cases)
        EXPECT_EQ(AnswerTo(R"({"cmd":"kinds")" + (c.members.empty() ? "" : "," + c.members) + "}"), c.answer)
            << c.members;
    EXPECT_EQ(handled_, 0) << "a refused request reached the handler";
}

TEST_F(DeclaredMembers, TheHandlerGetsTheCheckedValuesAndTheDefaults) {
    // 4 is the top of the range and is taken, so the range includes its ends; the next request
    // does the same for 0.
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":4})"), R"({"cmd":"kinds","f":7,"n":4,"status":"ok","track":0})");
    // Shows how kinds convert what they accept: "x" written as 1 is read as 1.0, the track letter
    // may be lower case and "b" becomes 1, and "f" drops its fraction towards zero, so -2.9
    // becomes -2. A false flag still counts as present.
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":0,"x":1,"b":false,"t":"a","track":"b","f":-2.9})"),
              R"({"b":false,"cmd":"kinds","f":-2,"n":0,"status":"ok","t":"a","track":1,"x":1.0})");
    // A null is no value: the member is absent and takes its default.
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":4,"x":null,"b":null,"t":null,"track":null,"f":null})"),
              R"({"cmd":"kinds","f":7,"n":4,"status":"ok","track":0})");
    // One run for each of the three requests, so the null members did not cause a refusal.
    EXPECT_EQ(handled_, 3);
}

TEST_F(DeclaredMembers, ACommandKeepsItsOwnRefusalsAndTheirLayout) {
    struct Case {
        std::string line;
        std::string answer;
    };
    // The later rows send "path" so that the check gets past the required member. "rate" is
    // answered with exactly its RefusedAs text, while "on" and "f" show the kind's words inside
    // the command's layout.
    const Case cases[] = {
        {R"({"cmd":"own-words"})", R"({"status":"error","cmd":"own-words","reason":"missing 'path' field"})"},
        {R"({"cmd":"own-words","path":"a","rate":"x"})",
         R"({"status":"error","cmd":"own-words","reason":"rate: frames per second"})"},
        {R"({"cmd":"own-words","path":"a","on":"yes"})",
         R"({"status":"error","cmd":"own-words","reason":"on must be true or false"})"},
        {R"({"cmd":"own-words","path":"a","f":"x"})",
         R"({"status":"error","cmd":"own-words","reason":"f must be a 32-bit whole number"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
}

// The members of several values: arrays with their items and count,
// objects, numbers written whole, and members of more than one kind.
class ShapedMembers : public testsupport::CommandTableTest {
protected:
    // No member is required here, so each case can send one member alone. The names given to inner
    // members, such as "c" and "row", do not appear in refusals: an item is described by its kind
    // under the array's name.
    void SetUp() override {
        RegisterCommand(table_, CommandEntry{"shapes",
                                             [this](IpcRequest& request, const CommandContext&) {
                                                 ++handled_;
                                                 return CommandOk(request.Command());
                                             },
                                             {ArrayMember("rgb", NumberMember("c")).Items(3, 3),
                                              ArrayMember("rows", WholeMember("row", 0, 9)),
                                              ArrayMember("any").Items(1, 2), ObjectMember("o"), IntegerMember("i"),
                                              OneOfMember("when", {TextMember("when"), IntegerMember("when")}),
                                              TextMember("nul")}});
    }
    int handled_ = 0;
};

TEST_F(ShapedMembers, EachShapeIsTakenOrRefusedBeforeTheHandler) {
    struct Case {
        std::string members;
        std::string reason;  // empty: taken
    };
    // Items(3, 3) reads as "3 items" and Items(1, 2) as "1 to 2 items"; "rows" sets no count, so
    // an empty array is taken. "i" accepts 4294967296, which is past 32 bits, but refuses 2.0,
    // because the way the number is written decides.
    const Case cases[] = {
        {R"("rgb":[0.5,1,2])", ""},
        {R"("rgb":[0.5,1])", "rgb must be an array of 3 items, each a finite number"},
        {R"("rgb":[0.5,"1",2])", "rgb must be an array of 3 items, each a finite number"},
        {R"("rgb":"red")", "rgb must be an array of 3 items, each a finite number"},
        {R"("rows":[])", ""},
        {R"("rows":[0,9])", ""},
        {R"("rows":[0,10])", "rows must be an array of items, each a whole number from 0 to 9"},
        {R"("any":[{},"x"])", ""},
        {R"("any":[])", "any must be an array of 1 to 2 items"},
        {R"("o":{"k":1})", ""},
        {R"("o":[])", "o must be an object"},
        {R"("i":4294967296)", ""},
        {R"("i":2.0)", "i must be an integer"},
        {R"("i":true)", "i must be an integer"},
        {R"("when":"today")", ""},
        {R"("when":1700000000)", ""},
        {R"("when":1.5)", "when must be a string, or an integer"},
        {R"("nul":null)", ""},
        {R"("rgb":null,"o":null,"i":null,"when":null)", ""},
        {R"("nul":5)", "nul: a string"},
    };
    // Counted from the table itself, so a new row needs no change to the final comparison with
    // handled_.
    int taken = 0;
    for (const Case& c : cases) {
        const std::string answer = AnswerTo(R"({"cmd":"shapes",)" + c.members + "}");
        if (c.reason.empty()) {
            ++taken;
            EXPECT_EQ(answer, R"({"cmd":"shapes","status":"ok"})") << c.members;
        } else {
            // Built as JSON and dumped, so the keys are sorted the same way as in the default
            // refusal layout.
            EXPECT_EQ(answer, nlohmann::json({{"cmd", "shapes"}, {"reason", c.reason}, {"status", "error"}}).dump())
                << c.members;
        }
    }
    EXPECT_EQ(handled_, taken) << "a refused request reached the handler";
}

// A handler reads a member of several values as the entry checked it: the
// items as their kind reads them, and a number of several kinds as written,
// so it can tell 1 from 1.0.
TEST(CheckedMembers, AHandlerReadsAShapedMemberAsChecked) {
    // The handler is left empty because CheckCommandMembers is called directly and nothing is
    // dispatched.
    const CommandEntry entry{"shaped",
                             {},
                             {ArrayMember("rgb", NumberMember("c")),
                              OneOfMember("at", {IntegerMember("at"), NumberMember("at")}), ObjectMember("o")}};
    CommandArgs args;
    std::string refusal;
    ASSERT_EQ(CheckCommandMembers(entry, json::parse(R"({"rgb":[1,0.5,2],"at":1.0})"), args, refusal),
              MemberCheck::Fine)
        << refusal;
    // Must be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(args.Value("rgb"), nullptr);
    // The request wrote this item as the integer 1; it is a float here because the array's item
    // kind is NumberMember.
    EXPECT_TRUE((*args.Value("rgb"))[0].is_number_float());
    // 1.0 is not an integer to IntegerMember, so the second kind, NumberMember, takes it and it
    // stays a float.
    EXPECT_TRUE(args.Value("at")->is_number_float());
    // An optional member that was not sent gives a null pointer, so a handler has to test Value
    // before using it.
    EXPECT_EQ(args.Value("o"), nullptr);
    // A fresh CommandArgs, so nothing left by the first check can satisfy the second.
    CommandArgs whole;
    ASSERT_EQ(CheckCommandMembers(entry, json::parse(R"({"at":18446744073709551615})"), whole, refusal),
              MemberCheck::Fine);
    // 18446744073709551615 is 2^64 - 1, which fits only an unsigned 64-bit integer; a signed read
    // would turn it into -1.
    EXPECT_TRUE(whole.Value("at")->is_number_unsigned());
}

// A command's refusals keep the words and the members its handler has always
// answered with, and what it does beside the answer still happens.
TEST_F(DeclaredMembers, ARefusalKeepsTheCommandsShape) {
    // on_refusal holds a reference to this list, so it has to live until the last line of the test
    // is dispatched.
    std::vector<std::string> noted;
    CommandEntry session{"session-like",
                         EchoCheckedMembers,
                         {TextMember("mode").Required().RefusedBy([](const json& request) {
                              // The function sees the whole request, so the words for one member
                              // can depend on another. An empty result falls back to the kind's
                              // own words: without "strict" the refusal is "mode: a string".
                              return request.value("strict", false) ? std::string("mode: strictly a text") : "";
                          }),
                          FlagMember("strict")}};
    // Refused and missing members can be laid out differently. SortedWithMessage sorts the keys
    // and repeats the reason as "message", while the missing answer below uses StatusFirst and has
    // no "message".
    session.refusal_layout = AnswerLayout::SortedWithMessage;
    session.missing_answer = "give a mode";
    session.missing_layout = AnswerLayout::StatusFirst;
    // Subtracting 1 leaves out "cmd", which every dispatched request has, so the unsigned size
    // cannot wrap. {"cmd","mode","strict"} gives 2 and a bare command gives 0. For a missing
    // member the name passed in is empty, hence "refused":"".
    session.refusal_members = [](const json& request, const std::string& member, const CommandContext&) {
        return json{{"asked", request.size() - 1}, {"refused", member}};
    };
    // Called for a missing member as well as a refused one, with the bare reason and not the
    // laid-out answer.
    session.on_refusal = [&noted](const json&, const std::string& reason) { noted.push_back(reason); };
    RegisterCommand(table_, std::move(session));
    CommandEntry review{"review-like", EchoCheckedMembers, {TextMember("action").RefusedAs("not at this step")}};
    // With SortedAsMessage the text appears under "message" only and there is no "reason" key.
    review.refusal_layout = AnswerLayout::SortedAsMessage;
    RegisterCommand(table_, std::move(review));

    EXPECT_EQ(AnswerTo(R"({"cmd":"session-like"})"),
              R"({"status":"error","cmd":"session-like","asked":0,"reason":"give a mode","refused":""})");
    EXPECT_EQ(
        AnswerTo(R"({"cmd":"session-like","mode":1})"),
        R"({"asked":1,"cmd":"session-like","message":"mode: a string","reason":"mode: a string","refused":"mode","status":"error"})");
    EXPECT_EQ(
        AnswerTo(R"({"cmd":"session-like","mode":1,"strict":true})"),
        R"({"asked":2,"cmd":"session-like","message":"mode: strictly a text","reason":"mode: strictly a text","refused":"mode","status":"error"})");
    EXPECT_EQ(AnswerTo(R"({"cmd":"review-like","action":[]})"),
              R"({"cmd":"review-like","message":"not at this step","status":"error"})");
    // One note for each refusal of "session-like", in order; "review-like" sets no on_refusal and
    // adds none.
    EXPECT_EQ(noted, (std::vector<std::string>{"give a mode", "mode: a string", "mode: strictly a text"}));
}

// An entry that takes only its declared members refuses any other before it
// reads its own, a missing required one included; "cmd" is always taken.
TEST_F(DeclaredMembers, AnEntryTakingOnlyItsMembersRefusesAnyOther) {
    // The last argument is appended to the list of names that the wrapper builds from the declared
    // members, in declared order.
    RegisterCommand(table_, TakingOnlyDeclared({"strict",
                                                [this](IpcRequest& request, const CommandContext&) {
                                                    ++handled_;
                                                    return CommandOk(request.Command());
                                                },
                                                {WholeMember("n", 0, 4).Required(), TextMember("t"), FlagMember("b")}},
                                               ": see the guide"));
    // The backslashes belong to the expected text: the quotes around the names sit inside a JSON
    // string and are escaped in the answer.
    const std::string takes = R"(strict takes \"n\", \"t\" and \"b\": see the guide)";
    struct Case {
        std::string line;
        std::string answer;
    };
    // "N" is unknown because names are matched by case, and it is reported although the required
    // "n" is absent. With "n":9 and "a" together, "a" is named; only when every member is known
    // does the range of "n" get its turn.
    const Case cases[] = {
        {R"({"cmd":"strict","n":1,"extra":2})",
         R"({"cmd":"strict","reason":"unknown member \"extra\": )" + takes + R"(","status":"error"})"},
        {R"({"cmd":"strict","N":1})",
         R"({"cmd":"strict","reason":"unknown member \"N\": )" + takes + R"(","status":"error"})"},
        {R"({"cmd":"strict","n":9,"b":true,"a":0})",
         R"({"cmd":"strict","reason":"unknown member \"a\": )" + takes + R"(","status":"error"})"},
        {R"({"cmd":"strict","n":9})",
         R"({"cmd":"strict","reason":"n must be a whole number from 0 to 4, not 9","status":"error"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
    // Has to be checked before the next request, which is accepted and raises the count.
    EXPECT_EQ(handled_, 0) << "a refused request reached the handler";
    EXPECT_EQ(AnswerTo(R"({"cmd":"strict","n":1,"t":"a","b":false})"), R"({"cmd":"strict","status":"ok"})");
    // One that has always refused any other member in its own words keeps them.
    RegisterCommand(table_, TakingOnlyDeclaredAs(
                                {"reads-only", EchoCheckedMembers, {TrackMember("track"), Int32Member("f").Default(7)}},
                                "reads-only takes no field"));
    // "f" is declared and valid, so "g" alone causes the refusal, and the given sentence replaces
    // the generated one entirely, without naming the member.
    EXPECT_EQ(AnswerTo(R"({"cmd":"reads-only","f":1,"g":2})"),
              R"({"cmd":"reads-only","reason":"reads-only takes no field","status":"error"})");
    // Another entry still passes over a member it does not declare.
    EXPECT_EQ(AnswerTo(R"({"cmd":"kinds","n":1,"extra":2})"), R"({"cmd":"kinds","f":7,"n":1,"status":"ok","track":0})");
}

// An integer held to a range takes the nearer end for a number past it, one
// past 64 bits included, where a plain read would wrap it to the other end.
TEST(CommandArgsClamped, HoldsAnIntegerToItsRangeWithoutWrapping) {
    // One CommandArgs serves all the rows: Set replaces the value held under "side" each time.
    CommandArgs args;
    const struct {
        json value;
        std::optional<int64_t> held;
    } cases[] = {
        {json(-5), 16},
        {json(10), 16},
        {json(2000), 2000},
        {json(99999999999), 4096},
        {json(uint64_t{1} << 63), 4096},
        {json(~uint64_t{0}), 4096},
        {json(1.5), std::nullopt},
        {json("tall"), std::nullopt},
    };
    // 2^63 read as a signed 64-bit integer would be the lowest negative number and would be held
    // to 16; the expected 4096 shows that its size is kept. A fraction or a text is not rounded or
    // converted but gives no value.
    for (const auto& c : cases) {
        args.Set("side", c.value);
        EXPECT_EQ(args.Clamped("side", 16, 4096), c.held) << c.value;
    }
    // An absent member gives no value instead of the lower end, so the caller can tell it from a
    // small number and choose its own default.
    EXPECT_EQ(args.Clamped("absent", 16, 4096), std::nullopt);
}

TEST(CommandMemberText, SaysTheRangeFromTheKindWhenTheEntryGivesNone) {
    EXPECT_EQ(MemberRangeText(WholeMember("n", 0, 4).Required()), "integer, 0 to 4, required");
    // A default takes the place of "required" or "optional" and follows a semicolon.
    EXPECT_EQ(MemberRangeText(NumberMember("x").Between(0.5, 2).Default(1)), "number, 0.5 to 2; default 1");
    EXPECT_EQ(MemberRangeText(FlagMember("b")), "true or false, optional");
    // Text given through Doc replaces the generated words, including whether the member is
    // required: this one is not marked Required, yet it reads "required".
    EXPECT_EQ(MemberRangeText(TextMember("t").Doc("text, required; a file", "")), "text, required; a file");
    // The item's range is written inside the array's text, and "required" at the end belongs to
    // the array.
    EXPECT_EQ(MemberRangeText(ArrayMember("rgb", NumberMember("c").Between(0, 1)).Items(3, 3).Required()),
              "array of 3 items, each number, 0 to 1, required");
    // The alternatives are joined with "; or", and "optional" is said once for the whole member.
    EXPECT_EQ(MemberRangeText(OneOfMember("at", {TextMember("at"), IntegerMember("at")})),
              "text; or integer, optional");
    EXPECT_EQ(MemberRangeText(ObjectMember("pen")), "object, optional");
}

}  // namespace
