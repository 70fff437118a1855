#pragma once
// Dictated notes as preferences: the switch, the spoken language and the studio
// mirror the speech models are downloaded from (the `dictated_notes` object).
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kDictatedNotesKey = "dictated_notes";

// Language codes: 0 "auto" (the engine detects it), 1 "fr", 2 "en", 3 "es", 4 "de".
inline constexpr int32_t kDictationLanguageCount = 5;
// "fr", "en", "es" and "de" exactly give 1 to 4; any other text gives 0.
int32_t DictationLanguageFromText(std::string_view text);
// The code's text; "auto" for 0 and for any code outside the list.
const char* DictationLanguageName(int32_t language);

struct DictationSettings {
    bool enabled = false;
    int32_t language = 0;
    std::string model_mirror;  // at most 256 bytes; empty: the maker's own servers

    bool operator==(const DictationSettings&) const = default;

    // Makes the switch and the language the live ones, logs "[Dictation] on,
    // language xx" or "[Dictation] off" when either changed, and lets the
    // dictation engine follow.
    void Apply() const;
};

// The `dictated_notes` object of the settings: `enabled` when true or false,
// else off; `language` through DictationLanguageFromText when a text, else
// "auto"; `model_mirror` when a text of at most 256 bytes, else empty. A missing
// object, or a value that is not one, gives the defaults.
DictationSettings DictationSettingsFromJson(const nlohmann::json& settings);
// Writes `dictated_notes`: the switch and the language always, the mirror only
// when not empty.
void DictationSettingsToJson(nlohmann::json& settings, const DictationSettings& dictation);
