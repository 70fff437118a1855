#pragma once
// The keys of the settings file that hold interface state, as the load and
// the save take them: each reader takes the whole settings object and fills
// the live value (InterfaceState() and friends), each writer sets its key from
// the live value. None of the readers throws. Their entries in
// settings/preference_declarations.cpp name them among the other keys, in
// load order.
#include <nlohmann/json_fwd.hpp>

// The settings file's members of the interface state, as the readers and writers
// here and their entries in the catalogue name them.
inline constexpr const char* kUserNameKey = "user_name";
inline constexpr const char* kUserEmailKey = "user_email";
inline constexpr const char* kAbLabelModeKey = "ab_label_mode";
inline constexpr const char* kMetadataPinnedKeysKey = "metadata_pinned_keys";
inline constexpr const char* kF13F24RowKey = "keymap_f13_f24_row";
inline constexpr const char* kScopesKey = "scopes";
inline constexpr const char* kColorPanelScopesKey = "color_panel_scopes";
inline constexpr const char* kColorPanelKey = "color_panel";
inline constexpr const char* kCacheInspectorKey = "cache_inspector";
inline constexpr const char* kEssentialToolbarKey = "essential_toolbar";
inline constexpr const char* kNotesOnlyAnnotatedKey = "notes_only_annotated";
inline constexpr const char* kAppearanceKey = "appearance";
inline constexpr const char* kInterfaceLevelKey = "ui_level";
inline constexpr const char* kWindowPlacementKey = "window";

// `user_name`, `user_email` (each written only when not empty).
void ReadIdentityKeys(const nlohmann::json& settings);
void WriteIdentityKeys(nlohmann::json& settings);

// `ab_label_mode`: a text; an unknown word gives "on interaction".
void ReadAbLabelModeKey(const nlohmann::json& settings);
void WriteAbLabelModeKey(nlohmann::json& settings);

// `metadata_pinned_keys`.
void ReadPinnedMetadataKeysKey(const nlohmann::json& settings);
void WritePinnedMetadataKeysKey(nlohmann::json& settings);

// `keymap_f13_f24_row`: a text; an unknown word gives "auto".
void ReadF13F24RowKey(const nlohmann::json& settings);
void WriteF13F24RowKey(nlohmann::json& settings);

// `scopes`, `color_panel_scopes`, `color_panel`, `cache_inspector`, `essential_toolbar`.
void ReadScopesKey(const nlohmann::json& settings);
void WriteScopesKey(nlohmann::json& settings);
void ReadColorPanelScopesKey(const nlohmann::json& settings);
void WriteColorPanelScopesKey(nlohmann::json& settings);
void ReadColorPanelKey(const nlohmann::json& settings);
void WriteColorPanelKey(nlohmann::json& settings);
void ReadCacheInspectorKey(const nlohmann::json& settings);
void WriteCacheInspectorKey(nlohmann::json& settings);
void ReadEssentialToolbarKey(const nlohmann::json& settings);
void WriteEssentialToolbarKey(nlohmann::json& settings);

// `notes_only_annotated`: a bool; false when absent.
void ReadNotesOnlyAnnotatedKey(const nlohmann::json& settings);
void NotesOnlyAnnotatedToJson(nlohmann::json& settings, bool only_annotated);
void WriteNotesOnlyAnnotatedKey(nlohmann::json& settings);

// Written by every save but read before the load, each on its own:
// `appearance` (ReadEarlyAppearance), `ui_level` (ReadInterfaceLevelAtStart)
// and `window` (RestoreWindowPlacement).
void WriteAppearanceKey(nlohmann::json& settings);
void WriteInterfaceLevelKey(nlohmann::json& settings);
void WriteWindowPlacementKey(nlohmann::json& settings);
