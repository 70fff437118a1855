#include "model/json_members.h"

#include <nlohmann/json.hpp>

std::string JsonStringOr(const nlohmann::json& object, const char* key) { return JsonStringOr(object, key, {}); }

std::string JsonStringOr(const nlohmann::json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool JsonBoolOr(const nlohmann::json& object, const char* key, bool fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}
