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

// The runs of declared controls a Preferences page draws, each where the page
// names it among controls of its own; a control of no run is not drawn from
// its declaration.
enum class PageRows : uint8_t {
    None,
    Start,               // General: under the startup choice
    Dictation,           // General: the dictated notes' switch
    Playing,             // Playback: the Playing card
    Frames,              // Playback: above the still duration
    FramesEnd,           // Playback: under the still duration
    Panels,              // Appearance: panels and picture
    InfoBarShown,        // Info bar: above the slots' texts
    InfoBarLook,         // Info bar: under the slots' texts
    AbLabels,            // Info bar: under the A/B labels' choice
    TrackerPreviews,     // Trackers: under the tracker connected
    NotificationsAll,    // Notifications: the switch of them all
    NotificationEvents,  // Notifications: the events it gates
    DiskCache,           // Cache: the disk cache's switch
    DiskQuota,           // Cache: the disk quota
    DiskClearOnExit,     // Cache: the clear on exit, under the Clear button
    Count
};

// The runs of declared toggles the classic theme's tabs draw as check boxes,
// each where its tab names it; the tabs draw their numbers by controls of
// their own.
enum class TabRows : uint8_t {
    None,
    Startup,              // General: under the startup choice
    PlaybackOptions,      // General: playback options
    VSync,                // General: under the playback options, with its tooltip
    Defaults,             // General: defaults and interface, above the A/B labels' choice
    DefaultsAfterAbMode,  // General: defaults and interface, under it
    Notifications,        // Notifications: the switch of them all
    NotificationEvents,   // Notifications: the events it gates
    InfoBarShown,         // Info Bar: above the slots' texts
    InfoBarLook,          // Info Bar: under the text size
    Count
};

struct PreferenceControl {
    ControlKind kind = ControlKind::Own;
    // A slider's ends, its value held between them, and its number's format
    // (null: a whole number as it is).
    float low = 0.0f;
    float high = 0.0f;
    const char* format = nullptr;
    // Where each layout draws it: its run, and its turn in the run (controls
    // of one turn stand in the order they are declared in).
    PageRows page = PageRows::None;
    int8_t page_turn = 0;
    TabRows tab = TabRows::None;
    int8_t tab_turn = 0;
    // An interface id after the page's label, for a control whose id must
    // stay apart from another's ("##all").
    const char* page_id = "";
    // The label of a button the page puts at the right of the row, whose room
    // the control leaves free; null: none.
    const char* button_beside = nullptr;

    constexpr PreferenceControl OnPage(PageRows rows, int8_t turn = 0) const {
        PreferenceControl placed = *this;
        placed.page = rows;
        placed.page_turn = turn;
        return placed;
    }
    constexpr PreferenceControl OnTab(TabRows rows, int8_t turn = 0) const {
        PreferenceControl placed = *this;
        placed.tab = rows;
        placed.tab_turn = turn;
        return placed;
    }
    constexpr PreferenceControl WithPageId(const char* id) const {
        PreferenceControl placed = *this;
        placed.page_id = id;
        return placed;
    }
    constexpr PreferenceControl WithButtonBeside(const char* label) const {
        PreferenceControl placed = *this;
        placed.button_beside = label;
        return placed;
    }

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
    // The member of the working copy its control edits and its page's reset puts
    // back. None: the key's own field, which the catalogue fills in; for a key
    // without one, the window edits it by controls of its own and no reset
    // touches it.
    PreferencesSetting setting{};
    PreferenceControl control{};     // how a page draws it when the declaration says
    const char* platform = nullptr;  // null: every platform
    // Words a user may type for it that its label does not hold, ", " apart
    // ("repeat, loop"); the search finds the control by them as by its label.
    const char* search_words = nullptr;

    constexpr PreferencePlace FoundBy(const char* words) const {
        PreferencePlace placed = *this;
        placed.search_words = words;
        return placed;
    }
};
