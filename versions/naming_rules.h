#pragma once
// How clip names split into sequence, shot, department and version, for
// example sq010_sh0100_comp_v003.1001.exr, and the production steps with
// their other names. Read once at start-up from "naming_rules.json".
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr const char* kBuiltInNamingRegex = "^([A-Za-z0-9]+)_([A-Za-z0-9]+)_([A-Za-z]+)_v([0-9]+)";

struct NamingRules {
    std::string regex = kBuiltInNamingRegex;
    // Capture groups of `regex`; 0 is the whole match.
    int32_t sequence_group = 1;
    int32_t shot_group = 2;
    int32_t department_group = 3;
    int32_t version_group = 4;
};

NamingRules& TheNamingRules();

// The largest of the rule's four group numbers.
int32_t LargestGroup(const NamingRules& rules);

namespace ShotSteps {

struct Synonyms {
    std::string name;                  // as written
    std::vector<std::string> aliases;  // as written
};

struct Rules {
    std::vector<std::string> step_order;  // the file's order; empty: `default_order`
    std::vector<std::string> default_order;
    std::vector<Synonyms> synonyms;
    std::vector<std::string> fixed_order;  // when given, it holds over the file's order
    int32_t steps_per_row = 4;             // steps found by name for one row (read within 1..16)
    bool prefer_available = true;          // a step's fallback version is one whose file exists
    int32_t pick_mode = 0;                 // 0: the row's own version is its step's version
};

}  // namespace ShotSteps

std::vector<ShotSteps::Synonyms> DefaultStepSynonyms();
std::vector<std::string> DefaultStepOrder();
ShotSteps::Rules& TheStepRules();

// Moves each time a settings file was read.
inline std::atomic<uint64_t> naming_generation{0};

// A JSON string of at most 64 bytes that is not blank.
bool IsStepNameValue(const nlohmann::json& value);

// Checks the file's "step_order" and "step_synonyms" and, when all pass,
// replaces the step order and rebuilds the synonyms from the built-in six.
// False with `message` and `rules` untouched otherwise.
bool ParseStepRules(const nlohmann::json& root, ShotSteps::Rules& rules, std::string& message);

// Reads the settings file at `path` into TheNamingRules and TheStepRules.
// No file: the default file is written (atomically) and the built-in rules
// stay. A file that is not JSON, a "regex" that is not a text or does not
// compile, a group that is not a number or lies beyond the pattern's groups:
// one log line "[Playlist] naming_rules.json: <problem>: built-in rules in
// force" and the built-in shot-name rule stays. Main thread, at start-up.
void LoadNamingRules(const std::string& path);

// The text with A-Z lowered and each run of decimal digits made one "#":
// Shot_010_v003.exr gives shot_#_v#.exr. Names that differ only in their
// numbers share it.
std::string DigitRunPattern(std::string_view text);

// The built-in rule's file text.
std::string DefaultNamingRulesText();
