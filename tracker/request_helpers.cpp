/*
 * Keeps secrets out of log lines and error texts, turns HTTP answers into tracker errors, and
 * normalises site addresses, header lookups and JSON members. RedactForLog works in two passes:
 * values after secret-looking names go first, then bearer tokens and JWT-like runs wherever they
 * stand. It finds secrets by their look, while MaskSecretValues blanks exact values the caller
 * already knows. TrackerErrorFromHttpStatus sends the transport's message through RedactForLog,
 * and FormatTrackerRequestLog does so with the address. The functions keep no state between calls.
 */
#include "tracker/request_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "foundation/json_text.h"

namespace {

// Entries must be lower case, as names are lowered before the comparison. The size must equal the
// number of entries: a larger one would add empty names, and IsSecretKeyName would then accept an
// empty name.
constexpr std::array<std::string_view, 14> kSecretNames = {"apikey",
                                                           "api_key",
                                                           "api-key",
                                                           "password",
                                                           "token",
                                                           "access_token",
                                                           "refresh_token",
                                                           "client_secret",
                                                           "secret",
                                                           "ftrack-api-key",
                                                           "signature",
                                                           "x-amz-signature",
                                                           "x-amz-credential",
                                                           "x-amz-security-token"};

std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsValueByte(char c) { return c != '&' && c != ' ' && c != '"' && c != ',' && c != ';' && c != '\n' && c != '\r'; }

// Replaces the value after "name=" or "name:" for every secret-looking name.
std::string RedactNamedValues(std::string text) {
    // Lowering works byte by byte and keeps the length, so positions found in `lowered` also hold
    // in `text`.
    const std::string lowered = Lowered(text);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=' && text[i] != ':') continue;
        // Walks back from the separator to the start of the name. In "?token=ab:cd&x=1" it reaches
        // "token", and the result is "?token=[redacted]&x=1".
        std::size_t start = i;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_' ||
                             text[start - 1] == '-'))
            --start;
        if (!IsSecretKeyName(std::string_view(lowered).substr(start, i - start)) &&
            lowered.compare(start, i - start, "authorization") != 0)
            continue;
        std::size_t end = i + 1;
        while (end < text.size() && text[end] == ' ') ++end;
        // Keeps the scheme word readable: "Authorization: Bearer abc" becomes "Authorization:
        // Bearer [redacted]". Without this step the value would end at the blank after "Bearer"
        // and only that word would be replaced.
        if (lowered.compare(end, 7, "bearer ") == 0) end += 7;
        const std::size_t value_start = end;
        while (end < text.size() && IsValueByte(text[end])) ++end;
        if (end == value_start) continue;
        out += text.substr(copied, value_start - copied) + "[redacted]";
        copied = end;
        // Resumes right after the value, so a ':' or '=' inside it is not taken for another
        // separator.
        i = end - 1;
    }
    return out + text.substr(copied);
}

// "Bearer <token>" anywhere, and JWT-like runs ("eyJ" and ten or more token characters).
std::string RedactTokens(std::string text) {
    const std::string lowered = Lowered(text);
    for (std::size_t at = lowered.find("bearer "); at != std::string::npos; at = lowered.find("bearer ", at + 1)) {
        std::size_t end = at + 7;
        while (end < text.size() && IsValueByte(text[end])) ++end;
        // Skipping a value that is already "[redacted]" is what ends the recursion below.
        if (end > at + 7 && text.compare(at + 7, end - at - 7, "[redacted]") != 0) {
            text.replace(at + 7, end - at - 7, "[redacted]");
            // The replacement shifts the text, so `lowered` no longer lines up with it; starting
            // over computes it afresh.
            return RedactTokens(text);
        }
    }
    for (std::size_t at = text.find("eyJ"); at != std::string::npos; at = text.find("eyJ", at + 1)) {
        std::size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                     text[end] == '_' || text[end] == '.'))
            ++end;
        // Thirteen is the three characters of "eyJ" plus ten more, which leaves short words that
        // merely contain those letters alone.
        if (end - at >= 13) text.replace(at, end - at, "[redacted]");
    }
    return text;
}

}  // namespace

std::string RedactForLog(std::string_view text) { return RedactTokens(RedactNamedValues(std::string(text))); }

bool IsSecretKeyName(std::string_view name) {
    const std::string lowered = Lowered(name);
    return std::find(kSecretNames.begin(), kSecretNames.end(), lowered) != kSecretNames.end();
}

std::string MaskSecretValues(std::string text, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        // Very short values would blank ordinary text. The limit also makes every replacement
        // shorter than what it replaces.
        if (value.size() < 4) continue;
        // The search goes on after the three stars, so inserted text is not searched again.
        for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 3))
            text.replace(at, value.size(), "***");
    }
    return text;
}

TrackerError TrackerErrorFromHttpStatus(const HttpResponse& response, const std::string& label) {
    const int32_t status = response.status;
    // Status 0 stands for a request that got no HTTP answer.
    if (status == 0) {
        // The transport's own word ("tls", "timeout", ...) tells the user what went wrong.
        const std::string kind = response.error_kind.empty() ? "network" : response.error_kind;
        return {kind,
                RedactForLog(label + ": " + (response.error_message.empty() ? "no answer" : response.error_message))};
    }
    // Stays in place for any status not named below, such as 400 or 422.
    std::string kind = "bad_request";
    if (status == 401) kind = "auth_failed";
    else if (status == 403)
        kind = "forbidden";
    else if (status == 404)
        kind = "not_found";
    else if (status == 429)
        kind = "rate_limited";
    else if (status >= 500)
        kind = "server_error";
    std::string message = label + ": HTTP " + std::to_string(status);
    if (status == 429) {
        for (const auto& [name, value] : response.headers) {
            if (Lowered(name) != "retry-after") continue;
            // Only a plain count of up to seven digits is quoted; the date form of this header is
            // left out.
            if (!value.empty() && value.size() <= 7 &&
                std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
                message += ", retry after " + value + " s";
            break;
        }
    }
    return {kind, message};
}

// Names are compared without regard to case. The first match wins, and an empty result can mean
// either a missing header or an empty value.
std::string FindResponseHeader(const HttpResponse& response, const std::string& name) {
    const std::string wanted = Lowered(name);
    for (const auto& [key, value] : response.headers)
        if (Lowered(key) == wanted) return value;
    return {};
}

std::string SiteKeyOfUrl(const std::string& url) {
    const HttpUrl parsed = ParseHttpUrl(url);
    if (!parsed.ok) return {};
    // The default port is dropped, so https on 443 and http on 80 give the same key for one host,
    // while port 8443 gives "host:8443".
    const int32_t default_port = parsed.scheme == "https" ? 443 : 80;
    // An IPv6 address gets its brackets back, or its last group could not be told from a port.
    const std::string host = parsed.host.find(':') != std::string::npos ? "[" + parsed.host + "]" : parsed.host;
    return parsed.port == default_port ? host : host + ":" + std::to_string(parsed.port);
}

std::string StripApiSuffix(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    // Slashes are trimmed before this test so that "/api/" is recognised, and again after it for
    // any that the removal exposes. One "/api" is removed at most.
    if (url.size() >= 4 && url.compare(url.size() - 4, 4, "/api") == 0) url.erase(url.size() - 4);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// A missing key, a value of another type and a non-object all give "", so callers need no type
// checks of their own.
std::string JsonStringMember(const nlohmann::json& value, const char* key) {
    if (!value.is_object()) return {};
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string FormatTrackerRequestLog(const HttpRequest& request, const std::string& url, int32_t status,
                                    int64_t milliseconds, const std::string& error_kind) {
    std::string line = request.method + " " + RedactForLog(url) + " -> " +
                       (status > 0 ? std::to_string(status) : std::string("no answer")) + " in " +
                       std::to_string(milliseconds) + " ms";
    // The error kind is added only when no answer came, as in "GET <url> -> no answer in 30000 ms
    // (timeout)".
    if (status == 0 && !error_kind.empty()) line += " (" + error_kind + ")";
    return line;
}
