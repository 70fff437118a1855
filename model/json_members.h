#pragma once
// Tolerant reads of one member of a JSON object, shared by the readers of
// stored records: a missing member or one of another type gives the default.
#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The member's text when `object` is an object holding a string under `key`;
// otherwise an empty text.
std::string JsonStringOr(const nlohmann::json& object, const char* key);
// The same with the text to give otherwise.
std::string JsonStringOr(const nlohmann::json& object, const char* key, const std::string& fallback);

// The member's value when `object` is an object holding a boolean under
// `key`; otherwise `fallback`.
bool JsonBoolOr(const nlohmann::json& object, const char* key, bool fallback);

// A rectangle given by its corners (x0, y0, x1, y1) as {"x": x0, "y": y0,
// "w": x1 - x0, "h": y1 - y0}, the form automation answers give rectangles in.
nlohmann::json RectJsonObject(const std::array<float, 4>& corners);
