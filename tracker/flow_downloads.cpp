// A row's preview fetched from the site: the movie uploaded to its version,
// its size checked before and while it streams, through one redirect at
// most, and another host never given the site's token.
#include "tracker/flow_connector.h"

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/flow_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"
#include "tracker/tracker_media_cache.h"  // kLargestTrackerPreview

using namespace flow_connector_parts;

namespace {

using nlohmann::json;

}  // namespace

// Accepts just the movie references this connector writes into its rows, then leaves the transfer
// to DownloadUploadedMovie with the preview limit. The address inside the reference is never
// fetched as it stands: it yields a version id, and the movie's current URL is read from the site
// afresh.
TrackerResult<int64_t> FlowConnector::Download(const std::string& url, const std::function<void()>& restart,
                                               const std::function<bool(const char*, std::size_t)>& on_body) {
    const std::string prefix = site_root_ + kApi + "/entity/versions/";
    if (url.rfind(prefix, 0) != 0) return TrackerError{"config", "Flow: the movie is not on this site"};
    const std::string rest = url.substr(prefix.size());
    // With no further slash, find gives npos and substr keeps the whole rest, so a bare id still
    // reaches the checks below.
    const std::string version_id = rest.substr(0, rest.find('/'));
    // The reference is rebuilt from the version id and its last path segment and must equal the
    // input exactly. Extra segments, or a path that merely starts like a version's, therefore fail
    // here.
    if (!IsFlowIdText(version_id) ||
        url != site_root_ + UploadedMovieReference(version_id, url.substr(url.find_last_of('/') + 1)))
        return TrackerError{"bad_request", "Flow: not an uploaded movie of this site"};
    return DownloadUploadedMovie(version_id, kLargestTrackerPreview, restart, on_body);
}

// Asks for the size when the version's movie field carries none. Failures other than a cancel give
// -1, which lets the download go on under the running byte count alone; a cancel must stop it, so
// it travels back through `cancelled`.
int64_t FlowConnector::AttachmentSize(const std::string& attachment_id, TrackerError& cancelled) {
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("attachments", attachment_id, {"file_size"}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) {
        if (error->kind == "cancelled") cancelled = *error;
        return -1;
    }
    const json answer = ParseFlow(std::get<std::string>(body));
    return answer.is_object() && answer.contains("data") ? NonNegativeSize(Attribute(answer["data"], "file_size")) : -1;
}

// Reads the version for its movie link, refuses a known oversize before any transfer, then streams
// through at most two requests: the first address and one redirect target. On success the result
// is the byte count of the last request.
TrackerResult<int64_t> FlowConnector::DownloadUploadedMovie(
    const std::string& version_id, int64_t limit, const std::function<void()>& restart,
    const std::function<bool(const char*, std::size_t)>& on_body) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    if (fields_.uploaded_movie.empty())
        return TrackerError{"bad_request", "Flow: the uploaded movie field is turned off for this site (field_map)"};
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("versions", version_id, {fields_.uploaded_movie}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> version = OneRecord(std::get<std::string>(body), "a version");
    if (const TrackerError* error = ErrorOf(version)) return *error;
    const MovieLink movie = ReadMovieLink(Attribute(std::get<json>(version), fields_.uploaded_movie));
    if (!movie.usable) return TrackerError{"not_found", "Flow: this version has no uploaded movie"};
    int64_t size = movie.size;
    if (size < 0 && IsFlowIdText(movie.attachment_id)) {
        TrackerError cancelled;
        size = AttachmentSize(movie.attachment_id, cancelled);
        if (!cancelled.kind.empty()) return cancelled;
    }
    // An unknown size of -1 passes this test, and a size equal to `limit` is still allowed.
    if (size > limit)
        return TrackerError{"bad_request", "the preview is larger than 2 GB: not downloaded in this version"};

    const HttpUrl site = ParseHttpUrl(site_root_);
    int64_t received = 0;
    HttpRequest request;
    request.content_type.clear();
    request.total_timeout_s = kMediaDownloadSeconds;
    // The count grows before the test, so the chunk that crosses the limit is never handed to
    // `on_body`. With a limit of 100 and 90 bytes received, a chunk of 20 makes 110 and returns
    // false. The lambda holds `received` by reference, so copies of the request still add to this
    // one counter.
    request.on_chunk = [&](const char* data, std::size_t length) {
        received += static_cast<int64_t>(length);
        return received <= limit && on_body(data, length);
    };
    std::string address = movie.url;
    for (int hop = 0; hop < 2; ++hop) {
        if (address.rfind('/', 0) == 0) address = site_root_ + address;
        // Plain http is accepted only when the site itself is configured with http; this holds for
        // the redirect target too, since each hop passes through here.
        const AbsoluteUrl split = SplitAbsoluteUrl(address, site.scheme == "http");
        if (!split.ok) return TrackerError{"bad_response", "Flow: the uploaded movie's URL is not an https URL"};
        // The signed query of the URL is a credential: the log names the host alone.
        const std::string log_text = split.url.scheme + "://" + SiteKeyOfUrl(address) + "/(signed movie URL)";
        request.url = split.target;
        // The request object serves both hops, so its headers are emptied before each one and
        // nothing set for one host reaches the next.
        request.headers.clear();
        HttpResponse answer;
        if (split.url.Origin() == site.Origin()) {
            const TrackerResult<HttpResponse> fetched = FetchFromSite(request, log_text, restart, received);
            if (const TrackerError* error = ErrorOf(fetched)) return *error;
            answer = std::get<HttpResponse>(fetched);
        } else {
            // Another host gets no token of the site: the signature in the URL is the credential.
            const std::shared_ptr<ITransport> transport = TransportForHost(split.url.Origin());
            if (!transport) return TrackerError{"config", "Flow: no transport for the movie host " + split.url.host};
            if (Cancelled()) return FlowCancelled();
            // Whatever an earlier hop delivered, such as the body of a redirect answer, is
            // discarded by the receiver, and the counter starts from zero to match.
            restart();
            received = 0;
            answer = SendAndLog(transport.get(), request, log_text, log_, {script_key_, access_token_, refresh_token_},
                                cancel);
        }
        // Tested before the status, because a transfer stopped by the chunk callback need not end
        // with a status that tells why.
        if (received > limit)
            return TrackerError{"bad_response", "the preview is larger than 2 GB: not kept in this version"};
        if (Cancelled()) return FlowCancelled();
        const std::string location = FindResponseHeader(answer, "Location");
        // Only the first hop may redirect; a second 3xx falls through to the status error below. A
        // location starting with a slash belongs to the host that answered, not to the site: "/b"
        // from a storage host stays on that storage host.
        if (answer.status >= 300 && answer.status <= 399 && !location.empty() && hop == 0) {
            address = location.rfind('/', 0) == 0 ? split.url.Origin() + location : location;
            continue;
        }
        if (answer.status >= 200 && answer.status <= 299) return received;
        return MaskError(TrackerErrorFromHttpStatus(answer, "GET " + log_text));
    }
    return TrackerError{"network", "Flow: the uploaded movie could not be downloaded"};
}
