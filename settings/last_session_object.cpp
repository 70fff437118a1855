#include "settings/last_session_object.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json& Kept() {
    static nlohmann::json object;
    return object;
}

}  // namespace

const nlohmann::json& LastSessionObject() { return Kept(); }

void KeepLastSessionObject(const nlohmann::json& object) { Kept() = object; }
