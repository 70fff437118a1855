#pragma once
// The request examples of the automation reference, docs/automation.md: each
// command's heading ("### `name`") and the first request line under it (an
// indented {"cmd": ...} object). The reference is the scripts' own source, so
// the seeds follow it as it grows.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct AutomationExample {
    std::string command;
    std::string request;
};

inline std::vector<AutomationExample> AutomationExamples() {
    std::ifstream in(std::filesystem::path(DOVRANE_SOURCE_DIR) / "docs" / "automation.md");
    std::vector<AutomationExample> examples;
    std::string line;
    std::string command;
    while (std::getline(in, line)) {
        if (line.rfind("### `", 0) == 0) {
            const std::size_t end = line.find('`', 5);
            command = end == std::string::npos ? std::string() : line.substr(5, end - 5);
        } else if (!command.empty() && line.rfind("    {\"cmd\"", 0) == 0) {
            examples.push_back({command, line.substr(4)});
            command.clear();
        }
    }
    return examples;
}
