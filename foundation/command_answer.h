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
// CommandOk's sorted line with one more member, `name`, whose value is given
// as JSON text: for a member too large to build as a JSON tree only to dump it.
std::string CommandOkWithText(std::string_view command, nlohmann::json extra, const std::string& name,
                              std::string_view text);
// The same with "status" and "cmd" first, as the transport's and the loading
// commands' answers have always been.
inline std::string StatusFirstOk(std::string_view command, const nlohmann::json& extra = nlohmann::json::object()) {
    return CommandOk(command, extra, AnswerLayout::StatusFirst);
}
// {"cmd":..,"status":"ok"} or, when `ok` is false, "error" with no reason:
// for the commands whose answer says a failed write only by its status.
std::string CommandOutcome(std::string_view command, bool ok, const nlohmann::json& extra = nlohmann::json::object(),
                           AnswerLayout layout = AnswerLayout::Sorted);
// {"cmd":..,"reason":..,"status":"error"} with `extra`'s members.
std::string CommandRefusal(std::string_view command, std::string_view reason,
                           const nlohmann::json& extra = nlohmann::json::object(),
                           AnswerLayout layout = AnswerLayout::Sorted);

// The sorted ok and refusal answers as JSON objects, for the handlers below
// app/ that hand their answer up as an object for the caller to write.
nlohmann::json CommandOkObject(std::string_view command, const nlohmann::json& extra = nlohmann::json::object());
// `layout` says where the reason goes; an object is always sorted.
nlohmann::json CommandRefusalObject(std::string_view command, std::string_view reason,
                                    const nlohmann::json& extra = nlohmann::json::object(),
                                    AnswerLayout layout = AnswerLayout::Sorted);
