/*
 * Turns a settings document into text and hands it to ReplaceFileDurably to put over the target.
 * The strict dump is tried first and a mending one follows if it throws, so bad UTF-8 costs some
 * characters but not the save. A failure at either stage is logged and returned as false.
 */
#include "settings/atomic_write.h"

#include <atomic>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "platform/files.h"

namespace {

constexpr int kIndent = 4;

// The strict form tells whether any text needed mending; the write itself
// never depends on it.
std::string StrictText(const nlohmann::json& document) {
    return document.dump(kIndent, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::strict);
}

// Success logs nothing, so the caller can pass every result. Open and write failures name the
// temporary file, a failed replacement names the target.
void LogFailure(const std::string& path, const FileReplaceResult& result) {
    switch (result.failure) {
        case FileReplaceFailure::OpenTemporary:
            WriteErrorLog("[Session] Could not open " + result.temporary_path + " for writing");
            break;
        case FileReplaceFailure::WriteTemporary:
            WriteErrorLog("[Session] Write failed for " + result.temporary_path + ": " + result.error);
            break;
        case FileReplaceFailure::ReplaceTarget:
            WriteErrorLog("[Session] Could not replace " + path + ": " + result.error);
            break;
        case FileReplaceFailure::None: break;
    }
}

}  // namespace

std::string SerializeSettingsDocument(const nlohmann::json& document) {
    try {
        return StrictText(document);
    } catch (const nlohmann::json::type_error&) {
        // Only ill-formed UTF-8 makes the strict dump throw.
    }
    // The atomic exchange lets exactly one caller see false, so the notice appears once even when
    // two threads save together.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        WriteInfoLog(
            "[Session] Some names or texts are not valid UTF-8; they are saved with "
            "U+FFFD in place of the bytes that do not read.");
    }
    return JsonText(document, kIndent);
}

bool WriteFileAtomically(const std::string& path, const nlohmann::json& document, std::string* problem) {
    std::string text;
    // The text is complete before any file is touched, so an exception here leaves the target as
    // it was.
    try {
        text = SerializeSettingsDocument(document);
    } catch (const std::exception& error) {
        WriteErrorLog("[Session] Could not write " + path + ": " + error.what());
        if (problem) *problem = error.what();
        return false;
    }
    const FileReplaceResult result = ReplaceFileDurably(path, text);
    LogFailure(path, result);
    // Assigned on success as well, so callers should judge by the return value.
    if (problem) *problem = result.error;
    return result.Succeeded();
}
