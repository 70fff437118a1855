#pragma once
// JSON to text, for every writer of the player: files, automation answers and
// events, session and relay messages, reports. The JSON library refuses a
// string that is not UTF-8 by throwing, and a file name in any encoding can
// reach any record, so no writer calls it directly: here each ill-formed byte
// is written as U+FFFD and nothing throws. Paths that must read back to the
// same bytes are put in their %XX form first (EscapeIllFormedPath).
#include <string>

#include <nlohmann/json_fwd.hpp>

// Compact with `indent` -1, else one member a line indented by `indent`
// blanks; characters outside ASCII are written as UTF-8. For nlohmann::json
// and nlohmann::ordered_json.
template <typename Json>
std::string JsonText(const Json& value, int indent = -1);
