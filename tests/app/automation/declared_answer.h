#pragma once
// An answer held to the members its command's entry declares, for the
// reference tests with and without a window.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_entry.h"

namespace testsupport {

// An example line as JSON, with the reference's "..." (members or items left
// out) taken away; `abbreviated` tells whether it had any.
inline nlohmann::json ExampleJson(std::string text, bool& abbreviated) {
    abbreviated = false;
    for (const char* gap : {",...", "...,", "[...]", "{...}"}) {
        const std::string shown = std::string(gap) == "[...]" ? "[]" : std::string(gap) == "{...}" ? "{}" : "";
        for (std::size_t at = text.find(gap); at != std::string::npos; at = text.find(gap, at)) {
            text.replace(at, std::string(gap).size(), shown);
            abbreviated = true;
        }
    }
    return nlohmann::json::parse(text, nullptr, false);
}

inline std::set<std::string> MembersOf(const nlohmann::json& line) {
    std::set<std::string> names;
    for (const auto& [name, value] : line.items())
        if (name != "cmd" && name != "status") names.insert(name);
    return names;
}

// The answer members an entry declares: true when `got` holds nothing
// undeclared (unless the entry's answer is open-ended) and, unless it is an
// abbreviated example, every one always there.
inline bool HoldsTheDeclaredAnswer(const std::set<std::string>& got, const CommandEntry& entry,
                                   bool abbreviated = false) {
    std::set<std::string> always;
    std::set<std::string> any;
    bool open_ended = false;
    for (std::string name : entry.answer) {
        if (name == "...") {
            open_ended = true;
            continue;
        }
        const bool sometimes = !name.empty() && name.back() == '?';
        if (sometimes) name.pop_back();
        if (!sometimes) always.insert(name);
        any.insert(name);
    }
    for (const std::string& name : always)
        if (got.count(name) == 0 && !abbreviated) return false;
    for (const std::string& name : got)
        if (any.count(name) == 0 && !open_ended) return false;
    return true;
}

}  // namespace testsupport
