#pragma once
// The reader's description of the automation channel: each command's
// members with their ranges, an example line and its answer, and each event
// the player sends. docs/automation.md is written from it, and a test holds
// the two together.
#include <string>
#include <vector>

struct ReferenceMember {
    std::string name;
    std::string range;  // type and range, "integer, 0 to the last row"
    std::string text;
};

struct CommandReference {
    std::string name;
    std::string summary;
    std::vector<ReferenceMember> members;
    std::string example;       // one request line
    std::string answer;        // its answer line
    std::string refusal{};     // what a refusal holds beside "cmd", "status" and "reason", when more
    std::string asks_first{};  // the console's question before it sends the command, when it asks
};

struct EventReference {
    std::string name;
    std::string summary;
    std::string example;
};

const std::vector<CommandReference>& AutomationCommandReference();
const std::vector<EventReference>& AutomationEventReference();

// docs/automation.md as the reference gives it.
std::string AutomationReferenceMarkdown();
