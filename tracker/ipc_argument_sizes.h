#pragma once
// The size pre-check of automation requests that carry pipeline data: texts
// and tracking objects that no real shot, version or path needs are refused
// before any handler copies them into the playlist or the version matrix.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Empty when the request passes; otherwise the first refusal found, such as
// "path is 4097 bytes, more than 4096". Only "playlist-add", "play-version",
// "media-ready" and "build-matrix" are measured.
std::string CheckIpcArgumentSizes(std::string_view command, const nlohmann::json& request);
