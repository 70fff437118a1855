#pragma once
// Small pieces the features share when they talk HTTP: the JSON POST the
// relay expects, a full URL split into the transport's site and the request
// target, and the Range header of a resumed download.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/http_types.h"
#include "net/http_url.h"

struct UrlParts {
    bool ok = false;
    HttpUrl url;
    std::string origin;  // for the transport's site address
    std::string target;  // path and query as written, always from "/", never a fragment
};

// Not ok when `ParseHttpUrl` refuses the text; callers word the refusal.
UrlParts SplitRequestUrl(std::string_view full_url);

// POST of the compact JSON body to `target`; the Authorization header only
// when the token is not empty.
HttpRequest MakeBearerJsonPost(const std::string& target, const nlohmann::json& body, const std::string& token);

// "bytes=<offset>-": the rest of the resource from the offset on.
std::string RangeHeaderValue(uint64_t offset);
