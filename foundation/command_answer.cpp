/*
 * Builds each answer as a JSON object from the caller's extra members, the command and the status,
 * and the line forms then turn it into text. Refusals pass through RefusalMembers first, which
 * places the reason according to the layout. Sorted order needs no work, since nlohmann::json
 * keeps its members sorted by name.
 */
#include "foundation/command_answer.h"

#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"

namespace {

using nlohmann::json;

// Anything but an object, such as null or an array, becomes an empty object, so that members can
// be added by name.
json MembersOf(const json& extra) { return extra.is_object() ? extra : json::object(); }

json AnswerObject(std::string_view command, std::string_view status, json members) {
    // Written after the extra members, so these two replace any of the same name.
    members["cmd"] = std::string(command);
    members["status"] = std::string(status);
    return members;
}

std::string AnswerLine(std::string_view command, std::string_view status, json members, AnswerLayout layout) {
    if (layout != AnswerLayout::StatusFirst) return JsonText(AnswerObject(command, status, std::move(members)));
    // An ordered_json keeps insertion order: status and cmd stay in front, and the rest follow
    // sorted because `members` is walked in name order.
    nlohmann::ordered_json line = {{"status", std::string(status)}, {"cmd", std::string(command)}};
    for (auto& [name, value] : members.items()) line[name] = value;
    return JsonText(line);
}

json RefusalMembers(std::string_view reason, const json& extra, AnswerLayout layout) {
    json members = MembersOf(extra);
    // SortedAsMessage uses "message" alone, SortedWithMessage uses both names, and the other two
    // layouts use "reason" alone.
    if (layout != AnswerLayout::SortedAsMessage) members["reason"] = std::string(reason);
    if (layout == AnswerLayout::SortedWithMessage || layout == AnswerLayout::SortedAsMessage)
        members["message"] = std::string(reason);
    return members;
}

}  // namespace

std::string CommandOk(std::string_view command, const json& extra, AnswerLayout layout) {
    return AnswerLine(command, "ok", MembersOf(extra), layout);
}

std::string CommandOkWithText(std::string_view command, json extra, const std::string& name, std::string_view text) {
    const json members = AnswerObject(command, "ok", extra.is_object() ? std::move(extra) : json::object());
    return JsonTextWithMembers(members, {{"", name, text}});
}

std::string CommandOutcome(std::string_view command, bool ok, const json& extra, AnswerLayout layout) {
    return AnswerLine(command, ok ? "ok" : "error", MembersOf(extra), layout);
}

std::string CommandRefusal(std::string_view command, std::string_view reason, const json& extra, AnswerLayout layout) {
    return AnswerLine(command, "error", RefusalMembers(reason, extra, layout), layout);
}

json CommandOkObject(std::string_view command, const json& extra) {
    return AnswerObject(command, "ok", MembersOf(extra));
}

json CommandRefusalObject(std::string_view command, std::string_view reason, const json& extra, AnswerLayout layout) {
    return AnswerObject(command, "error", RefusalMembers(reason, extra, layout));
}
