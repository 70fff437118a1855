// The requests that post a note or a status to Kitsu, and the person a note
// is posted as: plain functions of their inputs, so a dry run can show them.
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "tracker/kitsu_connector.h"
#include "tracker/request_helpers.h"

using nlohmann::json;

std::string KitsuCommentPath(const std::string& task_id) { return "/api/actions/tasks/" + task_id + "/comment"; }

// Takes the bearer GET request for the comment path and turns it into a POST. Both body forms
// carry the same fields. `files[i]` must hold the bytes of `note.attachments[i]`, as the two lists
// are matched by index alone.
HttpRequest MakeKitsuCommentRequest(const TrackerNote& note, const std::string& status_id,
                                    const std::vector<std::string>& files, const std::string& token,
                                    const std::string& person_id) {
    HttpRequest request = MakeBearerGetRequest(KitsuCommentPath(note.task_id), token);
    request.method = "POST";
    // The field is left out altogether when the id fails IsKitsuId, instead of being sent with an
    // unusable value.
    const bool has_person = IsKitsuId(person_id);
    if (note.attachments.empty()) {
        json body = {{"comment", note.text}, {"task_status_id", status_id}};
        if (has_person) body["person_id"] = person_id;
        request.body = JsonText(body);
        return request;
    }
    request.parts.push_back({"task_status_id", "", "", status_id});
    request.parts.push_back({"comment", "", "", note.text});
    if (has_person) request.parts.push_back({"person_id", "", "", person_id});
    for (std::size_t i = 0; i < note.attachments.size(); ++i) {
        const TrackerNoteAttachment& attachment = note.attachments[i];
        // Three pictures go as `file`, `file-1` and `file-2`. A drawn frame 1005 is sent as
        // f1005.png with type image/png whatever its record says, because only note attachments
        // may bring their own name and type.
        const bool named = attachment.is_attachment && !attachment.file_name.empty();
        const bool typed = attachment.is_attachment && !attachment.content_type.empty();
        request.parts.push_back({i == 0 ? "file" : "file-" + std::to_string(i),
                                 named ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png",
                                 typed ? attachment.content_type : "image/png", i < files.size() ? files[i] : ""});
    }
    return request;
}

// A status change is posted as a comment with empty text and no attachments, so it takes the JSON
// form.
HttpRequest MakeKitsuStatusRequest(const std::string& task_id, const std::string& status_id, const std::string& token) {
    TrackerNote note;
    note.task_id = task_id;
    return MakeKitsuCommentRequest(note, status_id, {}, token, "");
}

std::string FindKitsuPersonId(const std::string& body, const std::string& email, const std::string& name) {
    // Parsing without exceptions turns a malformed body into a discarded value, which is no array
    // and so ends as "".
    const json people = json::parse(body, nullptr, false);
    if (!people.is_array()) return "";
    // One pass has three outcomes: an id ends the search, an empty string ends it as ambiguous,
    // and nullopt lets the next key try. Two active people sharing the e-mail give "" even when
    // the name would fit just one.
    const auto pick = [&](const std::string& key, const auto& matches) -> std::optional<std::string> {
        // Without this, an empty e-mail would match every person whose record has none.
        if (key.empty()) return std::nullopt;
        const json* found = nullptr;
        int count = 0;
        for (const json& person : people) {
            if (!person.is_object()) continue;
            const auto active = person.find("active");
            if (active != person.end() && active->is_boolean() && !active->get<bool>()) continue;
            if (!matches(person)) continue;
            found = &person;
            ++count;
        }
        if (count > 1) return std::string();  // ambiguous: no further pass
        if (count == 1 && IsKitsuId(JsonStringMember(*found, "id"))) return JsonStringMember(*found, "id");
        return std::nullopt;
    };
    const std::string lower_email = ToLowerAscii(email);
    if (auto id =
            pick(lower_email, [&](const json& p) { return ToLowerAscii(JsonStringMember(p, "email")) == lower_email; }))
        return *id;
    if (auto id = pick(name, [&](const json& p) { return JsonStringMember(p, "full_name") == name; })) return *id;
    return "";
}
