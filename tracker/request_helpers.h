#pragma once
// What every connector shares: error words from HTTP answers, the site key
// that names a site's secret, and the cleaning of texts before they are
// logged or shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/json_text.h"  // JsonText: requests and events never throw on a name

#include "net/http_types.h"
#include "tracker/tracker_records.h"

// The secret-looking names no file, request or log may carry (case-insensitive).
bool IsSecretKeyName(std::string_view name);

// Query values and header-like values of secret-looking names, bearer tokens
// and JWTs replaced by "[redacted]".
std::string RedactForLog(std::string_view text);

// Every occurrence of each value of 4 or more bytes replaced by "***".
std::string MaskSecretValues(std::string text, const std::vector<std::string>& values);

// An error for an answer that is not 2xx: its kind by the status, its message
// the label ("GET /api/...") and the status, or the transport's message when
// no answer came. A 429 with a Retry-After of 1..7 digits says ", retry after N s".
TrackerError TrackerErrorFromHttpStatus(const HttpResponse& response, const std::string& label);

// The value of the answer's first header named `name` (any case), else "".
std::string FindResponseHeader(const HttpResponse& response, const std::string& name);

// Lower-case host, plus ":port" when not the scheme's default; empty for a bad URL.
std::string SiteKeyOfUrl(const std::string& url);

// Trailing "/" removed, then one trailing "/api" and its slashes.
std::string StripApiSuffix(std::string url);

// The string member `key` of an object, else "".
std::string JsonStringMember(const nlohmann::json& value, const char* key);

// One log line about a request: method, URL (redacted), status, time, error kind.
std::string FormatTrackerRequestLog(const HttpRequest& request, const std::string& url, int32_t status,
                                    int64_t milliseconds, const std::string& error_kind);
