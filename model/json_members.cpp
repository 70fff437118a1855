/*
 * Reads members of stored JSON without throwing on a wrong type, and converts rectangle corners to
 * origin and size.
 */
#include "model/json_members.h"

#include <nlohmann/json.hpp>

std::string JsonStringOr(const nlohmann::json& object, const char* key) { return JsonStringOr(object, key, {}); }

std::string JsonStringOr(const nlohmann::json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(key);
    // The type is checked before get, which would throw on a mismatch.
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool JsonBoolOr(const nlohmann::json& object, const char* key, bool fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

nlohmann::json RectJsonObject(const std::array<float, 4>& corners) {
    // Corners 10, 20, 30, 50 give w 20 and h 30; swapped corners give negative sizes.
    return {{"x", corners[0]}, {"y", corners[1]}, {"w", corners[2] - corners[0]}, {"h", corners[3] - corners[1]}};
}
