#pragma once
// The answer a request gets from one command's entry without a player: the
// entry's screening or its own refusal of a member, as the dispatcher sends
// them, or else the handler's answer to the members the entry checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_entry.h"

namespace testsupport {

inline std::string EntryAnswer(const std::vector<CommandEntry>& entries, const std::string& command,
                               const nlohmann::json& request,
                               const std::function<std::string(const CommandArgs&)>& handler) {
    for (const CommandEntry& entry : entries) {
        if (entry.name != command) continue;
        if (entry.screen)
            if (std::string refusal = entry.screen(request); !refusal.empty())
                return CommandRefusal(command, refusal, nlohmann::json::object(), entry.refusal_layout);
        CommandArgs args;
        std::string refusal;
        AnswerLayout layout = entry.refusal_layout;
        switch (CheckCommandMembers(entry, request, args, refusal, &layout)) {
            case MemberCheck::Missing:
                EXPECT_FALSE(entry.missing_answer.empty()) << "the dispatcher's own answer: " << request.dump();
                return CommandRefusal(command, entry.missing_answer, nlohmann::json::object(),
                                      entry.missing_layout.value_or(entry.refusal_layout));
            case MemberCheck::Refused: return CommandRefusal(command, refusal, nlohmann::json::object(), layout);
            case MemberCheck::Fine: return handler(args);
        }
    }
    ADD_FAILURE() << "no entry " << command;
    return {};
}

}  // namespace testsupport
