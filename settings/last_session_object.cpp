/*
 * Keeps one process-wide copy of the saved session, which is JSON null until KeepLastSessionObject
 * assigns it.
 */
#include "platform/main_thread.h"
#include "settings/last_session_object.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json& Kept() {
    static nlohmann::json object;
    DOVRANE_MAIN_THREAD_STATIC(object);
    return object;
}

}  // namespace

const nlohmann::json& LastSessionObject() { return Kept(); }

void KeepLastSessionObject(const nlohmann::json& object) { Kept() = object; }
