// The automation reference: the checked-in document is the one the
// reference writes, and its examples are lines the channel reads.
#include "app/automation/command_reference.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AutomationReference, TheDocumentIsTheOneTheReferenceWrites) {
    const std::string checked_in = testsupport::ReadWholeFile(std::string(testsupport::kSourceDir) + "/docs/automation.md");
    EXPECT_TRUE(checked_in == AutomationReferenceMarkdown())
        << "docs/automation.md differs from the command reference: write it again with "
           "build/docs/generators/dovrane_make_automation_reference docs/automation.md";
}

TEST(AutomationReference, NamesEachCommandOnceAndItsExamplesAreRequestsOfIt) {
    std::set<std::string> names;
    for (const CommandReference& command : AutomationCommandReference()) {
        EXPECT_TRUE(names.insert(command.name).second) << command.name << " is named twice";
        if (command.summary.empty()) continue;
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

}  // namespace
