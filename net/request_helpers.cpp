/*
 * Builds request pieces by text work alone, with no I/O and no shared state.
 */
#include "net/request_helpers.h"

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

UrlParts SplitRequestUrl(std::string_view full_url) {
    UrlParts parts;
    parts.url = ParseHttpUrl(full_url);
    if (!parts.url.ok) return parts;
    const std::size_t marker = full_url.find("://");
    const std::size_t start = full_url.find_first_of("/?#", marker + 3);
    std::string target = start == std::string_view::npos ? std::string() : std::string(full_url.substr(start));
    target = target.substr(0, target.find('#'));
    if (target.empty() || target.front() != '/') target.insert(0, "/");
    parts.target = std::move(target);
    parts.origin = parts.url.Origin();
    parts.ok = true;
    return parts;
}

HttpRequest MakeBearerJsonPost(const std::string& target, const nlohmann::json& body, const std::string& token) {
    HttpRequest request;
    request.method = "POST";
    request.url = target;
    request.content_type = "application/json";
    request.body = JsonText(body);  // compact, members in byte order of their names, UTF-8 as it is
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

// The end is left open; an offset of 0 gives "bytes=0-", the whole resource.
std::string RangeHeaderValue(uint64_t offset) { return "bytes=" + std::to_string(offset) + "-"; }
