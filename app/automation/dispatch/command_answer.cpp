/*
 * Builds the answer lines of the automation commands. CommandOk and CommandRefusal gather the
 * members, and AnswerLine adds the command and status and settles the order.
 */
#include "app/automation/dispatch/command_answer.h"

#include "foundation/json_text.h"

namespace {

using nlohmann::json;

std::string AnswerLine(std::string_view command, std::string_view status, json members, AnswerLayout layout) {
    if (layout != AnswerLayout::StatusFirst) {
        // Written last, so these two replace members of the same name in `extra`.
        members["cmd"] = std::string(command);
        members["status"] = std::string(status);
        return JsonText(members);
    }
    // ordered_json keeps the order of insertion, unlike plain json, which sorts by name.
    nlohmann::ordered_json line = {{"status", std::string(status)}, {"cmd", std::string(command)}};
    for (auto& [name, value] : members.items()) line[name] = value;
    return JsonText(line);
}

}  // namespace

std::string CommandOk(std::string_view command, const json& extra, AnswerLayout layout) {
    return AnswerLine(command, "ok", extra.is_object() ? extra : json::object(), layout);
}

std::string CommandRefusal(std::string_view command, std::string_view reason, const json& extra, AnswerLayout layout) {
    json members = extra.is_object() ? extra : json::object();
    // SortedWithMessage passes both tests and carries the reason twice.
    if (layout != AnswerLayout::SortedAsMessage) members["reason"] = std::string(reason);
    if (layout == AnswerLayout::SortedWithMessage || layout == AnswerLayout::SortedAsMessage)
        members["message"] = std::string(reason);
    return AnswerLine(command, "error", std::move(members), layout);
}
