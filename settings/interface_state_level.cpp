/*
 * Decides at start whether the interface is essential or complete, and holds that choice for the
 * rest of the run. ReadInterfaceLevelAtStart checks that the file exists, parses it, lets
 * InterfaceLevelFromJson judge the outcome and hands the result to the two setters. The level is
 * held in three places (g_level, the record behind TheInterfaceLevelRecord() and the atomic flag),
 * and StoreInterfaceLevel writes them together so that they agree. The question flag is separate
 * and changes only through SetAskInterfaceLevel.
 */
#include "settings/interface_state_level.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"

namespace {

// The level and the question flag are plain variables with no synchronisation, so they belong to
// the main thread; another thread has to go through the atomic flag below.
int32_t g_level = kInterfaceComplete;
bool g_ask = false;
std::atomic<bool> g_essential{false};

// Only a definite "nothing there" counts as a first installation. Any other
// trouble (no permission, a broken link) means a file was there: treating it
// as absent would ask a long-time user the first-run question again.
bool SettingsFileExists(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status entry = std::filesystem::symlink_status(path, error);
    // A missing file can arrive as an error code or as a not_found type without an error, so both
    // forms are checked. A denied permission is an error of another kind and therefore counts as
    // present.
    if (error) {
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    }
    return entry.type() != std::filesystem::file_type::not_found;
}

std::optional<nlohmann::json> ParseQuietly(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, turned into nullopt below. An
    // empty file takes the same path: it exists but does not parse, so the level is complete and
    // no question is asked.
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (settings.is_discarded()) return std::nullopt;
    return settings;
}

}  // namespace

bool ParseInterfaceLevelWord(std::string_view word, int32_t& level) {
    if (word == "essential") level = kInterfaceEssential;
    else if (word == "complete")
        level = kInterfaceComplete;
    else
        return false;
    return true;
}

const char* InterfaceLevelName(int32_t level) { return level == kInterfaceEssential ? "essential" : "complete"; }

InterfaceLevelReading InterfaceLevelFromJson(bool file_exists, const nlohmann::json* settings) {
    InterfaceLevelReading reading;
    if (!file_exists) {
        reading.ask = true;
        return reading;
    }
    if (settings == nullptr) return reading;
    const nlohmann::json* member = detail::MemberOf(*settings, kInterfaceLevelKey);
    // The parser's result can be ignored: on an unknown word such as "Essential" it leaves the
    // default, complete, in place.
    if (member != nullptr && member->is_string())
        ParseInterfaceLevelWord(member->get_ref<const std::string&>(), reading.level);
    return reading;
}

void InterfaceLevelToJson(nlohmann::json& settings, int32_t level) {
    settings[kInterfaceLevelKey] = InterfaceLevelName(level);
}

void ReadInterfaceLevelAtStart(const std::string& path) {
    InterfaceLevelReading reading;
    try {
        const bool exists = SettingsFileExists(path);
        const std::optional<nlohmann::json> settings = exists ? ParseQuietly(path) : std::nullopt;
        reading = InterfaceLevelFromJson(exists, settings ? &*settings : nullptr);
    } catch (const std::exception&) {
        reading = InterfaceLevelReading{};  // unreadable: complete, no question
    }
    StoreInterfaceLevel(reading.level);
    SetAskInterfaceLevel(reading.ask);
    WriteInfoLog(std::string("[UI] interface level at start: ") + InterfaceLevelName(reading.level) +
                 (reading.ask ? " (first installation: the question is asked)" : ""));
}

int32_t InterfaceLevel() { return g_level; }

bool AskInterfaceLevel() { return g_ask; }

bool IsEssentialInterface() { return g_essential.load(std::memory_order_relaxed); }

bool IsEssentialLevel(int32_t level, bool override_level) { return level == kInterfaceEssential && !override_level; }

void StoreInterfaceLevel(int32_t level) {
    g_level = level;
    TheInterfaceLevelRecord().level = level;
    // Relaxed order is enough because the flag stands alone and publishes no other data.
    g_essential.store(IsEssentialLevel(level, false), std::memory_order_relaxed);
}

void SetAskInterfaceLevel(bool ask) { g_ask = ask; }
