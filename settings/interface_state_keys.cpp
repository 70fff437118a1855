/*
 * Connects members of the settings JSON with the live interface state, mostly as a read and a
 * write function for each key. Most values live in InterfaceState(); the colour panel's scopes,
 * the theme, the level and the window placement go through functions of their own. Single words
 * and the notes flag have their kind checked here, while the other readers store whatever their
 * FromJson function returns.
 */
#include "settings/interface_state_keys.h"

#include <string>

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "settings/interface_state_json.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_pinned_keys.h"
#include "settings/interface_state_store.h"
#include "settings/window_placement_restore.h"

namespace {

// The member when it is a text; null otherwise.
const std::string* TextMember(const nlohmann::json& settings, const char* key) {
    // The result points into `settings`, without a copy, so it must not outlive that object or a
    // change to it.
    const nlohmann::json* member = detail::MemberOf(settings, key);
    return member != nullptr && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

}  // namespace

// IdentityFromJson starts from an empty identity, so a name or e-mail absent from the settings
// clears the one held here.
void ReadIdentityKeys(const nlohmann::json& settings) { InterfaceState().typed_identity = IdentityFromJson(settings); }
void WriteIdentityKeys(nlohmann::json& settings) { IdentityToJson(settings, InterfaceState().typed_identity); }

void ReadAbLabelModeKey(const nlohmann::json& settings) {
    // A missing key or a value that is not text keeps the current mode.
    if (const std::string* word = TextMember(settings, kAbLabelModeKey)) {
        InterfaceState().ab_label_mode = AbLabelModeFromText(*word);
    }
}
void WriteAbLabelModeKey(nlohmann::json& settings) {
    settings[kAbLabelModeKey] = AbLabelModeName(InterfaceState().ab_label_mode);
}

void ReadPinnedMetadataKeysKey(const nlohmann::json& settings) {
    InterfaceState().metadata_pinned_keys = PinnedMetadataKeysFromJson(settings);
}
void WritePinnedMetadataKeysKey(nlohmann::json& settings) {
    PinnedMetadataKeysToJson(settings, InterfaceState().metadata_pinned_keys);
}

void ReadF13F24RowKey(const nlohmann::json& settings) {
    // As with the label mode, only a text value changes the current row.
    if (const std::string* word = TextMember(settings, kF13F24RowKey)) {
        InterfaceState().keymap_f13_f24_row = ParseF13F24Row(*word);
    }
}
void WriteF13F24RowKey(nlohmann::json& settings) {
    settings[kF13F24RowKey] = F13F24RowName(InterfaceState().keymap_f13_f24_row);
}

// Replaces the whole panel state; no test for a missing member is made here, so
// ScopesPanelFromJson decides what that gives.
void ReadScopesKey(const nlohmann::json& settings) { InterfaceState().scopes = ScopesPanelFromJson(settings); }
void WriteScopesKey(nlohmann::json& settings) { ScopesPanelToJson(settings, InterfaceState().scopes); }

// Unlike its neighbours, this value is not accessed through InterfaceState() here: it is stored
// with StoreColorPanelScopes and read back with LoadColorPanelScopes, so the two sides must change
// together.
void ReadColorPanelScopesKey(const nlohmann::json& settings) {
    StoreColorPanelScopes(ColorPanelScopesFromJson(settings));
}
void WriteColorPanelScopesKey(nlohmann::json& settings) { ColorPanelScopesToJson(settings, LoadColorPanelScopes()); }

void ReadColorPanelKey(const nlohmann::json& settings) {
    InterfaceState().color_panel_folds = ColorPanelFoldsFromJson(settings);
}
void WriteColorPanelKey(nlohmann::json& settings) {
    ColorPanelFoldsToJson(settings, InterfaceState().color_panel_folds);
}

void ReadCacheInspectorKey(const nlohmann::json& settings) {
    InterfaceState().cache_inspector = CacheInspectorFoldsFromJson(settings);
}
void WriteCacheInspectorKey(nlohmann::json& settings) {
    CacheInspectorFoldsToJson(settings, InterfaceState().cache_inspector);
}

void ReadEssentialToolbarKey(const nlohmann::json& settings) {
    InterfaceState().essential_toolbar = EssentialToolbarFromJson(settings);
}
void WriteEssentialToolbarKey(nlohmann::json& settings) {
    EssentialToolbarToJson(settings, InterfaceState().essential_toolbar);
}

void ReadNotesOnlyAnnotatedKey(const nlohmann::json& settings) {
    const nlohmann::json* member = detail::MemberOf(settings, kNotesOnlyAnnotatedKey);
    // A missing key switches the filter off, a bool sets it, and any other kind leaves it alone:
    // with the filter on, a stored "yes" keeps it on.
    if (member == nullptr) InterfaceState().notes_only_annotated = false;
    else if (member->is_boolean())
        InterfaceState().notes_only_annotated = member->get<bool>();
}
// Takes the flag as a parameter, so a value other than the live one can be written without
// changing the state.
void NotesOnlyAnnotatedToJson(nlohmann::json& settings, bool only_annotated) {
    settings[kNotesOnlyAnnotatedKey] = only_annotated;
}
void WriteNotesOnlyAnnotatedKey(nlohmann::json& settings) {
    NotesOnlyAnnotatedToJson(settings, InterfaceState().notes_only_annotated);
}

// Saves the choice, not the theme it resolves to, so following the system is kept as "systeme".
void WriteAppearanceKey(nlohmann::json& settings) { AppearanceToJson(settings, ChosenThemeId()); }
// The level is read at the moment of writing, so a new one must be stored before this runs.
void WriteInterfaceLevelKey(nlohmann::json& settings) { InterfaceLevelToJson(settings, InterfaceLevel()); }
void WriteWindowPlacementKey(nlohmann::json& settings) { WindowPlacementToSave(settings); }
