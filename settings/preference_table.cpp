/*
 * Loads and saves the settings through one ordered table whose entries pair a reader with a
 * writer. Both passes walk it from top to bottom and skip a null function, so an entry can take
 * part in only one of them. Small adapters here fit single keys and groups to the signature the
 * table needs, and runs of catalogued keys stand between them at their place in the order.
 */
#include "settings/preference_table.h"

#include <array>

#include <nlohmann/json.hpp>

#include "foundation/console_command_line.h"
#include "settings/interface_state_keys.h"
#include "settings/last_session_restore_labels.h"
#include "settings/last_session_object.h"
#include "settings/preference_groups.h"
#include "settings/preference_keys.h"
#include "settings/preference_rules.h"
#include "settings/preference_store.h"
#include "settings/role_memory.h"

namespace {

// ---- Identity, start and updates ----------------------------------------------

void ReadSavedByVersion(const nlohmann::json& settings) {
    // The result is not needed: when the key is missing or not a text, the record keeps the value
    // it had.
    ReadGuardedText(settings, "saved_by_version", Preferences().saved_by_version);
}
// Writes the running build's version, not the one that was read, so the record can still tell
// which version saved the loaded file.
void WriteSavedByVersion(nlohmann::json& settings) { settings["saved_by_version"] = kSavedByVersion; }

// ---- Decoding, caches and display -------------------------------------------------

void ReadGpuDecode(const nlohmann::json& settings) { ReadPreferenceGroup(PreferenceGroup::GpuDecode, settings); }
// One entry stands for the whole group, so its keys are read and written together at this one
// place in the order.
void WriteGpuDecode(nlohmann::json& settings) { WritePreferenceGroup(PreferenceGroup::GpuDecode, settings); }

// ---- Interface, notifications and panels -----------------------------------------

void ReadTimelineShownKey(const nlohmann::json& settings) {
    // Assigned unconditionally, so whatever ReadTimelineShown returns for these settings replaces
    // the value in memory.
    Preferences().timeline_shown = ReadTimelineShown(settings);
}
void WriteTimelineShownKey(nlohmann::json& settings) { settings["timeline_shown"] = Preferences().timeline_shown; }

void ReadLastSession(const nlohmann::json& settings) {
    // Filled only when the key holds an object; otherwise KeepLastSessionObject is not called and
    // nothing is handed on.
    nlohmann::json object;
    if (ReadGuardedObject(settings, "last_session", object)) KeepLastSessionObject(object);
}

// The order of the entries is the order of both load and save, so moving one changes which values
// are already in place when its reader runs. Element type and count are deduced from the
// initialisers, so each of them, a catalogued run included, must be a PreferenceEntry. A null
// reader or writer leaves the entry out of that pass.
constexpr std::array kTable{
    PreferenceEntry{"saved_by_version", ReadSavedByVersion, WriteSavedByVersion},
    // The typed identity: user_name and user_email, each written only when not empty.
    PreferenceEntry{"user_name", ReadIdentityKeys, WriteIdentityKeys},
    CataloguedKeys<PreferenceRun::StartAndPlayback>("startup_behavior"),
    PreferenceEntry{"ab_label_mode", ReadAbLabelModeKey, WriteAbLabelModeKey},
    PreferenceEntry{"metadata_pinned_keys", ReadPinnedMetadataKeysKey, WritePinnedMetadataKeysKey},
    CataloguedKeys<PreferenceRun::WatermarkAndDecoding>("preload_b_versions"),
    PreferenceEntry{"role_memory", ReadRoleMemoryKey, WriteRoleMemoryKey},
    PreferenceEntry{"kvor_gpu_decode", ReadGpuDecode, WriteGpuDecode},
    CataloguedKeys<PreferenceRun::ProresAndPanels>("gpu_prores_decode"),
    PreferenceEntry{"keymap_f13_f24_row", ReadF13F24RowKey, WriteF13F24RowKey},
    CataloguedKeys<PreferenceRun::DisplayAndCaches>("vsync_enabled"),
    PreferenceEntry{"console", ReadConsoleSettings, WriteConsoleSettings},
    PreferenceEntry{"scopes", ReadScopesKey, WriteScopesKey},
    PreferenceEntry{"color_panel_scopes", ReadColorPanelScopesKey, WriteColorPanelScopesKey},
    PreferenceEntry{"color_panel", ReadColorPanelKey, WriteColorPanelKey},
    PreferenceEntry{"cache_inspector", ReadCacheInspectorKey, WriteCacheInspectorKey},
    PreferenceEntry{"essential_toolbar", ReadEssentialToolbarKey, WriteEssentialToolbarKey},
    PreferenceEntry{"notes_only_annotated", ReadNotesOnlyAnnotatedKey, WriteNotesOnlyAnnotatedKey},
    CataloguedKeys<PreferenceRun::NotesAndNotices>("enable_chat_notifications"),
    PreferenceEntry{"unpublished_review", ReadUnpublishedReviewKey, WriteUnpublishedReviewKey},
    CataloguedKeys<PreferenceRun::Notifications>("dismissed_notices"),
    PreferenceEntry{"timeline_shown", ReadTimelineShownKey, WriteTimelineShownKey},
    CataloguedKeys<PreferenceRun::PinnedPanels>("left_panel_pinned"),
    PreferenceEntry{"last_session", ReadLastSession, nullptr},
    CataloguedKeys<PreferenceRun::ContactSheet>("contact_sheet_positions"),
    // Read before the load, each on its own; written by every save.
    PreferenceEntry{"appearance", nullptr, WriteAppearanceKey},
    PreferenceEntry{"ui_level", nullptr, WriteInterfaceLevelKey},
    PreferenceEntry{"window", nullptr, WriteWindowPlacementKey},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const PreferenceEntry> PreferenceTable() { return kTable; }

void ReadPreferences(const nlohmann::json& settings) {
    // Nothing is caught here: a reader that throws ends the load, with the entries before it
    // applied and those after it not read.
    for (const PreferenceEntry& entry : PreferenceTable()) {
        if (entry.read != nullptr) entry.read(settings);
    }
}

void WritePreferences(nlohmann::json& settings) {
    for (const PreferenceEntry& entry : PreferenceTable()) {
        // The null writer of last_session is skipped here, so this pass adds no such key itself.
        if (entry.write != nullptr) entry.write(settings);
    }
}
