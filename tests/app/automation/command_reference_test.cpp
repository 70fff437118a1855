// The automation reference: the checked-in document is the one the
// reference writes, and its examples are lines the channel reads.
#include "app/loop/wiring/command_context_wiring.h"
#include "app/automation/command_reference.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "app/automation/command_list.h"
#include "app/automation/command_wiring.h"
#include "tests/app/automation/declared_answer.h"
#include "tests/app/recording_sink.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/theme_style.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AutomationReference, TheDocumentIsTheOneTheReferenceWrites) {
    const std::string checked_in =
        testsupport::ReadWholeFile(std::string(testsupport::kSourceDir) + "/docs/automation.md");
    EXPECT_TRUE(checked_in == AutomationReferenceMarkdown())
        << "docs/automation.md differs from the command reference: write it again with "
           "build/docs/generators/dovrane_make_automation_reference docs/automation.md";
}

TEST(AutomationReference, DescribesEachCommandOnceInFullAndItsExamplesAreRequestsOfIt) {
    std::set<std::string> names;
    for (const CommandReference& command : AutomationCommandReference()) {
        EXPECT_TRUE(names.insert(command.name).second) << command.name << " is named twice";
        EXPECT_FALSE(command.summary.empty() || command.answer.empty()) << command.name << " is not described";
        const nlohmann::json request = nlohmann::json::parse(command.example, nullptr, false);
        ASSERT_TRUE(request.is_object()) << command.example;
        EXPECT_EQ(request.value("cmd", ""), command.name) << command.example;
    }
    for (const EventReference& event : AutomationEventReference()) {
        const nlohmann::json line = nlohmann::json::parse(event.example, nullptr, false);
        ASSERT_TRUE(line.is_object()) << event.example;
        EXPECT_EQ(line.value("event", ""), event.name);
    }
}

// The names the running player registers and the names the reference
// describes, both ways: a new command without an entry, or an entry left
// behind by a removed command, fails here.
TEST(AutomationReference, DescribesExactlyTheCommandsThePlayerRegisters) {
    MainLoopState state;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop.commands);
    std::set<std::string> registered;
    for (const auto& [name, entry] : loop.commands.entries) registered.insert(name);
    std::set<std::string> described;
    for (const CommandReference& command : AutomationCommandReference()) described.insert(command.name);
    for (const std::string& name : registered)
        EXPECT_TRUE(described.count(name) != 0) << name << " is registered but has no reference entry";
    for (const std::string& name : described)
        EXPECT_TRUE(registered.count(name) != 0) << name << " is described but no command of that name is registered";
}

using testsupport::ExampleJson;
using testsupport::HoldsTheDeclaredAnswer;
using testsupport::MembersOf;

// What an entry declares and what its examples show are the same members: a
// member renamed in one and not the other, a declared check that refuses the
// documented example, or an answer member added or dropped fails here.
TEST(AutomationReference, EachEntrysExamplesUseExactlyItsDeclaredMembers) {
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        const nlohmann::json request = nlohmann::json::parse(entry.doc.example, nullptr, false);
        bool abbreviated = false;
        const nlohmann::json answer = ExampleJson(entry.doc.example_answer, abbreviated);
        ASSERT_TRUE(request.is_object() && answer.is_object()) << entry.name;
        std::set<std::string> declared;
        for (const CommandMember& member : entry.members) declared.insert(member.name);
        for (const std::string& name : MembersOf(request))
            EXPECT_TRUE(declared.count(name) != 0) << entry.name << "'s example sends the undeclared " << name;
        CommandArgs args;
        std::string refusal;
        EXPECT_EQ(CheckCommandMembers(entry, request, args, refusal), MemberCheck::Fine)
            << entry.name << "'s example is refused: " << refusal;
        if (answer.value("status", "") == "ok")
            EXPECT_TRUE(HoldsTheDeclaredAnswer(MembersOf(answer), entry, abbreviated))
                << entry.name << "'s example answer";
    }
}

// A value the dispatcher refuses for `member` of the entry's example, or
// null when none of the tried ones is (a member read in the library's words).
nlohmann::json RefusedValueOf(const CommandEntry& entry, const nlohmann::json& example, const CommandMember& member) {
    for (const nlohmann::json& wrong : {nlohmann::json("x"), nlohmann::json(5), nlohmann::json(1.5),
                                        nlohmann::json::array(), nlohmann::json::object()}) {
        nlohmann::json request = example;
        request[member.name] = wrong;
        CommandArgs args;
        std::string reason;
        std::string refused;
        try {
            if (CheckCommandMembers(entry, request, args, reason, nullptr, &refused) == MemberCheck::Refused &&
                refused == member.name)
                return request;
        } catch (const nlohmann::json::exception&) {
            // Read in the library's words: its failure answer is not a refusal of the entry's.
        }
    }
    return nullptr;
}

// What an entry says its refusals hold is what the dispatcher's refusals of
// it hold: the reason where the layout puts it and the declared members (a
// member whose refusal carries the value refused, the screen's work area or
// the settings in force is named in the reference and here).
TEST(AutomationReference, EachRefusalHoldsTheDeclaredMembers) {
    MainLoopState state;
    PlayerServices services;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop.commands);
    DispatchState dispatch;
    int refusals = 0;
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        CommandEntry declared = entry;
        declared.answer = entry.refusal_answer;
        const std::string reason_in = entry.refusal_layout == AnswerLayout::SortedAsMessage ? "message" : "reason";
        if (entry.refusal_layout == AnswerLayout::SortedWithMessage) declared.answer.push_back("message");
        declared.answer.push_back(reason_in);
        const nlohmann::json example = nlohmann::json::parse(entry.doc.example);
        for (const CommandMember& member : entry.members) {
            const nlohmann::json request = RefusedValueOf(entry, example, member);
            if (request.is_null()) continue;
            testsupport::RecordingSink sink;
            HandleAutomationLine(loop.commands, request.dump(), sink, 0, CommandContextOf(loop, services), dispatch);
            ASSERT_EQ(sink.lines.size(), 1u) << request.dump();
            const nlohmann::json answer = nlohmann::json::parse(sink.lines.front());
            EXPECT_EQ(answer.value("status", ""), "error") << sink.lines.front();
            EXPECT_TRUE(HoldsTheDeclaredAnswer(MembersOf(answer), declared))
                << entry.name << " refused " << request.dump() << " with " << sink.lines.front();
            ++refusals;
        }
    }
    EXPECT_GT(refusals, 0);
}

// The commands whose answers are read from the window or the interface's
// frame, and those answered later from a thread of their own: the end-to-end
// run of the reference (tests/app/end_to_end/command_entries_end_to_end_test.cpp)
// sends their examples to a player with its window.
bool AnsweredOnlyWithTheWindow(const CommandEntry& entry) {
    return (entry.reaches & (kAnswersFromTheWindow | kAnswersLater)) != 0;
}

// The examples sent to the player without a window: each ok answer holds
// exactly the members the entry declares (those that need a clip on screen
// answer an error here and are held by the end-to-end run).
TEST(AutomationReference, TheHandlersAnswerTheDeclaredMembers) {
    MainLoopState state;
    PlayerServices services;
    PlayerLoop loop{state, nullptr};
    RegisterAutomationCommands(loop.commands);
    DispatchState dispatch;
    const int32_t level = InterfaceLevel(), theme = ChosenThemeId();
    const float scale = UiScale(), preferred_scale = Preferences().dpi_scale;
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        if (AnsweredOnlyWithTheWindow(entry)) continue;
        testsupport::RecordingSink sink;
        HandleAutomationLine(loop.commands, entry.doc.example, sink, 0, CommandContextOf(loop, services), dispatch);
        ASSERT_EQ(sink.lines.size(), 1u) << entry.name;
        const nlohmann::json answer = nlohmann::json::parse(sink.lines.front());
        if (answer.value("status", "") != "ok") continue;
        EXPECT_TRUE(HoldsTheDeclaredAnswer(MembersOf(answer), entry))
            << entry.name << " answered " << sink.lines.front();
    }
    // The examples' level, theme, interface scale and held pointer would be
    // the next cases' in this process (a context made later takes its style
    // from the scale).
    StoreInterfaceLevel(level);
    SetThemeIfOffered(theme);
    SetUiScale(scale);
    Preferences().dpi_scale = preferred_scale;
    testsupport::RecordingSink sink;
    HandleAutomationLine(loop.commands, R"({"cmd":"debug-mouse","release":true})", sink, 0,
                         CommandContextOf(loop, services), dispatch);
}

}  // namespace

namespace {

// The word a reader finds a member's type by in its "type and range" column
// (a text may be shown as the choice of its quoted values).
const char* TypeWord(MemberKind kind) {
    switch (kind) {
        case MemberKind::Boolean: return "true";
        case MemberKind::Text: return "text";
        case MemberKind::Number: return "number";
        case MemberKind::Whole:
        case MemberKind::Int32:
        case MemberKind::Integer: return "integer";
        case MemberKind::Track: return "\"A\"";
        case MemberKind::Array: return "array";
        case MemberKind::Object: return "object";
        case MemberKind::OneOf: return nullptr;  // each of its kinds is said
    }
    return nullptr;
}

bool SaysTheType(const CommandMember& member, const std::string& range) {
    if (member.kind == MemberKind::OneOf) {
        for (const CommandMember& part : member.parts)
            if (!SaysTheType(part, range)) return false;
        return true;
    }
    const bool choice = member.kind == MemberKind::Text && range.rfind('"', 0) == 0;  // "a" or "b"
    // false is a value of a true-or-false member, and the only one some take.
    const bool flag = member.kind == MemberKind::Boolean && range.find("false") != std::string::npos;
    return choice || flag || range.find(TypeWord(member.kind)) != std::string::npos;
}

TEST(AutomationReference, EachCheckedMemberSaysItsType) {
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        for (const CommandMember& member : entry.members) {
            EXPECT_TRUE(SaysTheType(member, MemberRangeText(member)))
                << entry.name << "." << member.name << ": " << MemberRangeText(member);
        }
    }
}

}  // namespace
