#pragma once
// The live interface state: one process-wide value per record, at its default
// until the settings file is read. The main thread owns it; the panels change
// it while the player runs and every save writes it whole.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/interface_state_identity.h"
#include "settings/interface_state_panels.h"
#include "settings/interface_state_words.h"

struct InterfaceStateValues {
    CacheInspectorFolds cache_inspector;
    ColorPanelFolds color_panel_folds = 0;
    EssentialToolbarState essential_toolbar;
    std::vector<std::string> metadata_pinned_keys;
    bool notes_only_annotated = false;  // Review Notes shows "Only annotated shots"
    UserIdentity typed_identity;        // `user_name`, `user_email`
    ScopesPanelState scopes;
    int32_t ab_label_mode = kAbLabelOnInteraction;
    int32_t keymap_f13_f24_row = 0;  // auto
};

// Main thread only.
InterfaceStateValues& InterfaceState();

// The colour panel's scopes, exchanged with one atomic 8-byte load or store
// (the scope workers read it).
ColorPanelScopesState LoadColorPanelScopes();
void StoreColorPanelScopes(const ColorPanelScopesState& state);
