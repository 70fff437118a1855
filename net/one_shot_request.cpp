/*
 * Sends one HTTP request over a transport built for that call alone and returns the body that
 * comes back. The URL is checked first, the caller's header text is then parsed into pairs with
 * the content type set apart, and the answer is gathered through a receiver with a size cap. A
 * refused URL, a missing transport, a status of 0 and an oversized answer all give the same empty
 * string, so callers cannot tell them apart.
 */
#include "foundation/build_version.h"
#include "net/one_shot_request.h"

#include <memory>

#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "net/httplib_transport.h"

namespace {

constexpr int32_t kPhaseSeconds = 10;

// Splits at the first colon: "X-A: b:c" gives "X-A" and "b:c". Lines without a name are skipped,
// and the last Content-Type line wins.
HttpHeaders HeaderLines(const std::string& text, std::string& content_type) {
    HttpHeaders headers;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (ToLowerAscii(name) == "content-type") content_type = value;
        else
            headers.emplace_back(std::move(name), std::move(value));
    }
    return headers;
}

}  // namespace

std::string OneShotUserAgent() { return std::string("DovraneReview/") + kBuildVersion; }

std::string WinHttpRequest(const std::string& method, const std::string& url, const std::string& headers,
                           const std::string& body) {
    const HttpUrl parsed = ParseHttpUrl(url);
    if (!parsed.ok || (parsed.scheme != "https" && !IsLoopbackHost(parsed.host))) return {};
    HttpTransportConfig config;
    config.base_url = parsed.Origin();
    config.connect_timeout_s = config.read_timeout_s = config.write_timeout_s = kPhaseSeconds;
    // Three phases of 10 s each: 30 s for the whole exchange.
    config.total_timeout_s = 3 * kPhaseSeconds;
    config.raw_paths = 1;
    std::string ignored;
    const std::unique_ptr<ITransport> transport = MakeHttplibTransport(config, &ignored);
    if (!transport) return {};
    HttpRequest request;
    request.method = method;
    request.url = parsed.path.empty() || parsed.path[0] != '/' ? "/" + parsed.path : parsed.path;
    request.content_type.clear();
    request.headers = HeaderLines(headers, request.content_type);
    request.headers.emplace_back("User-Agent", OneShotUserAgent());
    request.body = body;
    std::string received;
    bool too_large = false;
    request.on_chunk = [&](const char* data, std::size_t size) {
        // Tested before the append, so `received` never outgrows the cap; exactly 8 MiB still
        // passes.
        if (received.size() + size > kLargestOneShotAnswer) {
            too_large = true;
            return false;
        }
        received.append(data, size);
        return true;
    };
    HttpResponse answer = transport->Send(request);
    if (too_large || answer.status == 0) return {};
    // Error answers may come whole rather than through the receiver.
    if (received.empty()) received = std::move(answer.body);
    // Tested again because a body taken from `answer` has not passed the receiver's check.
    return received.size() > kLargestOneShotAnswer ? std::string() : received;
}
