/*
 * Converts the remembered shape of several panels between the settings JSON and small records.
 * Each reader starts from a default record and replaces a value only after checking it, so one bad
 * member does not cost the others. Each writer builds a new value and replaces its whole key,
 * which drops members it does not write itself. The scope words and the colour-panel group table
 * serve both directions, so a change to either affects files already saved.
 */
#include "settings/interface_state_panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/color_panel_groups.h"
#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"

namespace {

constexpr double kMaxToolbarExtent = 20000.0;
constexpr double kMinScopesHeight = 72.0;
constexpr double kMaxScopesHeight = 4096.0;

// The index is the kind number in memory, the word is what reaches the file. Moving an entry
// breaks the numbering that ScopesPanelState relies on; renaming one makes files with the old word
// fall back to kind 0.
constexpr std::array<const char*, 4> kScopeKindWords{"histogram", "parade", "waveform", "vectorscope"};

// The `folded` array of the object `key`, or null when either is missing or of another kind.
const nlohmann::json* FoldedArray(const nlohmann::json& settings, const char* key) {
    const nlohmann::json* object = detail::ObjectMemberOf(settings, key);
    if (object == nullptr) return nullptr;
    const nlohmann::json* folded = detail::MemberOf(*object, "folded");
    return folded != nullptr && folded->is_array() ? folded : nullptr;
}

// The limit is inclusive and holds for both signs: -20000 and 20000 pass, 20000.5 does not.
bool WithinToolbarExtent(double value) { return std::fabs(value) <= kMaxToolbarExtent; }

}  // namespace

// ---- Cache inspector -------------------------------------------------------------

CacheInspectorFolds CacheInspectorFoldsFromJson(const nlohmann::json& settings) {
    CacheInspectorFolds folds;
    const nlohmann::json* folded = FoldedArray(settings, kCacheInspectorKey);
    if (folded == nullptr) return folds;
    for (const nlohmann::json& element : *folded) {
        // Elements of another type must be skipped first, since get_ref to a string throws on them
        // and the readers promise not to throw.
        if (!element.is_string()) continue;
        const std::string& name = element.get_ref<const std::string&>();
        if (name == "settings") folds.settings_folded = true;
        if (name == "details") folds.details_folded = true;
    }
    return folds;
}

void CacheInspectorFoldsToJson(nlohmann::json& settings, const CacheInspectorFolds& folds) {
    nlohmann::json folded = nlohmann::json::array();
    if (folds.settings_folded) folded.push_back("settings");
    if (folds.details_folded) folded.push_back("details");
    // Both pairs of braces are needed: a list holding one pair that starts with text becomes an
    // object. With a single pair of braces the result would be an array of two elements. When
    // nothing is folded, an empty array is still written.
    settings[kCacheInspectorKey] = {{"folded", std::move(folded)}};
}

// ---- Colour panel --------------------------------------------------------------------

ColorPanelFolds ColorPanelFoldsFromJson(const nlohmann::json& settings) {
    ColorPanelFolds folds = 0;
    const nlohmann::json* folded = FoldedArray(settings, kColorPanelKey);
    if (folded == nullptr) return folds;
    for (const nlohmann::json& element : *folded) {
        if (!element.is_string()) continue;
        for (const ColorPanelGroup& group : ColorPanelGroups()) {
            // Each match sets the bit of the group's id, so folded groups with ids 0 and 3 give 1
            // + 8 = 9. Ids have to stay below 32, the width of the mask. A repeated key sets the
            // same bit again and changes nothing.
            if (element.get_ref<const std::string&>() == group.key) folds |= 1u << group.id;
        }
    }
    return folds;
}

void ColorPanelFoldsToJson(nlohmann::json& settings, ColorPanelFolds folds) {
    nlohmann::json folded = nlohmann::json::array();
    for (const ColorPanelGroup& group : ColorPanelGroups()) {
        // The loop runs over the table and not over the bits, so a set bit without a group is left
        // out of the file.
        if ((folds & (1u << group.id)) != 0) folded.push_back(group.key);
    }
    settings[kColorPanelKey] = {{"folded", std::move(folded)}};
}

// ---- Essential toolbar -----------------------------------------------------------

EssentialToolbarState EssentialToolbarFromJson(const nlohmann::json& settings) {
    EssentialToolbarState state;
    const nlohmann::json* toolbar = detail::ObjectMemberOf(settings, kEssentialToolbarKey);
    if (toolbar == nullptr) return state;

    detail::ReadBoolMember(*toolbar, "folded", state.folded);

    const nlohmann::json* offset = detail::MemberOf(*toolbar, "offset");
    double x = 0.0;
    double y = 0.0;
    // The size is checked before the elements are indexed, and both coordinates are accepted or
    // refused together: [120, 30000] leaves the offset at 0, 0 and does not keep the 120. The
    // locals hold the numbers as doubles until the range check has passed, and only then are they
    // narrowed to float.
    if (offset != nullptr && offset->is_array() && offset->size() == 2 && detail::ReadFiniteNumber((*offset)[0], x) &&
        detail::ReadFiniteNumber((*offset)[1], y) && WithinToolbarExtent(x) && WithinToolbarExtent(y)) {
        state.offset_x = static_cast<float>(x);
        state.offset_y = static_cast<float>(y);
    }

    const nlohmann::json* open_width = detail::MemberOf(*toolbar, "open_width");
    double width = 0.0;
    // A width of zero or less is refused too, which leaves the 0 that means "not set".
    if (open_width != nullptr && detail::ReadFiniteNumber(*open_width, width) && width > 0.0 &&
        width <= kMaxToolbarExtent) {
        state.open_width = static_cast<float>(width);
    }
    return state;
}

void EssentialToolbarToJson(nlohmann::json& settings, const EssentialToolbarState& state) {
    nlohmann::json toolbar = {
        {"folded", state.folded},
        {"offset", nlohmann::json::array({state.offset_x, state.offset_y})},
    };
    // As the whole key is replaced, leaving the member out also removes a width saved earlier.
    if (state.open_width > 0.0f) toolbar["open_width"] = state.open_width;
    settings[kEssentialToolbarKey] = std::move(toolbar);
}

// ---- Scopes --------------------------------------------------------------------------

bool ParseScopeKind(std::string_view word, int32_t& kind) {
    for (std::size_t index = 0; index < kScopeKindWords.size(); ++index) {
        if (word == kScopeKindWords[index]) {
            kind = static_cast<int32_t>(index);
            return true;
        }
    }
    return false;
}

const char* ScopeKindName(int32_t kind) {
    // The array access below is unchecked, so the range is tested here. Kind 4 gives an empty
    // word, which ParseScopeKind refuses at the next load, and the kind is then 0.
    if (kind < 0 || kind >= static_cast<int32_t>(kScopeKindWords.size())) return "";
    return kScopeKindWords[static_cast<std::size_t>(kind)];
}

ScopesPanelState ScopesPanelFromJson(const nlohmann::json& settings) {
    ScopesPanelState state;
    const nlohmann::json* scopes = detail::ObjectMemberOf(settings, kScopesKey);
    if (scopes == nullptr) return state;
    detail::ReadBoolMember(*scopes, "open", state.open);
    const nlohmann::json* kind = detail::MemberOf(*scopes, "kind");
    if (kind != nullptr && kind->is_string()) ParseScopeKind(kind->get_ref<const std::string&>(), state.kind);
    return state;
}

void ScopesPanelToJson(nlohmann::json& settings, const ScopesPanelState& state) {
    settings[kScopesKey] = {{"open", state.open}, {"kind", ScopeKindName(state.kind)}};
}

// ---- Scopes inside the colour panel ------------------------------------------------

ColorPanelScopesState ColorPanelScopesFromJson(const nlohmann::json& settings) {
    ColorPanelScopesState state;
    const nlohmann::json* scopes = detail::ObjectMemberOf(settings, kColorPanelScopesKey);
    if (scopes == nullptr) return state;

    const nlohmann::json* height = detail::MemberOf(*scopes, "height");
    double value = 0.0;
    if (height != nullptr && detail::ReadFiniteNumber(*height, value) && value > 0.0) {
        // Positive heights are pulled into range rather than refused: 10 becomes 72 and 9000
        // becomes 4096. Zero and negative values never get here, otherwise "not set" would turn
        // into 72.
        state.height = static_cast<float>(std::clamp(value, kMinScopesHeight, kMaxScopesHeight));
    }
    detail::ReadBoolMember(*scopes, "collapsed", state.collapsed);
    detail::ReadBoolMember(*scopes, "in_window", state.in_window);
    return state;
}

void ColorPanelScopesToJson(nlohmann::json& settings, const ColorPanelScopesState& state) {
    nlohmann::json scopes = {{"collapsed", state.collapsed}, {"in_window", state.in_window}};
    if (state.height > 0.0f) scopes["height"] = state.height;
    settings[kColorPanelScopesKey] = std::move(scopes);
}
