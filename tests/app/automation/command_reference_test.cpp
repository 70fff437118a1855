// The automation reference: the checked-in document is the one the
// reference writes, and its examples are lines the channel reads.
#include "app/automation/command_reference.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "app/automation/command_wiring.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/main_loop_state.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AutomationReference, TheDocumentIsTheOneTheReferenceWrites) {
    const std::string checked_in = testsupport::ReadWholeFile(std::string(testsupport::kSourceDir) + "/docs/automation.md");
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
    RegisterAutomationCommands(loop);
    std::set<std::string> registered;
    for (const auto& [name, entry] : loop.commands.entries) registered.insert(name);
    std::set<std::string> described;
    for (const CommandReference& command : AutomationCommandReference()) described.insert(command.name);
    for (const std::string& name : registered)
        EXPECT_TRUE(described.count(name) != 0) << name << " is registered but has no reference entry";
    for (const std::string& name : described)
        EXPECT_TRUE(registered.count(name) != 0) << name << " is described but no command of that name is registered";
}

}  // namespace
