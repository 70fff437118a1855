#pragma once
// Tolerant reads of one member of a JSON object, shared by the readers of
// stored records: a missing member or one of another type gives the default.
#include <string>

#include <nlohmann/json_fwd.hpp>

// The member's text when `object` is an object holding a string under `key`;
// otherwise an empty text.
std::string JsonStringOr(const nlohmann::json& object, const char* key);
