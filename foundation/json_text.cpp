/*
 * Holds the template's only body and instantiates it for both JSON types, so callers need just the
 * forward header; another type would not link.
 */
#include "foundation/json_text.h"

#include <nlohmann/json.hpp>

template <typename Json>
std::string JsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

template std::string JsonText(const nlohmann::json& value, int indent);
template std::string JsonText(const nlohmann::ordered_json& value, int indent);
