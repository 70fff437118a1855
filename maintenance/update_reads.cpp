// The updater's one GET and its bounded read of a small file.
#include "maintenance/update_reads.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "net/httplib_transport.h"
#include "net/request_helpers.h"

namespace update_detail {

std::string ReadSmallFile(const std::string& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary);
    std::string text(limit, '\0');
    file.read(text.data(), static_cast<std::streamsize>(limit));
    // gcount is what was really read, so a short file shrinks the buffer and a failed open leaves
    // nothing. A longer file is cut at the limit without any sign to the caller.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return text;
}

HttpResponse Get(const std::string& url, const HttpHeaders& headers,
                 std::function<bool(const char*, std::size_t)> on_body,
                 std::function<bool(int32_t, const HttpHeaders&)> on_response) {
    const UrlParts parsed = SplitRequestUrl(url);
    // Failures before sending come back as a response with error_message set, so callers handle
    // them on the same path as network errors.
    if (!parsed.ok) {
        HttpResponse refused;
        refused.error_message = "not an http(s) address: " + url;
        return refused;
    }
    HttpTransportConfig config;
    config.base_url = parsed.origin;
    std::string error;
    auto transport = MakeHttplibTransport(config, &error);
    if (!transport) {
        HttpResponse refused;
        refused.error_message = error;
        return refused;
    }
    HttpRequest request;
    // The transport already holds the origin, so the request carries just the target part.
    request.url = parsed.target;
    request.headers = headers;
    request.headers.emplace_back("User-Agent", "DovraneReview/update");
    request.on_chunk = std::move(on_body);
    request.on_response = std::move(on_response);
    return transport->Send(request);
}

}  // namespace update_detail
