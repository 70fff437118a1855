// Notes and statuses sent to the site: everything read and checked before
// the first write, the note, then its pictures through the site's upload
// tickets, then the status; a note whose pictures did not all arrive is
// taken back. A dry run describes the same requests without sending them.
#include "tracker/flow_connector.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/flow_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"
#include "tracker/tracker_dry_run.h"

using namespace flow_connector_parts;

namespace {

using nlohmann::json;

// Stands where the token would in the requests a dry run plans, so their description has no real
// token to show.
constexpr const char* kTokenPlaceholder = "<access token>";

// Starts from the bearer GET request for its address and authorization, then swaps in the method
// and the JSON text as body.
HttpRequest JsonBodyRequest(const std::string& method, const std::string& path, const json& body,
                            const std::string& token) {
    HttpRequest request = MakeBearerGetRequest(path, token);
    request.method = method;
    request.body = JsonText(body);
    return request;
}

bool IsStatusCode(const std::string& code) { return IsFlowFieldName(code); }

// Translates a status through the site's map; one without an entry passes unchanged. With a map of
// "approved" to "apr", "approved" becomes "apr" and "rev" stays "rev". Callers check the result,
// not the input, since the result is what gets sent.
std::string MapSiteStatus(const std::string& status, const std::map<std::string, std::string>& map) {
    const auto found = map.find(status);
    return found == map.end() ? status : found->second;
}

}  // namespace

// What a publish sends, in order: the note, then the status.
struct FlowConnector::PublishPlan {
    HttpRequest note;
    // Empty when the note asks for no status change; PublishNote then ends after the pictures.
    std::optional<HttpRequest> status;
};

// Finds the site's person for the note's author, by email first and by name if that gives no id.
// An empty result is not an error: the note is then created without a "user" entry. Answers are
// kept per email and name pair, so later notes by the same author need no search.
std::string FlowConnector::NoteAuthorId(const TrackerNote& note) {
    if (note.author_email.empty() && note.author_name.empty()) return "";
    // The line break keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise
    // share one key.
    const std::string key = note.author_email + "\n" + note.author_name;
    if (const auto known = author_ids_.find(key); known != author_ids_.end()) return known->second;
    std::string id;
    for (const auto& [field, value] :
         {std::pair<std::string, std::string>{"email", note.author_email}, {"name", note.author_name}}) {
        // Text without an "@" cannot be an email address, so that search is skipped and the name
        // is tried next.
        if (value.empty() || (field == "email" && value.find('@') == std::string::npos)) continue;
        const TrackerResult<std::string> body = CallWithRetry(SearchRequest(
            "human_users",
            json::array({json::array({field, "is", value}), json::array({"sg_status_list", "is", "act"})}), {"name"},
            "id", 1, access_token_));
        if (const TrackerError* error = ErrorOf(body)) {
            if (log_)
                log_("Flow: the people could not be read (" + error->kind + "): the script stays the note's author");
            break;
        }
        const TrackerResult<std::vector<json>> people = RecordList(std::get<std::string>(body), "the people");
        // Exactly one active person must match. Two people with the same name leave the id empty
        // rather than crediting the note to whichever came first.
        if (const auto* list = std::get_if<std::vector<json>>(&people); list != nullptr && list->size() == 1)
            id = RecordId(list->front());
        if (!id.empty()) break;
    }
    author_ids_[key] = id;
    return id;
}

// Everything is read and checked before the first write: a publish that
// cannot finish sends nothing. The note goes first and the status last, so a
// status never changes for a note that did not arrive.
TrackerResult<FlowConnector::PublishPlan> FlowConnector::PlanPublish(const TrackerNote& note,
                                                                     const std::string& token) {
    // Ids are checked before they are placed in request paths and entity links. An empty task id
    // is allowed, as the version's own task can take its place.
    if (!IsFlowIdText(note.version_id)) return TrackerError{"bad_request", "Flow: the note has no version id"};
    if (!note.task_id.empty() && !IsFlowIdText(note.task_id)) return TrackerError{"bad_request", "Flow: not a task id"};
    // A trial read: the bytes are dropped, and PublishNote reads each file again when it uploads
    // it. Its use is to refuse an unreadable picture while nothing has been written to the site
    // yet.
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        if (!ReadWholeFileBytes(attachment.file, bytes))
            return TrackerError{"bad_request",
                                "Flow: cannot read the image of frame " + std::to_string(attachment.frame)};
    }
    std::optional<std::string> code;
    if (note.status) {
        code = MapSiteStatus(*note.status, site_.status_map);
        if (!IsStatusCode(*code)) return TrackerError{"bad_request", "Flow: not a status code"};
    }
    // The reads here use the real `access_token_`, while the parameter `token` goes only into the
    // requests being planned. That split lets a dry run read the site and still describe its
    // writes with a placeholder.
    const TrackerResult<std::string> body = CallWithRetry(MakeBearerGetRequest(
        ReadPath("versions", note.version_id, {"code", "entity", "project", fields_.task}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> record = OneRecord(std::get<std::string>(body), "a version");
    if (const TrackerError* error = ErrorOf(record)) return *error;
    const json& version = std::get<json>(record);
    const json project = Link(version, "project");
    // The project is required, because the note is created inside it; without a usable id the plan
    // fails before any write.
    const std::string project_id = project.is_object() ? FlowIdOf(project.value("id", json())) : "";
    if (!IsFlowIdText(project_id)) return TrackerError{"bad_response", "Flow: the version has no project"};
    const std::string code_name = AttributeText(version, "code");
    json links = json::array({EntityLink("Version", note.version_id)});
    const json entity = Link(version, "entity");
    // The version's entity is linked as well, but only when both its type and its id are present.
    // Otherwise the note links to the version alone.
    if (entity.is_object() && !JsonStringMember(entity, "type").empty() &&
        !FlowIdOf(entity.value("id", json())).empty())
        links.push_back(EntityLink(JsonStringMember(entity, "type"), FlowIdOf(entity["id"])));
    json created = {{"project", EntityLink("Project", project_id)},
                    {"subject", code_name.empty() ? "Dovrane Review" : "Dovrane Review: " + code_name},
                    {"content", note.text},
                    {"note_links", links}};
    // The task named by the note wins over the one set on the version. If neither yields a valid
    // id, "tasks" is left out of the request instead of being sent empty.
    const json task = Link(version, fields_.task);
    const std::string task_id = IsFlowIdText(note.task_id) ? note.task_id
                                : task.is_object()         ? FlowIdOf(task.value("id", json()))
                                                           : std::string();
    if (IsFlowIdText(task_id)) created["tasks"] = json::array({EntityLink("Task", task_id)});
    const std::string author = NoteAuthorId(note);
    if (IsFlowIdText(author)) created["user"] = EntityLink("HumanUser", author);
    PublishPlan plan{JsonBodyRequest("POST", EntityPath("notes"), created, token), std::nullopt};
    // The body holds the status field alone, under the name the site's field map gives it.
    if (code)
        plan.status = JsonBodyRequest("PUT", EntityPath("versions") + "/" + note.version_id,
                                      json{{fields_.status, *code}}, token);
    return plan;
}

// Plans first, then creates the note, uploads each picture to it and sets the status. A failed
// upload withdraws the note; a failed status change leaves it published and says so in the error.
// The returned text is the new note's id.
TrackerResult<std::string> FlowConnector::PublishNote(const TrackerNote& note) {
    // PlanPublish takes the token by reference, so if its reads renew `access_token_`, the
    // requests it builds afterwards carry the new one.
    TrackerResult<PublishPlan> plan = PlanPublish(note, access_token_);
    if (const TrackerError* error = ErrorOf(plan)) return *error;
    // An error here does not prove that no note was made, as the answer may have been lost after
    // the site acted; hence the hint added to the error.
    const TrackerResult<HttpResponse> created = CallAuthorized(std::get<PublishPlan>(plan).note);
    if (const TrackerError* error = ErrorOf(created)) return WithMayExistHint(*error);
    const TrackerResult<json> record = OneRecord(std::get<HttpResponse>(created).body, "the note");
    if (const TrackerError* error = ErrorOf(record)) return *error;
    const std::string note_id = RecordId(std::get<json>(record));
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        ReadWholeFileBytes(attachment.file, bytes);
        // Name and type fall back independently. A picture of frame 12 that is no attachment, or
        // one lacking both values, is sent as "f12.png" with "image/png".
        const bool named = attachment.is_attachment && !attachment.file_name.empty();
        const bool typed = attachment.is_attachment && !attachment.content_type.empty();
        const TrackerResult<bool> uploaded =
            UploadFile(note_id, named ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png", bytes,
                       typed ? attachment.content_type : "image/png");
        if (const TrackerError* error = ErrorOf(uploaded)) {
            // A note without its pictures is taken back, so publishing again makes one whole note.
            // The withdrawal runs even when the publish was cancelled.
            const std::atomic<bool>* job_cancel = std::exchange(cancel, nullptr);
            const TrackerResult<bool> withdrawn = WithdrawNote(note_id);
            // The job's cancel flag must be back in place before returning, or later calls on this
            // connector would no longer notice a cancel.
            cancel = job_cancel;
            const std::string outcome = ErrorOf(withdrawn) == nullptr
                                            ? "; the new note was withdrawn, nothing is left on the site"
                                            : "; the new note " + note_id + " could not be withdrawn";
            // The original error kind is kept, so a caller can still tell a cancel from a failed
            // upload; the message adds whether the note remains on the site.
            return MaskError({error->kind, error->message + outcome});
        }
    }
    // Reached only when every picture was uploaded. The note is not withdrawn if this step fails:
    // it is complete by now, and its id in the message lets the user find it.
    if (const auto& status = std::get<PublishPlan>(plan).status) {
        const TrackerResult<HttpResponse> set = CallAuthorized(*status);
        if (const TrackerError* error = ErrorOf(set))
            return TrackerError{error->kind,
                                error->message + " (the note " + note_id + " was published; its status was not set)"};
    }
    return note_id;
}

// Deletes the note's attachments, in the order the note lists them, then the
// note; done only when every delete went through.
TrackerResult<bool> FlowConnector::WithdrawNote(const std::string& note_id) {
    // The attachment list comes from the site, not from a record of the uploads, so it covers what
    // the site has linked to the note by now. If this read fails, nothing is deleted.
    const TrackerResult<std::string> body = CallWithRetry(MakeBearerGetRequest(
        ReadPath("notes", note_id, {"subject", "content", "note_links", "tasks", "attachments", "project"}),
        access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> note = OneRecord(std::get<std::string>(body), "a note");
    if (const TrackerError* error = ErrorOf(note)) return *error;
    std::optional<TrackerError> first_failure;
    const json attachments = Link(std::get<json>(note), "attachments");
    // A note without an attachment list goes straight to its own deletion.
    if (attachments.is_array())
        for (const json& attachment : attachments) {
            const std::string id = RecordId(attachment);
            if (id.empty()) continue;
            HttpRequest remove = MakeBearerGetRequest(EntityPath("attachments") + "/" + id, access_token_);
            remove.method = "DELETE";
            const TrackerResult<HttpResponse> removed = CallAuthorized(remove);
            // A failed delete is remembered but does not stop the loop, so the other attachments
            // and the note are still tried. Only the first failure is kept for the result.
            if (const TrackerError* error = ErrorOf(removed); error != nullptr && !first_failure)
                first_failure = *error;
        }
    HttpRequest remove = MakeBearerGetRequest(EntityPath("notes") + "/" + note_id, access_token_);
    remove.method = "DELETE";
    const TrackerResult<HttpResponse> removed = CallAuthorized(remove);
    // An error from deleting the note itself outranks an attachment failure. An attachment failure
    // is still reported when the note is gone, so true means that every delete tried here
    // succeeded.
    if (const TrackerError* error = ErrorOf(removed)) return *error;
    if (first_failure) return *first_failure;
    return true;
}

// Three steps that depend on each other: the site's ticket gives an upload address and a
// completion link, the bytes go to that address in one PUT, and a POST to the link hands the
// ticket's data back. Without the last step's success the upload counts as failed.
TrackerResult<bool> FlowConnector::UploadFile(const std::string& note_id, const std::string& name,
                                              const std::string& bytes, const std::string& content_type) {
    const TrackerResult<std::string> ticket_body = CallWithRetry(MakeBearerGetRequest(
        EntityPath("notes") + "/" + note_id + "/_upload?filename=" + FlowPercentEncode(name), access_token_));
    if (const TrackerError* error = ErrorOf(ticket_body)) return *error;
    const json ticket = ParseFlow(std::get<std::string>(ticket_body));
    // The object test must come first, because `value` throws on JSON that is not an object. Its
    // null defaults turn a missing member into the same refusal as a wrong type.
    if (!ticket.is_object() || !ticket.value("data", json()).is_object() || !ticket.value("links", json()).is_object())
        return FlowUnexpected("the upload request");
    // A copy, as it is sent back as "upload_info" and may gain an "upload_id" on the way.
    json info = ticket["data"];
    std::string upload_url = JsonStringMember(ticket["links"], "upload");
    std::string complete = JsonStringMember(ticket["links"], "complete_upload");
    if (upload_url.empty() || complete.empty()) return FlowUnexpected("the upload request");
    // The file is sent whole in a single PUT, so a ticket that asks for several parts is refused.
    // A ticket without this member counts as single-part.
    if (info.value("multipart_upload", json(false)) == json(true))
        return FlowUnexpected("the upload request (multi-part)");
    if (upload_url.front() == '/') upload_url = site_root_ + upload_url;
    const HttpUrl site_url = ParseHttpUrl(site_root_);
    const AbsoluteUrl split = SplitAbsoluteUrl(upload_url, site_url.scheme == "http");
    if (!split.ok) return TrackerError{"bad_response", "Flow: the upload URL the site gave is not an https URL"};
    const HttpUrl& storage = split.url;
    const std::string& target = split.target;
    // For the log, the path is cut before the query, which can hold a signature: "/b/f.png?s=1" is
    // logged as "/b/f.png".
    const std::string path = target.substr(0, target.find('?'));
    HttpRequest put;
    put.method = "PUT";
    put.url = target;
    put.body = bytes;
    put.content_type = content_type;
    std::string put_answer;
    // The address decides who is trusted with the token. The full origin is compared, so the
    // bearer header is added only when the upload goes to the site itself, and only then does the
    // call run through CallAuthorized.
    if (storage.Origin() == site_url.Origin()) {
        put.headers = {{"Authorization", "Bearer " + access_token_}, {"Accept", "application/json"}};
        const TrackerResult<HttpResponse> answer = CallAuthorized(put);
        if (const TrackerError* error = ErrorOf(answer)) return *error;
        put_answer = std::get<HttpResponse>(answer).body;
    } else {
        // Storage gets the bytes and its own signed URL, never the site's token.
        const std::shared_ptr<ITransport> transport = TransportForHost(storage.Origin());
        if (!transport) return TrackerError{"config", "Flow: no transport for the upload host " + storage.host};
        if (Cancelled()) return FlowCancelled();
        const std::string log_url = storage.scheme + "://" + SiteKeyOfUrl(upload_url) + path;
        const HttpResponse answer =
            SendAndLog(transport.get(), put, log_url, log_, {script_key_, access_token_, refresh_token_}, cancel);
        // Anything outside 200 to 299 fails the upload, a redirect included; unlike the movie
        // download, no second address is tried.
        if (answer.status < 200 || answer.status > 299)
            return MaskError(TrackerErrorFromHttpStatus(answer, "PUT " + log_url));
        put_answer = answer.body;
    }
    // An absolute completion link on this site is shortened to its path. The root is matched with
    // its trailing slash, so a host name that merely begins like the site's does not pass. What
    // remains must lie under the API root, because the POST below carries the site's token.
    if (complete.rfind(site_root_ + "/", 0) == 0) complete = complete.substr(site_root_.size());
    if (complete.rfind(std::string(kApi) + "/", 0) != 0)
        return TrackerError{"bad_response", "Flow: the upload's completion link is not on the site"};
    const json answered = ParseFlow(put_answer);
    // The upload id is optional: an empty answer, or one that is not such an object, leaves the
    // ticket's data as it was.
    if (answered.is_object() && answered.value("data", json()).is_object())
        if (const std::string id = JsonStringMember(answered["data"], "upload_id"); !id.empty()) info["upload_id"] = id;
    const TrackerResult<HttpResponse> completed = CallAuthorized(JsonBodyRequest(
        "POST", complete, json{{"upload_data", {{"display_name", name}}}, {"upload_info", info}}, access_token_));
    if (const TrackerError* error = ErrorOf(completed)) return *error;
    return true;
}

// Sends one PUT without reading the version first, so a version the site does not know shows up as
// the error of that call. The id and the mapped code are checked before anything is sent.
TrackerResult<bool> FlowConnector::SetStatus(const std::string& version_id, const std::string& status) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    const std::string code = MapSiteStatus(status, site_.status_map);
    if (!IsStatusCode(code)) return TrackerError{"bad_request", "Flow: not a status code"};
    const TrackerResult<HttpResponse> set = CallAuthorized(
        JsonBodyRequest("PUT", EntityPath("versions") + "/" + version_id, json{{fields_.status, code}}, access_token_));
    if (const TrackerError* error = ErrorOf(set)) return *error;
    return true;
}

// Runs the same PlanPublish as a real publish, so the reads are real and a bad id, an unreadable
// picture or a missing project gives the same error here. The writes are only described.
TrackerResult<std::vector<std::string>> FlowConnector::DryRunPublish(const TrackerNote& note) {
    const TrackerResult<PublishPlan> plan = PlanPublish(note, kTokenPlaceholder);
    if (const TrackerError* error = ErrorOf(plan)) return *error;
    std::vector<std::string> texts = {DescribeTrackerRequest(std::get<PublishPlan>(plan).note)};
    // Each picture is uploaded to the new note before the status is set.
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        // Read for its length alone, which the text below states.
        ReadWholeFileBytes(attachment.file, bytes);
        const bool named = attachment.is_attachment && !attachment.file_name.empty();
        const std::string name = named ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png";
        // No note exists yet, so a marker takes the place of its id. The PUT and the completion
        // are told in words, since their addresses would come from a ticket that is never
        // requested.
        texts.push_back(DescribeTrackerRequest(MakeBearerGetRequest(
                            EntityPath("notes") + "/<new note id>/_upload?filename=" + FlowPercentEncode(name),
                            kTokenPlaceholder)) +
                        "then PUT " + std::to_string(bytes.size()) +
                        " bytes to the storage URL it gives, and POST its completion\n");
    }
    // Added last, matching PublishNote, where the status follows the pictures.
    if (const auto& status = std::get<PublishPlan>(plan).status) texts.push_back(DescribeTrackerRequest(*status));
    return texts;
}

// Makes the same checks and builds the same PUT as SetStatus, but contacts nobody: a status change
// needs no read, so the single text is complete without the site.
TrackerResult<std::vector<std::string>> FlowConnector::DryRunStatus(const std::string& version_id,
                                                                    const std::string& status) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    const std::string code = MapSiteStatus(status, site_.status_map);
    if (!IsStatusCode(code)) return TrackerError{"bad_request", "Flow: not a status code"};
    return std::vector<std::string>{DescribeTrackerRequest(JsonBodyRequest(
        "PUT", EntityPath("versions") + "/" + version_id, json{{fields_.status, code}}, kTokenPlaceholder))};
}
