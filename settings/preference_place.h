#pragma once
// Where a preference shows in the Preferences window: its page, the label its
// control shows and the search finds, the member of the window's working
// copy that the control edits and the page's reset puts back, and the
// control itself where the declaration alone says how to draw it. Declared with
// the preference's key (settings/preference_keys.h), so the window's pages,
// its search index and its reset are read from the same entry as the load
// and the save.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "settings/preference_values.h"

inline constexpr int32_t kPreferencesSectionCount = 11;
inline constexpr int32_t kPrefsGeneral = 0, kPrefsPlayback = 1, kPrefsAppearance = 2, kPrefsInfoBar = 3,
                         kPrefsColor = 4, kPrefsWatermark = 5, kPrefsCache = 6, kPrefsKeyboard = 7, kPrefsSessions = 8,
                         kPrefsTrackers = 9, kPrefsNotifications = 10;
inline constexpr int32_t kNoPreferencesPage = -1;

// A member of a record that the working copy holds (the info bar's texts, the
// watermark's layout, the dictation switches): the record, then the member.
template <typename Record, typename T>
struct MemberIn {
    Record ShownPreferences::*record;
    T Record::*member;

    bool operator==(const MemberIn&) const = default;
};
template <typename Record, typename T>
constexpr MemberIn<Record, T> In(Record ShownPreferences::*record, T Record::*member) {
    return {.record = record, .member = member};
}

// The setting a control of a page edits, as a member of the working copy.
using PreferencesSetting =
    std::variant<std::monostate, bool PreferenceValues::*, int32_t PreferenceValues::*, float PreferenceValues::*,
                 std::string PreferenceValues::*, AtomicPreference<bool> PreferenceValues::*,
                 AtomicPreference<int32_t> PreferenceValues::*, AtomicPreference<float> PreferenceValues::*,
                 MemberIn<BurnInSpec, std::array<std::string, kBurnInSlotCount>>, MemberIn<BurnInSpec, float>,
                 MemberIn<BurnInSpec, bool>, MemberIn<WatermarkLayout, int32_t>, MemberIn<WatermarkLayout, float>,
                 MemberIn<DictationSettings, bool>, MemberIn<DictationSettings, int32_t>>;

// Where a setting is held in a working copy.
template <typename Record, typename Held>
Held& SettingIn(PreferenceValues& values, Held Record::*member) {
    return values.*member;
}
template <typename Record, typename Held>
const Held& SettingIn(const PreferenceValues& values, Held Record::*member) {
    return values.*member;
}
template <typename Record, typename T>
T& SettingIn(PreferenceValues& values, MemberIn<Record, T> setting) {
    return (values.*setting.record).*setting.member;
}
template <typename Record, typename T>
const T& SettingIn(const PreferenceValues& values, MemberIn<Record, T> setting) {
    return (values.*setting.record).*setting.member;
}

// The plain type of a setting's value (an atomic one's value type).
template <typename Setting>
using SettingType = PreferenceValueOf<
    std::remove_cvref_t<decltype(SettingIn(std::declval<const PreferenceValues&>(), std::declval<Setting>()))>>;

// A setting's value in a working copy.
template <typename Setting>
SettingType<Setting> SettingValue(const PreferenceValues& values, Setting setting) {
    return SettingIn(values, setting);
}

// Hands `edit` the setting's value as a plain T& (a copy for an atomic one,
// stored back after) and keeps what it leaves there.
template <typename Setting, typename Edit>
void EditSetting(PreferenceValues& values, Setting setting, Edit&& edit) {
    auto& held = SettingIn(values, setting);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(held)>, SettingType<Setting>>) {
        edit(held);
    } else {
        SettingType<Setting> value = held;
        edit(value);
        held = value;
    }
}

// The control both layouts draw for a setting from its declaration alone.
// Own: the page draws one of its own (a choice whose items the window learns
// as it runs or that stand in another order than the values, a path with its
// Browse button, a pair of radio buttons, a row with a button beside it).
enum class ControlKind : uint8_t { Own, Toggle, Slider };

struct PreferenceControl {
    ControlKind kind = ControlKind::Own;
    // A slider's ends, its value held between them, and its number's format
    // (null: a whole number as it is).
    float low = 0.0f;
    float high = 0.0f;
    const char* format = nullptr;

    bool operator==(const PreferenceControl&) const = default;
};

// A setting that is on or off: a switch on the page, a check box on the tabs.
constexpr PreferenceControl Toggle() { return {.kind = ControlKind::Toggle}; }
// A number from `low` to `high`, both ends included.
constexpr PreferenceControl Slider(float low, float high, const char* format = nullptr) {
    return {.kind = ControlKind::Slider, .low = low, .high = high, .format = format};
}

struct PreferencePlace {
    int32_t section = kNoPreferencesPage;  // none: the window shows no control for it
    const char* label = nullptr;           // null: no control of its own names it, the search never finds it
    PreferencesSetting setting{};          // none: the window edits it by controls of its own, no reset touches it
    PreferenceControl control{};           // how a page draws it when the declaration says
    const char* platform = nullptr;        // null: every platform
};
