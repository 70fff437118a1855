/*
 * Converts the dictated-notes settings to and from JSON and makes a set of them live. Reading
 * starts from the defaults and replaces a member only when its stored value has the right kind, so
 * one damaged entry does not cost the others. Apply copies the switch and the language into the
 * shared preferences, then passes them on through the apply_dictation effect.
 */
#include "settings/dictation_preferences.h"

#include <array>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"

namespace {

// The position in this table is the language code, so the order must match the codes listed in the
// header.
constexpr std::array<const char*, kDictationLanguageCount> kLanguageNames{"auto", "fr", "en", "es", "de"};
constexpr std::size_t kLongestModelMirror = 256;

}  // namespace

// The search starts at 1, so "auto" ends at the same 0 as unknown text: "es" gives 3, "ES" gives
// 0.
int32_t DictationLanguageFromText(std::string_view text) {
    for (int32_t code = 1; code < kDictationLanguageCount; ++code)
        if (text == kLanguageNames[code]) return code;
    return 0;
}

const char* DictationLanguageName(int32_t language) {
    return language > 0 && language < kDictationLanguageCount ? kLanguageNames[language] : kLanguageNames[0];
}

void DictationSettings::Apply() const {
    DictationSettings& live = Preferences().dictated_notes;
    // `live` refers to the shared settings, so the old values must be taken before the assignments
    // below.
    const bool was_enabled = live.enabled;
    const int32_t old_language = live.language;
    live.language = language;
    live.enabled = enabled;
    // Logged when something changes, not on every apply.
    if (enabled && (!was_enabled || old_language != language))
        WriteInfoLog(std::string("[Dictation] on, language ") + DictationLanguageName(language));
    if (!enabled && was_enabled) WriteInfoLog("[Dictation] off");
    // Called on every apply, even when nothing changed; an empty effect is skipped.
    if (const auto& apply = CurrentPreferenceEffects().apply_dictation) apply(enabled, language);
}

DictationSettings DictationSettingsFromJson(const nlohmann::json& settings) {
    DictationSettings dictation;
    if (!settings.is_object()) return dictation;
    const auto object = settings.find(kDictatedNotesKey);
    if (object == settings.end() || !object->is_object()) return dictation;

    const auto enabled = object->find("enabled");
    if (enabled != object->end() && enabled->is_boolean()) dictation.enabled = enabled->get<bool>();
    const auto language = object->find("language");
    if (language != object->end() && language->is_string())
        dictation.language = DictationLanguageFromText(language->get_ref<const std::string&>());
    const auto mirror = object->find("model_mirror");
    // A mirror of 257 bytes is dropped whole rather than cut.
    if (mirror != object->end() && mirror->is_string() &&
        mirror->get_ref<const std::string&>().size() <= kLongestModelMirror)
        dictation.model_mirror = mirror->get<std::string>();
    return dictation;
}

void DictationSettingsToJson(nlohmann::json& settings, const DictationSettings& dictation) {
    nlohmann::json object = {{"enabled", dictation.enabled}, {"language", DictationLanguageName(dictation.language)}};
    if (!dictation.model_mirror.empty()) object["model_mirror"] = dictation.model_mirror;
    // Replaces the whole object, so a mirror saved earlier disappears once it is empty.
    settings[kDictatedNotesKey] = std::move(object);
}
