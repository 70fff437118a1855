/*
 * Turns tracker requests and notes into text so that a publish can be previewed. DescribePublish
 * decides between the whole note, its status alone and nothing; DryRunOnConnector then picks the
 * connector's own dry-run method by its concrete type and kind. DescribeTrackerRequest renders a
 * single request, masking credential headers and redacting the URL and contents.
 */
#include "tracker/tracker_dry_run.h"

#include <algorithm>
#include <cctype>

#include "tracker/flow_connector.h"
#include "tracker/ftrack_connector.h"
#include "tracker/kitsu_connector.h"
#include "tracker/request_helpers.h"

namespace {

// Compares in lower case, so "Cookie" and "COOKIE" are both masked. The name is taken by value, so
// the printed header keeps its own case.
bool IsCredentialHeader(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "authorization" || name == "proxy-authorization" || name == "cookie" || name == "set-cookie" ||
           name == "ftrack-api-key" || name == "x-api-key";
}

}  // namespace

std::string DescribeTrackerRequest(const HttpRequest& request) {
    std::string text = request.method + " " + RedactForLog(request.url) + "\n";
    for (const auto& [name, value] : request.headers)
        text += name + ": " + (IsCredentialHeader(name) ? std::string("***") : value) + "\n";
    // Parts win over the body: a request holding both shows only its parts. A part without a file
    // name prints its redacted data, while a file prints its size in place of its bytes.
    if (!request.parts.empty()) {
        for (const HttpFormPart& part : request.parts) {
            if (part.file_name.empty()) text += "part " + part.name + " = " + RedactForLog(part.data) + "\n";
            else
                text += "part " + part.name + ": " + part.file_name + ", " + part.content_type + ", " +
                        std::to_string(part.data.size()) + " bytes\n";
        }
    } else if (!request.body.empty()) {
        text += "Content-Type: " + request.content_type + "\n" + RedactForLog(request.body) + "\n";
    }
    return text;
}

TrackerResult<std::vector<std::string>> DryRunOnConnector(TrackerConnector& connector, const std::string& kind,
                                                          const TrackerNote& note, bool status_only) {
    // Has to come first, because the status calls below dereference note.status.
    if (status_only && !note.status) return TrackerError{"bad_request", "no status to send"};
    // Type and `kind` must agree: a Kitsu connector with kind "flow" matches no branch and ends as
    // not_implemented.
    if (auto* kitsu = dynamic_cast<KitsuConnector*>(&connector); kitsu != nullptr && kind == "kitsu")
        return status_only ? kitsu->DryRunStatus(note.task_id, *note.status) : kitsu->DryRunPublish(note);
    if (auto* flow = dynamic_cast<FlowConnector*>(&connector); flow != nullptr && kind == "flow")
        return status_only ? flow->DryRunStatus(note.version_id, *note.status) : flow->DryRunPublish(note);
    if (auto* ftrack = dynamic_cast<FtrackConnector*>(&connector); ftrack != nullptr && kind == "ftrack")
        return status_only ? ftrack->DryRunStatus(note.version_id, *note.status) : ftrack->DryRunPublish(note);
    return TrackerError{"not_implemented", "no dry run for this kind of tracker"};
}

TrackerResult<std::string> DescribePublish(TrackerConnector& connector, const std::string& kind,
                                           const TrackerNote& note, bool note_changed,
                                           std::vector<std::string>& described) {
    const bool sends_note = note_changed && (!note.text.empty() || !note.attachments.empty());
    if (!sends_note && !note.status) return std::string("unchanged");
    // With no note to send, the test above has already proved that a status is set, so status_only
    // finds one.
    TrackerResult<std::vector<std::string>> requests = DryRunOnConnector(connector, kind, note, !sends_note);
    if (const TrackerError* error = ErrorOf(requests)) return *error;
    described = std::move(std::get<std::vector<std::string>>(requests));
    return std::string("dry_run");
}
