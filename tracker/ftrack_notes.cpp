// Notes and statuses sent to the site: the pictures uploaded to its server
// location, then the Note, its links to them and the version's status in
// one batch, so a status never changes without its note; and the same
// batches described, not sent, for a dry run.
#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/ftrack_connector_parts.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_dry_run.h"

using namespace ftrack_connector_parts;

namespace {

using nlohmann::json;

// Takes the place of NewFtrackId() in DryRunPublish, so NoteBatch builds the described batch and
// the sent one by the same code.
constexpr const char* kNewNoteId = "<new note id>";

// A random UUID: ids the connector gives the entities it creates.
std::string NewFtrackId() {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof bytes);
    // The high four bits of byte 6 become 4, the UUID version for random ids: 0xff turns into
    // 0x4f. Byte 8 gets the variant bits 10 in the same way, so 0xff turns into 0xbf and 0x00 into
    // 0x80.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hexadecimal digits, 4 hyphens and the closing NUL make 37. The text without the NUL has
    // the form IsFtrackId accepts.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// One entry of a batch for CallApi. The type goes in twice, beside the action and inside the data
// as "__entity_type__". The key is a list even for a single id, because a link such as
// NoteComponent is keyed by two. `data` is taken by value because the type is added to it.
json EntityOperation(const std::string& action, const std::string& type, const std::vector<std::string>& key,
                     json data) {
    data["__entity_type__"] = type;
    return json{{"action", action}, {"entity_type", type}, {"entity_key", key}, {"entity_data", std::move(data)}};
}

// The Base64 MD5 digest storage checks the bytes against.
std::string Md5Base64(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    // Base64 writes 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a NUL. The 16
    // bytes of an MD5 digest give 24 characters, the last two being "==".
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    // The returned length leaves out the NUL, so the string is cut to the Base64 text alone.
    const int length = EVP_EncodeBlock(text, digest, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// A header the site asks the upload to carry goes out only when it cannot
// smuggle another header or request line.
bool IsHeaderToken(const std::string& name) {
    static const std::string kSpecial = "!#$%&'*+-.^_`|~";
    // An empty name is refused. The test against 128 comes before isalnum, whose answer for higher
    // bytes depends on the locale.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return c < 128 && (std::isalnum(c) || kSpecial.find(static_cast<char>(c)) != std::string::npos);
    });
}
bool IsSafeHeaderValue(const std::string& value) {
    // The length 3 is given because a string made from the bare literal would end at the NUL and
    // test for "\r" and "\n" only.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

// Filled by ReadUploads and kept until the publish ends, with the whole file in memory.
// `component_id` ties the requests together: it is the FileComponent's id, the resource identifier
// on the server, half of the NoteComponent's key and what a clean-up deletes.
struct FtrackConnector::Upload {
    std::string component_id;
    std::string location_id;  // of the ComponentLocation that puts it on the server
    std::string stem;
    // Keeps its dot, so stem + extension gives the file name back: "f1001" and ".png".
    std::string extension;
    std::string bytes;
    std::string content_type;
};

// Looks the reviewer up by e-mail, then by name, and remembers the outcome. It never fails:
// whatever goes wrong, the answer is the API user's id. NoteBatch calls it while building a batch,
// so both a publish and a dry run may send queries from here.
std::string FtrackConnector::NoteAuthorId(const TrackerNote& note) {
    if (note.author_email.empty() && note.author_name.empty()) return user_id_;
    const std::string key = note.author_email + "\n" + note.author_name;
    // An empty id in the map is a remembered miss. It answers with the API user and spares another
    // query.
    if (const auto known = author_ids_.find(key); known != author_ids_.end())
        return known->second.empty() ? user_id_ : known->second;
    std::vector<std::string> expressions;
    // A text that IsSafeQueryText refuses, such as one with a double quote, is not searched for at
    // all, since it becomes part of the query expression.
    if (note.author_email.find('@') != std::string::npos && IsSafeQueryText(note.author_email))
        expressions.push_back("select id from User where email is " + Quoted(note.author_email) +
                              " and is_active is true");
    // The name is split at its first blank: "Ana de Souza" is looked up as first name "Ana" and
    // last name "de Souza". A name of one word gives no query.
    if (const std::size_t blank = note.author_name.find(' ');
        blank != std::string::npos && IsSafeQueryText(note.author_name))
        expressions.push_back("select id from User where first_name is " + Quoted(note.author_name.substr(0, blank)) +
                              " and last_name is " + Quoted(note.author_name.substr(blank + 1)) +
                              " and is_active is true");
    std::string id;
    for (const std::string& expression : expressions) {
        const TrackerResult<json> answer = CallWithRetry(json::array({Query(expression)}));
        if (const TrackerError* error = ErrorOf(answer)) {
            if (log_)
                log_("ftrack: the users could not be read (" + error->kind + "): the API user stays the note's author");
            // After a failed read the search by name is not tried either. The empty id is still
            // stored below, so this reviewer is not asked for again while the entry stands.
            break;
        }
        const json& users = QueryData(std::get<json>(answer)[0]);
        // Only a single match counts. Two active users of the same name leave `id` empty, so the
        // note is not credited to the wrong one of them.
        if (users.size() == 1 && IsFtrackId(JsonStringMember(users[0], "id"))) id = JsonStringMember(users[0], "id");
        if (!id.empty()) break;
    }
    author_ids_[key] = id;
    return id.empty() ? user_id_ : id;
}

// Reads the files without a call to the site, so an unreadable one stops a publish before anything
// is created. One failure discards the whole list. With `placeholders` the ids are readable texts,
// while bytes, sizes and names stay the real ones.
TrackerResult<std::vector<FtrackConnector::Upload>> FtrackConnector::ReadUploads(const TrackerNote& note,
                                                                                 bool placeholders) {
    std::vector<Upload> uploads;
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        Upload upload;
        if (!ReadWholeFileBytes(attachment.file, upload.bytes))
            return TrackerError{"bad_request",
                                "ftrack: cannot read the image of frame " + std::to_string(attachment.frame)};
        // Taken before the upload is added, so the first picture is number 1.
        const std::string number = std::to_string(uploads.size() + 1);
        upload.component_id = placeholders ? "<component " + number + ">" : NewFtrackId();
        upload.location_id = placeholders ? "<component location " + number + ">" : NewFtrackId();
        // A picture that is not a named attachment is called after its frame: frame 1001 gives
        // "f1001.png".
        const std::string name = attachment.is_attachment && !attachment.file_name.empty()
                                     ? attachment.file_name
                                     : "f" + std::to_string(attachment.frame) + ".png";
        // Splits at the last dot: "a.b.png" gives "a.b" and ".png". A name with no dot, or with
        // its only dot in front, is all stem and has an empty extension.
        const std::size_t dot = name.rfind('.');
        upload.stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        upload.extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
        upload.content_type =
            attachment.is_attachment && !attachment.content_type.empty() ? attachment.content_type : "image/png";
        uploads.push_back(std::move(upload));
    }
    return uploads;
}

// Where the pictures are put on the server, the Note and its links to them,
// and, last, the version's status, in one batch: the site carries out a batch
// as a whole, so a status never changes without its note.
TrackerResult<json> FtrackConnector::NoteBatch(const TrackerNote& note, const std::string& note_id,
                                               const std::vector<Upload>& uploads, const std::string& location_id) {
    // Stays empty when the note asks for no status, and the update at the end is then left out.
    std::string status_id;
    if (note.status) {
        const TrackerResult<std::string> found = FindStatus(*note.status);
        if (const TrackerError* error = ErrorOf(found)) return *error;
        status_id = std::get<std::string>(found);
    }
    json batch = json::array();
    // With no uploads this loop adds nothing, so `location_id` may be empty in that case. The
    // component's own id serves as its resource identifier on the server.
    for (const Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "ComponentLocation", {upload.location_id},
                                        {{"id", upload.location_id},
                                         {"component_id", upload.component_id},
                                         {"location_id", location_id},
                                         {"resource_identifier", upload.component_id}}));
    batch.push_back(EntityOperation("create", "Note", {note_id},
                                    {{"id", note_id},
                                     {"content", note.text},
                                     {"parent_id", note.version_id},
                                     {"parent_type", "AssetVersion"},
                                     {"user_id", NoteAuthorId(note)}}));
    // Comes after the Note because the link refers to it. Its key is the pair of ids, component
    // first.
    for (const Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "NoteComponent", {upload.component_id, note_id},
                                        {{"component_id", upload.component_id}, {"note_id", note_id}}));
    if (!status_id.empty())
        batch.push_back(EntityOperation("update", "AssetVersion", {note.version_id}, {{"status_id", status_id}}));
    return batch;
}

json FileComponentBatch(const std::vector<FtrackConnector::Upload>& uploads);

// Sends one picture to the URL the site has signed for it. The URL is split into origin and path
// because transports are kept by origin: on a host h, a path and query "/b/k?x=1" become the
// request's URL and the scheme with h becomes the origin.
TrackerResult<bool> FtrackConnector::PutToStorage(const json& target, const Upload& upload) {
    const std::string url = JsonStringMember(target, "url");
    const std::size_t scheme_end = url.find("://");
    // The search starts 3 characters on, behind "://", so the slashes of the scheme are not taken
    // for the path. A URL without a path leaves npos, and the whole URL is then the origin.
    const std::size_t path_start = scheme_end == std::string::npos ? std::string::npos : url.find('/', scheme_end + 3);
    const std::string origin = url.substr(0, path_start);
    const HttpUrl parsed = ParseHttpUrl(origin);
    if (url.empty() || scheme_end == std::string::npos || !parsed.ok || !parsed.path.empty())
        return FtrackUnexpected("get_upload_metadata");
    // Plain http is accepted only when the site itself is reached over http.
    if (parsed.scheme != "https" && !(parsed.scheme == "http" && ParseHttpUrl(site_url_).scheme == "http"))
        return TrackerError{"bad_response", "ftrack: the upload URL is not https"};
    HttpRequest put;
    put.method = "PUT";
    // Keeps the query along with the path, since the signature of such a URL is usually carried
    // there.
    put.url = path_start == std::string::npos ? "/" : url.substr(path_start);
    put.body = upload.bytes;
    // The default, replaced below when the site names a content type among its headers.
    put.content_type = "application/octet-stream";
    if (target.contains("headers") && target["headers"].is_object())
        for (const auto& [name, value] : target["headers"].items()) {
            if (!value.is_string()) continue;
            // One header that cannot be sent ends the upload; it is not dropped quietly, as a
            // value that is no string is.
            if (!IsHeaderToken(name) || !IsSafeHeaderValue(value.get<std::string>()))
                return FtrackUnexpected("get_upload_metadata (a header that cannot be sent)");
            // Header names are compared without regard to case, so the lower-case copy serves the
            // two tests and the name goes out as the site spelled it.
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "content-length") continue;
            if (lower == "content-type") put.content_type = value.get<std::string>();
            else
                put.headers.emplace_back(name, value.get<std::string>());
        }
    if (Cancelled()) return FtrackCancelled();
    // A reference into the map: a first use of the origin adds an empty entry, and the assignment
    // below fills it for later uploads to the same host.
    std::shared_ptr<ITransport>& transport = upload_transports_[origin];
    std::string error;
    if (!transport) transport = MakeSiteTransport(site_, origin, &error, true);
    if (!transport) {
        // Removes the empty entry again. `transport` refers to that entry and must not be used
        // after this line.
        upload_transports_.erase(origin);
        return TrackerError{"config", "ftrack: no transport to the upload host (" + error + ")"};
    }
    // The signed path and query never reach the log.
    const HttpResponse response =
        SendAndLog(transport.get(), put, origin + "/<signed upload URL>", log_, {api_key_}, cancel);
    if (response.status < 200 || response.status > 299)
        return Scrub(TrackerErrorFromHttpStatus(response, "ftrack upload PUT"));
    return true;
}

// Runs from checks to changes: ids, files and status are settled first, then the components are
// created, each file is uploaded, and the Note's batch goes last. A failure in the first group
// leaves nothing on the site; one during the uploads or the final batch goes through `fail`.
TrackerResult<std::string> FtrackConnector::PublishNote(const TrackerNote& note) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(note.version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    TrackerResult<std::vector<Upload>> uploads = ReadUploads(note, false);
    if (const TrackerError* error = ErrorOf(uploads)) return *error;
    // Refers into `uploads`, as does the `fail` lambda, so `uploads` must stay unchanged until the
    // method returns.
    const std::vector<Upload>& files = std::get<std::vector<Upload>>(uploads);
    if (note.status) {
        const TrackerResult<std::string> found = FindStatus(*note.status);  // an unknown status creates nothing
        if (const TrackerError* error = ErrorOf(found)) return *error;
    }
    std::string location_id;
    if (!files.empty()) {
        const TrackerResult<std::string> location = ServerLocationId();
        if (const TrackerError* error = ErrorOf(location)) return *error;
        location_id = std::get<std::string>(location);
        // The components must exist before the uploads, because each request for an upload URL
        // names its component by id.
        const TrackerResult<json> created = CallApi(FileComponentBatch(files));
        if (const TrackerError* error = ErrorOf(created)) return *error;
    }
    // Components of a publish that did not finish are deleted again.
    const auto fail = [&](const TrackerError& error) -> TrackerError {
        // A note without pictures has created no components, so its error passes unchanged.
        if (files.empty()) return error;
        json deletes = json::array();
        for (const Upload& upload : files)
            deletes.push_back(
                {{"action", "delete"}, {"entity_type", "FileComponent"}, {"entity_key", {upload.component_id}}});
        // The clean-up runs even when the publish was cancelled.
        const std::atomic<bool>* job_cancel = std::exchange(cancel, nullptr);
        const bool cleaned = std::holds_alternative<json>(CallApi(deletes));
        // Put back at once, so the caller's cancel flag is in force again for later calls.
        cancel = job_cancel;
        // The first error's kind is kept whatever the clean-up does, so the caller still sees why
        // the publish failed.
        return {error.kind, error.message + (cleaned ? "; its uploaded files were deleted"
                                                     : "; its uploaded files could not be deleted")};
    };
    // Files go up one at a time, and the first failure ends the publish. If the second of three
    // fails, all three components are deleted, including the one already uploaded.
    for (const Upload& upload : files) {
        const TrackerResult<json> target = CallApi(json::array({{{"action", "get_upload_metadata"},
                                                                 {"component_id", upload.component_id},
                                                                 {"file_name", upload.stem + upload.extension},
                                                                 {"file_size", upload.bytes.size()},
                                                                 {"checksum", Md5Base64(upload.bytes)}}}));
        if (const TrackerError* error = ErrorOf(target)) return fail(*error);
        const TrackerResult<bool> put = PutToStorage(std::get<json>(target)[0], upload);
        if (const TrackerError* error = ErrorOf(put)) return fail(*error);
    }
    // Chosen here and not by the site, so the NoteComponent links can name the note in the same
    // batch that creates it.
    const std::string note_id = NewFtrackId();
    // May still query the site for the status and the author. An error from it comes after the
    // uploads, hence `fail`.
    const TrackerResult<json> batch = NoteBatch(note, note_id, files, location_id);
    if (const TrackerError* error = ErrorOf(batch)) return fail(*error);
    const TrackerResult<json> answer = CallApi(std::get<json>(batch));
    if (const TrackerError* error = ErrorOf(answer)) return fail(WithMayExistHint(*error));
    return note_id;
}

TrackerResult<bool> FtrackConnector::SetStatus(const std::string& version_id, const std::string& status) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::string> status_id = FindStatus(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    // Goes through CallApi, as the writes of PublishNote do, and not through CallWithRetry, which
    // NoteAuthorId uses for its read.
    const TrackerResult<json> answer = CallApi(json::array(
        {EntityOperation("update", "AssetVersion", {version_id}, {{"status_id", std::get<std::string>(status_id)}})}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    return true;
}

// Shared by PublishNote and DryRunPublish. The name is stored without its extension, which goes
// into "file_type" with the dot.
json FileComponentBatch(const std::vector<FtrackConnector::Upload>& uploads) {
    json batch = json::array();
    for (const FtrackConnector::Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "FileComponent", {upload.component_id},
                                        {{"id", upload.component_id},
                                         {"name", upload.stem},
                                         {"file_type", upload.extension},
                                         {"size", upload.bytes.size()},
                                         {"system_type", "file"}}));
    return batch;
}

// Makes no changes on the site but does read from it: the server location, the status and the
// author are looked up as for a real publish, so their errors show here too. A new step in
// PublishNote needs its counterpart here.
TrackerResult<std::vector<std::string>> FtrackConnector::DryRunPublish(const TrackerNote& note) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(note.version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::vector<Upload>> uploads = ReadUploads(note, true);
    if (const TrackerError* error = ErrorOf(uploads)) return *error;
    const std::vector<Upload>& files = std::get<std::vector<Upload>>(uploads);
    // One text per request, in sending order. Two pictures give 6: the components, then a URL
    // request and a PUT for each, then the note's batch. A note without pictures gives 1.
    std::vector<std::string> texts;
    std::string location_id;
    if (!files.empty()) {
        const TrackerResult<std::string> location = ServerLocationId();
        if (const TrackerError* error = ErrorOf(location)) return *error;
        location_id = std::get<std::string>(location);
        texts.push_back(DescribeTrackerRequest(ApiRequest(FileComponentBatch(files), site_.user, api_key_)));
        for (const Upload& upload : files) {
            texts.push_back(
                DescribeTrackerRequest(ApiRequest(json::array({{{"action", "get_upload_metadata"},
                                                                {"component_id", upload.component_id},
                                                                {"file_name", upload.stem + upload.extension},
                                                                {"file_size", upload.bytes.size()},
                                                                {"checksum", Md5Base64(upload.bytes)}}}),
                                                  site_.user, api_key_)));
            // Written by hand because the real URL is known only once the site has answered the
            // request before it.
            texts.push_back("PUT <signed upload URL>: " + upload.stem + upload.extension + ", " + upload.content_type +
                            ", " + std::to_string(upload.bytes.size()) + " bytes\n");
        }
    }
    const TrackerResult<json> batch = NoteBatch(note, kNewNoteId, files, location_id);
    if (const TrackerError* error = ErrorOf(batch)) return *error;
    texts.push_back(DescribeTrackerRequest(ApiRequest(std::get<json>(batch), site_.user, api_key_)));
    return texts;
}

// Describes the same single update that SetStatus sends, after the same checks, so the two must be
// changed together. The status name is resolved for real, and an unknown one is reported as an
// error.
TrackerResult<std::vector<std::string>> FtrackConnector::DryRunStatus(const std::string& version_id,
                                                                      const std::string& status) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::string> status_id = FindStatus(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    const json batch = json::array(
        {EntityOperation("update", "AssetVersion", {version_id}, {{"status_id", std::get<std::string>(status_id)}})});
    return std::vector<std::string>{DescribeTrackerRequest(ApiRequest(batch, site_.user, api_key_))};
}
