#pragma once
// The answer lines of the automation commands, written one way: members
// sorted by name, or, for the commands scripts have always read with
// "status" and "cmd" first, those two first and the rest sorted after them.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

enum class AnswerLayout {
    Sorted,
    StatusFirst,
    // Sorted, a refusal's reason also in "message", as the session commands answer.
    SortedWithMessage,
    // Sorted, a refusal's reason in "message" alone, as the online review answers.
    SortedAsMessage,
};

// {"cmd":..,"status":"ok"} with `extra`'s members.
std::string CommandOk(std::string_view command, const nlohmann::json& extra = nlohmann::json::object(),
                      AnswerLayout layout = AnswerLayout::Sorted);
// {"cmd":..,"reason":..,"status":"error"} with `extra`'s members.
std::string CommandRefusal(std::string_view command, std::string_view reason,
                           const nlohmann::json& extra = nlohmann::json::object(),
                           AnswerLayout layout = AnswerLayout::Sorted);
