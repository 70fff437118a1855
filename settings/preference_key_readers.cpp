#include "settings/preference_key_readers.h"

#include <array>
#include <set>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "settings/last_session_object.h"
#include "settings/last_session_restore_labels.h"
#include "settings/live_session_hooks.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_effects.h"
#include "settings/preference_groups.h"
#include "settings/preference_keys.h"
#include "settings/preference_rules.h"
#include "settings/preference_store.h"
#include "settings/preference_words.h"
#include "settings/start_preferences.h"

namespace detail {

namespace {

// Only the first texts of the list count, so that a damaged or hostile file
// cannot make the load walk a huge array for nothing.
constexpr int kDismissedNoticeTextsRead = 16;
constexpr int kSlowDecodeOff = 1;

const nlohmann::json* Member(const nlohmann::json& settings, const char* key) {
    if (!settings.is_object()) return nullptr;
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &*found;
}

void ShowPanelIfPinned(bool pinned, PinnedPanel panel) {
    const auto& show = CurrentPreferenceEffects().show_pinned_panel;
    if (pinned && show) show(panel);
}

}  // namespace

// ---- Start and updates ----------------------------------------------------------

void ReadSavedByVersionKey(const nlohmann::json& settings) {
    ReadGuardedText(settings, kSavedByVersionKey, Preferences().saved_by_version);
}
void WriteSavedByVersionKey(nlohmann::json& settings) { settings[kSavedByVersionKey] = kSavedByVersion; }

void ReadOpenInRunningPlayerKey(const nlohmann::json& settings) {
    Preferences().open_in_running_player = ReadOpenInRunningPlayer(settings);
}

void ReadUpdateKeys(const nlohmann::json& settings) {
    UpdatePreferences updates = UpdatePreferencesFromJson(settings);
    Preferences().check_for_updates = updates.check_for_updates;
    Preferences().update_ignored_version = std::move(updates.update_ignored_version);
}

void WriteUpdateKeys(nlohmann::json& settings) {
    UpdatePreferencesToJson(settings, {Preferences().check_for_updates, Preferences().update_ignored_version});
}

// ---- Watermark, laser and paint -------------------------------------------------------

void ReadOnionSkinKey(const nlohmann::json& settings) {
    if (const nlohmann::json* value = Member(settings, kOnionSkinKey))
        Preferences().onion_skin = ReadOnionSkinSettings(*value, Preferences().onion_skin);
}

void WriteOnionSkinKey(nlohmann::json& settings) {
    settings[kOnionSkinKey] = OnionSkinSettingsToJson(Preferences().onion_skin);
}

void ReadPaintToolsKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kPaintToolsKey);
    if (value != nullptr && value->is_object()) Preferences().paint_tools = *value;
}

// The paint bar as it starts: no tool has a colour of its own; each is
// fully opaque and hard at the default size; the pen is chosen.
nlohmann::json DefaultPaintTools() {
    constexpr float kToolSize = 3.3333333f;
    const nlohmann::json tool = {{"size", kToolSize}, {"opacity", 1.0f}, {"softness", 0.0f}};
    return {{"draw", tool},  {"text", tool},   {"arrow", tool},
            {"shape", tool}, {"tool", "draw"}, {"shape_kind", "square"}};
}

void WritePaintToolsKey(nlohmann::json& settings) {
    const nlohmann::json& tools = Preferences().paint_tools;
    settings[kPaintToolsKey] = tools.is_object() ? tools : DefaultPaintTools();
}

void ReadLaserColorKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kLaserColorKey);
    if (value == nullptr || !value->is_array() || value->size() != 4) return;
    std::array<float, 4> colour{};
    for (std::size_t channel = 0; channel < colour.size(); ++channel) {
        const nlohmann::json& element = (*value)[channel];
        // Read without a kind test: a damaged colour makes the file unreadable.
        if (!element.is_number())
            throw std::runtime_error(std::string(kLaserColorKey) + " must hold four numbers, not " +
                                     element.type_name());
        colour[channel] = element.get<float>();
    }
    Preferences().laser_color = colour;
}

void WriteLaserColorKey(nlohmann::json& settings) {
    const std::array<float, 4>& colour = Preferences().laser_color;
    settings[kLaserColorKey] = nlohmann::json::array({colour[0], colour[1], colour[2], colour[3]});
}

void ReadWatermarkLayoutKeys(const nlohmann::json& settings) {
    PreferenceValues& preferences = Preferences();
    WatermarkLayoutFromJson(settings, preferences.watermark_fixed_pos, preferences.watermark_layout,
                            preferences.watermark_presets);
}

void WriteWatermarkLayoutKeys(nlohmann::json& settings) {
    WatermarkLayoutToJson(settings, Preferences().watermark_layout, Preferences().watermark_presets);
}

// ---- Decoding, caches and display ----------------------------------------------------

// Earlier versions turned the slow-decode tier on by default; a profile they
// wrote is moved to "off" once, and the save marks it so it never happens again.
void ReadGpuDecodeKeys(const nlohmann::json& settings) { ReadPreferenceGroup(PreferenceGroup::GpuDecode, settings); }
void WriteGpuDecodeKeys(nlohmann::json& settings) { WritePreferenceGroup(PreferenceGroup::GpuDecode, settings); }

void ReadSlowDecodeTierKeys(const nlohmann::json& settings) {
    int32_t mode = kSlowDecodeOff;
    const nlohmann::json* stored = Member(settings, kSlowDecodeTierKey);
    if (stored != nullptr && stored->is_string()) ParseAutoOffMode(stored->get_ref<const std::string&>(), mode);

    const nlohmann::json* migrated = Member(settings, kSlowDecodeTierMigratedKey);
    if (migrated != nullptr && migrated->is_boolean() && migrated->get<bool>()) {
        Preferences().slow_decode_tier = mode;
        return;
    }
    Preferences().slow_decode_tier = kSlowDecodeOff;
    if (mode != kSlowDecodeOff)
        WriteInfoLog("[SlowDecode] a profile of an earlier version said \"auto\": Off now (one-time migration)");
}

void WriteSlowDecodeTierKeys(nlohmann::json& settings) {
    settings[kSlowDecodeTierKey] = Preferences().slow_decode_tier == kSlowDecodeOff ? "off" : "auto";
    settings[kSlowDecodeTierMigratedKey] = true;
}

void ReadDictatedNotesKey(const nlohmann::json& settings) {
    const DictationSettings dictation = DictationSettingsFromJson(settings);
    Preferences().dictated_notes.model_mirror = dictation.model_mirror;
    dictation.Apply();
}

void WriteDictatedNotesKey(nlohmann::json& settings) {
    DictationSettingsToJson(settings, Preferences().dictated_notes);
}

void ReadInfoBarKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kInfoBarKey);
    if (value == nullptr || !value->is_object()) return;
    std::vector<std::string> unknown_keys;  // the settings file's info bar has nobody to tell
    BurnInSpecFromJson(unknown_keys, *value, Preferences().info_bar);
}

void WriteInfoBarKey(nlohmann::json& settings) { settings[kInfoBarKey] = BurnInSpecToJson(Preferences().info_bar); }

void SettleCacheBitDepth() { Preferences().cache_float = Preferences().cache_bit_depth == 32; }

// A chosen limit is worth remembering only while it holds the cache below what
// the machine allows; at or above it the machine's budget decides anyway. Until
// the budget is known the choice is kept as it is.
void WriteRamLimitChosenKey(nlohmann::json& settings) {
    const int32_t machine = MachineRamLimitGb();
    const PreferenceValues& preferences = Preferences();
    settings[kRamLimitChosenKey] = preferences.ram_limit_chosen && (machine <= 0 || preferences.ram_limit_gb < machine);
}

void ReadOcioConfigKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kOcioConfigKey);
    if (value == nullptr) return;
    std::string error;
    OcioConfigChoice choice = OcioConfigChoiceFromJson(*value, error);
    if (!error.empty()) {
        WriteDebugLog("[OCIO] preference ignored: " + error);
        return;
    }
    Preferences().ocio_config = std::move(choice);
    const auto& request = CurrentPreferenceEffects().request_ocio_config;
    if (!Preferences().ocio_config.Empty() && request) request(Preferences().ocio_config);
}

// Every save writes the choice, null for none: a refused one reads as none.
void WriteOcioConfigKey(nlohmann::json& settings) {
    settings[kOcioConfigKey] = OcioConfigChoiceToJson(Preferences().ocio_config);
}

void ReadOcioViewKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kOcioViewKey);
    if (value == nullptr) return;
    std::string error;
    OcioViewChoice view = OcioViewFromJson(*value, error);
    if (!error.empty()) WriteDebugLog("[OCIO] preference ignored: " + error);
    // The fields read without a problem are kept; the rest fall back to the config's defaults.
    Preferences().ocio_view = std::move(view);
}

void WriteOcioViewKey(nlohmann::json& settings) {
    if (!Preferences().ocio_view.display.empty()) settings[kOcioViewKey] = OcioViewToJson(Preferences().ocio_view);
}

// ---- Interface, notifications and panels ----------------------------------------------

void MirrorChatNotifications() { SetToastsEnabled(Preferences().enable_chat_notifications); }

void ReadDismissedNoticesKey(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kDismissedNoticesKey);
    if (value == nullptr || !value->is_array()) return;
    uint32_t dismissed = 0;
    int texts_read = 0;
    for (const nlohmann::json& element : *value) {
        if (!element.is_string()) continue;
        if (texts_read++ == kDismissedNoticeTextsRead) break;
        const int bit = DismissedNoticeBit(element.get_ref<const std::string&>());
        if (bit >= 0) dismissed |= 1u << bit;
    }
    Preferences().dismissed_notices = dismissed;
}

void WriteDismissedNoticesKey(nlohmann::json& settings) {
    settings[kDismissedNoticesKey] = DismissedNoticeNames(Preferences().dismissed_notices);
}

void ShowLeftPanelIfPinned() { ShowPanelIfPinned(Preferences().left_panel_pinned, PinnedPanel::Left); }
void ShowRightPanelIfPinned() { ShowPanelIfPinned(Preferences().right_panel_pinned, PinnedPanel::Right); }
void ShowTopBarIfPinned() { ShowPanelIfPinned(Preferences().top_bar_pinned, PinnedPanel::TopBar); }

void ReadTimelineShownKey(const nlohmann::json& settings) {
    Preferences().timeline_shown = ReadTimelineShown(settings);
}
void WriteTimelineShownKey(nlohmann::json& settings) { settings[kTimelineShownKey] = Preferences().timeline_shown; }

void ReadLastSessionKey(const nlohmann::json& settings) {
    nlohmann::json object;
    if (ReadGuardedObject(settings, kLastSessionKey, object)) KeepLastSessionObject(object);
}

namespace {

// The positions held to their limit, those of paths not in the playlist
// leaving first, whenever they are read or saved: the sheet trims them only
// while it lays its cards out, which a player that never opens it never does.
void KeepContactSheetPositionsBounded(ContactSheetCardPositions& positions) {
    if (positions.size() <= kContactSheetPositionLimit) return;
    std::set<std::string> live;
    if (const auto& paths = CurrentLiveSessionHooks().row_media_paths)
        for (std::string& path : paths()) live.insert(std::move(path));
    TrimContactSheetPositions(positions, live, kContactSheetPositionLimit);
}

}  // namespace

void ReadContactSheetPositionsKey(const nlohmann::json& settings) {
    ReadContactSheetPositions(settings, Preferences().contact_sheet_positions);
    KeepContactSheetPositionsBounded(Preferences().contact_sheet_positions);
}

void WriteContactSheetPositionsKey(nlohmann::json& settings) {
    const ContactSheetCardPositions& positions = Preferences().contact_sheet_positions;
    if (positions.size() <= kContactSheetPositionLimit) return WriteContactSheetPositions(settings, positions);
    ContactSheetCardPositions bounded = positions;  // the sheet owns the live map; the save writes a copy
    KeepContactSheetPositionsBounded(bounded);
    WriteContactSheetPositions(settings, bounded);
}

void ReadContactSheetSettingsKeys(const nlohmann::json& settings) {
    Preferences().contact_sheet = ReadContactSheetSettings(settings, Preferences().contact_sheet);
}

void WriteContactSheetSettingsKeys(nlohmann::json& settings) {
    WriteContactSheetSettings(settings, Preferences().contact_sheet);
}

}  // namespace detail
