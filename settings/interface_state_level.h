#pragma once
// The interface level (`ui_level` in the settings file): the essential review
// layout or the complete player. Read first thing at load, on its own, because
// the first-installation question depends on whether the file existed at all.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

inline constexpr int32_t kInterfaceEssential = 0;
inline constexpr int32_t kInterfaceComplete = 1;

// "essential" 0, "complete" 1, exact comparison; false (and `level`
// untouched) for anything else.
bool ParseInterfaceLevelWord(std::string_view word, int32_t& level);
// "essential" for 0, "complete" for any other level.
const char* InterfaceLevelName(int32_t level);

struct InterfaceLevelReading {
    int32_t level = kInterfaceComplete;
    bool ask = false;  // first installation: ask the user which level they want
    bool operator==(const InterfaceLevelReading&) const = default;
};

// No file: complete, and the question is asked. Otherwise the `ui_level` of
// the parsed settings when it is a known word, else complete; `settings` is
// null when the file could not be read or parsed.
InterfaceLevelReading InterfaceLevelFromJson(bool file_exists, const nlohmann::json* settings);
void InterfaceLevelToJson(nlohmann::json& settings, int32_t level);

// Reads the settings file at `path` on its own, sets the level, the question
// flag and the essential flag, and logs the outcome. A file that cannot be
// examined (no permission, a broken link) counts as present but unreadable:
// complete, and no question. Never throws.
void ReadInterfaceLevelAtStart(const std::string& path);

// The level in force (complete until set). Main thread.
int32_t InterfaceLevel();
// Whether the first-installation question is still to be asked.
bool AskInterfaceLevel();
// True while the level is essential; safe from any thread.
bool IsEssentialInterface();
// Whether `level` is the essential one, unless `override_level` keeps the
// complete interface regardless.
bool IsEssentialLevel(int32_t level, bool override_level);

// Sets the level and the essential flag (the level menu and the question use
// it; saving the settings is the caller's part).
void StoreInterfaceLevel(int32_t level);
// Records that the question was answered or is no longer wanted.
void SetAskInterfaceLevel(bool ask);

// How many times the level changed in this run (the start-up's reading is not a change).
int32_t InterfaceLevelChanges();
void CountInterfaceLevelChange();

// The one way the level changes once the player runs: stores it, logs
// "[UI] interface level: <name>" and writes the settings file (`playhead` is the
// frame on screen, as every save takes it). Setting the level in force does nothing.
void SetInterfaceLevel(int32_t level, int32_t playhead);
