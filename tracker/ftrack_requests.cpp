// How a batch of operations goes to the site's "/api" and what comes back:
// the signed request, the answer checked batch by batch, a refusal turned
// into the kind of error the controller acts on, retries, and queries read
// page by page up to a bound that is said, never silent.
#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "tracker/connector_calls.h"
#include "tracker/ftrack_connector_parts.h"
#include "tracker/request_helpers.h"

using namespace ftrack_connector_parts;

namespace {

using nlohmann::json;

// CallApi answers are read by QueryAll at 500 rows a page, so 200 pages allow at most 100,000 rows
// from one expression.
constexpr int32_t kFtrackLastPage = 200;

// The name comes from the reply body and goes into error messages, so it is cut down to letters,
// digits, '_' and '.', at most 64 of them. A name made only of other characters comes back empty,
// which FtrackErrorOfReply treats as no exception name.
std::string SafeExceptionName(const std::string& text) {
    std::string name;
    for (const unsigned char c : text) {
        if (name.size() >= 64) break;
        if (c < 128 && (std::isalnum(c) || c == '_' || c == '.')) name += static_cast<char>(c);
    }
    return name;
}

// "query User", "create Note, update AssetVersion": what a batch does, for logs and errors.
std::string DescribeOperations(const json& operations) {
    if (!operations.is_array()) return "";
    std::vector<std::pair<std::string, int>> runs;
    for (const json& operation : operations) {
        if (!operation.is_object()) continue;
        std::string label = JsonStringMember(operation, "action");
        if (label.empty()) label = "?";
        const std::string expression = JsonStringMember(operation, "expression");
        if (label == "query" && operation.contains("expression") && operation["expression"].is_string()) {
            // Takes the word after " from " (six characters), so "select id from AssetVersion
            // where ..." gives "query AssetVersion". The rest of the expression, with its ids and
            // texts, stays out of the label.
            const std::size_t from = expression.find(" from ");
            std::string entity;
            for (std::size_t i = from == std::string::npos ? expression.size() : from + 6; i < expression.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(expression[i]);
                if (!(std::isalnum(c) || c == '_')) break;
                entity += static_cast<char>(c);
            }
            label += " " + entity;
        } else if (const std::string type = JsonStringMember(operation, "entity_type"); !type.empty()) {
            label += " " + type;
        }
        // Only neighbours with equal labels are merged, so the text keeps the order of the batch:
        // two Note creates and then an update read "create Note x2, update AssetVersion".
        if (!runs.empty() && runs.back().first == label) ++runs.back().second;
        else
            runs.push_back({label, 1});
    }
    std::string text;
    for (const auto& [label, count] : runs) {
        if (!text.empty()) text += ", ";
        text += label + (count > 1 ? " x" + std::to_string(count) : "");
    }
    return text;
}

}  // namespace

namespace ftrack_connector_parts {

TrackerError FtrackCancelled() { return {"cancelled", "ftrack: canceled"}; }
TrackerError FtrackUnexpected(const std::string& what) {
    return {"bad_response", "ftrack: unexpected answer to " + what};
}
TrackerError FtrackNotConnected() { return {"not_connected", "ftrack: not connected"}; }

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

json Query(const std::string& expression) { return json{{"action", "query"}, {"expression", expression}}; }

// Returns a reference into `result`, which therefore has to outlive its use. The empty array is
// static so that a result with no "data" array can also be answered by reference, and callers can
// loop without a check.
const json& QueryData(const json& result) {
    static const json empty = json::array();
    if (!result.is_object()) return empty;
    const auto data = result.find("data");
    return data != result.end() && data->is_array() ? *data : empty;
}

// The user and key travel in headers on each request; nothing is kept between calls here. The URL
// is only the path, and CallApi adds the site for the log line.
HttpRequest ApiRequest(const json& operations, const std::string& user, const std::string& key) {
    HttpRequest request;
    request.method = "POST";
    request.url = "/api";
    request.headers = {
        {"Accept", "application/json"}, {"ftrack-user", user}, {"ftrack-api-key", key}, {"ftrack-strict-api", "true"}};
    request.body = JsonText(operations);
    return request;
}

}  // namespace ftrack_connector_parts

bool IsFtrackId(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) || c == '-'; });
}

// A quote or backslash could end or alter the literal that Quoted builds, since it does no
// escaping; control characters are refused too. Bytes of 128 and above pass, so UTF-8 names are
// accepted.
bool IsSafeQueryText(const std::string& text) {
    return !text.empty() && text.size() <= 256 &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 32 || c == '"' || c == '\\'; });
}

// Three kinds of answer: an offset of 0 or more, -1 when the page names no next offset, and -2
// when it names one that cannot be used. QueryAll ends normally on -1 and fails on -2, so the two
// must stay apart.
int32_t NextPageOffset(const json& page) {
    if (!page.is_object() || !page.contains("metadata") || !page["metadata"].is_object()) return -1;
    const json& next = page["metadata"].value("next", json());
    if (!next.is_object() || !next.contains("offset")) return -1;
    const json& offset = next["offset"];
    if (offset.is_null()) return -1;
    // Tested before the signed case because nlohmann's is_number_integer is also true for unsigned
    // values. An offset of 3000000000 gives -2 here instead of wrapping to a negative number.
    if (offset.is_number_unsigned())
        return offset.get<uint64_t>() <= INT32_MAX ? static_cast<int32_t>(offset.get<uint64_t>()) : -2;
    if (offset.is_number_integer()) {
        const int64_t value = offset.get<int64_t>();
        return value >= 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : -2;
    }
    return -2;
}

// Runs for any status outside 200-299 and also for a 2xx reply whose body carries an "exception".
// The tests go from specific to general and the first match wins, so their order decides the kind.
TrackerError FtrackErrorOfReply(const HttpResponse& response, const std::string& what) {
    const int32_t status = response.status;
    if (status == 0) return TrackerErrorFromHttpStatus(response, what);
    const json body = json::parse(response.body, nullptr, false);
    const std::string name = body.is_object() && body.value("exception", json()).is_string()
                                 ? SafeExceptionName(body["exception"].get<std::string>())
                                 : "";
    const std::string code = JsonStringMember(body, "error_code");
    // Rate limiting keeps its plain HTTP meaning whatever the body says, and so does a status of
    // 300 or more without an exception name. Below this line there is either a name or a status
    // under 300.
    if (status == 429 || (name.empty() && status >= 300)) return TrackerErrorFromHttpStatus(response, what);
    const std::string message = what + ": HTTP " + std::to_string(status) + (name.empty() ? "" : ", " + name);
    const auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
    // Any authentication refusal signs out, whatever status carries it.
    if (status == 401 || name == "InvalidCredentialsError" || code.rfind("api_credentials", 0) == 0 ||
        has("Authentication"))
        return {"auth_failed", message};
    if (status == 403 || has("Permission") || has("Forbidden") || has("AccessDenied")) return {"forbidden", message};
    if (status == 404 || has("NotFound") || has("NoResultFound")) return {"not_found", message};
    // These are matched by name, so they count as server trouble even under a 200 or 400 status.
    // They must come before the next test, which turns every other named exception into
    // "bad_request": HTTP 500 with "ValueError" ends there.
    if (has("Timeout") || has("Operational") || has("Unavailable") || has("Deadlock") || has("Connection"))
        return {"server_error", message};
    if (!name.empty()) return {"bad_request", message};
    // Reached when there is no usable name, for instance a 200 reply whose "exception" is not a
    // string.
    return FtrackUnexpected(what);
}

// Replies and labels can put foreign text in a message, so it is redacted in general first and
// then masked for this connector's own key. CallApi passes each error built from a reply through
// here.
TrackerError FtrackConnector::Scrub(TrackerError error) const {
    error.message = MaskSecretValues(RedactForLog(error.message), {api_key_});
    return error;
}

TrackerResult<json> FtrackConnector::CallApi(const json& operations) {
    if (Cancelled()) return FtrackCancelled();
    if (!transport_) return TrackerError{"network", "ftrack: no transport"};
    const std::string label = DescribeOperations(operations);
    const HttpResponse response =
        SendAndLog(transport_.get(), ApiRequest(operations, site_.user, api_key_),
                   site_url_ + "/api" + (label.empty() ? "" : " [" + label + "]"), log_, {api_key_}, cancel);
    const std::string what = "ftrack " + label;
    std::optional<TrackerError> error;
    json answer;
    if (response.status < 200 || response.status > 299) error = FtrackErrorOfReply(response, what);
    else {
        // With exceptions turned off, text that is not JSON parses to a discarded value. That is
        // neither object nor array, so it falls through to the unexpected answer error.
        answer = json::parse(response.body, nullptr, false);
        if (answer.is_object() && answer.contains("exception")) error = FtrackErrorOfReply(response, what);
        else if (!answer.is_array() || answer.size() != operations.size())
            error = FtrackUnexpected(what);
    }
    if (error) {
        // Forgets the signed-in user before the error is returned, so the connector's state
        // already agrees with the refusal when the caller sees it.
        if (error->kind == "auth_failed") user_id_.clear();
        return Scrub(*error);
    }
    return answer;
}

// Sends the same batch again until it succeeds or RetryDelayMs gives a negative wait; that
// function alone decides which errors are retried and how often. A cancel during the wait is
// reported as cancelled, not as the last error.
TrackerResult<json> FtrackConnector::CallWithRetry(const json& operations) {
    for (int attempt = 1;; ++attempt) {
        TrackerResult<json> answer = CallApi(operations);
        const TrackerError* error = ErrorOf(answer);
        const int wait = error == nullptr ? -1 : RetryDelayMs(*error, attempt);
        if (wait < 0) return answer;
        if (!WaitUnlessCancelled(wait, [this] { return Cancelled(); })) return FtrackCancelled();
    }
}

// Returns whole pages, not rows, so callers read each through QueryData. An error on a later page
// drops the pages already read, while reaching the page bound keeps them.
TrackerResult<std::vector<json>> FtrackConnector::QueryAll(const std::string& expression) {
    std::vector<json> pages;
    int32_t offset = 0;
    for (int32_t page = 1;; ++page) {
        const TrackerResult<json> answer =
            CallWithRetry(json::array({Query(expression + " offset " + std::to_string(offset) + " limit 500")}));
        if (const TrackerError* error = ErrorOf(answer)) return *error;
        pages.push_back(std::get<json>(answer)[0]);
        const int32_t next = NextPageOffset(pages.back());
        // Has to precede the next test: -2 is also below any offset and would otherwise pass for a
        // normal end, losing rows without a word.
        if (next == -2)
            return FtrackUnexpected(DescribeOperations(json::array({Query(expression)})) + " (its next page offset)");
        // Covers -1 as well as an offset that does not advance. After a page read at offset 500, a
        // next of 500 or 0 ends the loop instead of reading the same rows again.
        if (next <= offset) return pages;
        // Placed after the end test, so a query that finishes exactly on page 200 is not reported
        // as cut.
        if (page == kFtrackLastPage) {
            // The rows read are kept; the cut is said, never silent.
            const std::string cut = "ftrack: the query stopped after " + std::to_string(kFtrackLastPage) +
                                    " pages; later records are not listed";
            if (log_) log_(cut);
            NoteCut(cut);
            return pages;
        }
        offset = next;
    }
}
