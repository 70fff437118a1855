#pragma once
// Readers of request members that check a value before it is converted, so
// that a fraction never truncates into an integer and NaN or infinity never
// reaches a setting. Each returns an empty text when the member is fine and
// the refusal (naming the member and its range) otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A whole number within lo..hi (a float with a fraction, a bool or a text is
// refused); absent leaves `out` unset and gives no refusal.
std::string ReadWholeInRange(const nlohmann::json& request, std::string_view member, int64_t lo, int64_t hi,
                             std::optional<int64_t>& out);
// A finite number; absent leaves `out` unset.
std::string ReadFiniteNumber(const nlohmann::json& request, std::string_view member, std::optional<double>& out);
// The row a request names among `count` rows, or the current one when it
// names none; false with `reason` when there is no such row.
bool ReadRowArg(const nlohmann::json& request, int32_t count, int32_t current, int32_t& row, std::string& reason);
// Why the path a script names for a file to write is refused: the player's
// working folder is not the script's, so a relative path would land wherever
// the player happened to be started. Empty for a full path.
std::string FullOutputPathRefusal(std::string_view member, const std::string& path);
// A text; absent leaves `out` unset.
std::string ReadText(const nlohmann::json& request, std::string_view member, std::optional<std::string>& out);

#include "foundation/command_answer.h"

// Why a path is never to be opened: a web address, a stream playlist, or
// something that is neither a regular file nor a folder (a pipe, a device, a
// socket). Empty when it may be tried; a missing path is not refused here.
std::string MediaPathRefusalText(const std::string& path);
// The same for a path a script hands over to the playlist or a track, which
// must also exist ("file not found").
std::string PipelinePathRefusal(const std::string& path);
