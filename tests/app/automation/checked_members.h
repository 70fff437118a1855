#pragma once
// A request's members as its command's entry checks them before the handler
// runs, for the tests of the readers that take those checked values.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/commands/command_entry.h"

namespace testsupport {

// The checked members of `request` to the entry named `command` among
// `entries`; a request the entry refuses fails the test.
inline CommandArgs CheckedMembers(const std::vector<CommandEntry>& entries, const std::string& command,
                                  const nlohmann::json& request) {
    CommandArgs args;
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const CommandEntry& e) { return e.name == command; });
    if (entry == entries.end()) {
        ADD_FAILURE() << "no entry " << command;
        return args;
    }
    std::string refusal;
    EXPECT_EQ(CheckCommandMembers(*entry, request, args, refusal), MemberCheck::Fine)
        << command << " " << request.dump() << ": " << refusal;
    return args;
}

}  // namespace testsupport
