#pragma once
// The Preferences window's sections, its search index and the search over
// them, and the reset of one page: plain data and functions, no drawing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/preference_values.h"
#include "settings/preference_place.h"

struct PreferencesSection {
    int32_t id = 0;
    const char* key = "";
    const char* title = "";
    const char* group = "";
    const char* subtitle = "";
    bool has_settings = true;
};

struct PreferencesSearchEntry {
    int32_t section = 0;
    const char* label = "";
    const char* platform = nullptr;      // null: every platform
    const char* search_words = nullptr;  // the declared words beside the label, ", " apart; null: none
};

inline constexpr const char* kPreferencesGroups[3] = {"Player", "Image", "Work"};
// The platform the search runs for: controls only another system has are not found.
inline constexpr const char* kPreferencesPlatform = "linux";

// The label of the control that edits `setting`, as its page shows it and the
// search finds it; "" for a setting no control names.
const char* PreferenceLabel(PreferencesSetting setting);
// The declared place of the control that edits `setting`: its label, its page
// and the control it is drawn as; no page and no label for a setting no
// control names.
const PreferencePlace& PreferencePlaceOf(PreferencesSetting setting);
// The declared controls of one run of a page, or of a tab, in the order they
// stand: by their turn, then as declared.
std::span<const PreferencePlace* const> DeclaredControls(PageRows rows);
std::span<const PreferencePlace* const> DeclaredControls(TabRows rows);
// The label with an interface id after it ("##check"), for a control drawn
// twice in one window or whose id must stay apart from another's.
std::string PreferenceLabelWithId(PreferencesSetting setting, std::string_view id);

std::span<const PreferencesSection> PreferencesSections();
std::span<const PreferencesSearchEntry> PreferencesSearchIndex();
const PreferencesSection& PreferencesSectionAt(int32_t id);  // clamped into 0..10

// Lower-cased and trimmed, `text` contains the whole query or one of the
// expansions of a query equal to a known phrase; an empty query matches nothing.
bool TextMatchesQuery(std::string_view text, std::string_view query);
// The entry's declared words, each without the blanks around it.
std::vector<std::string> DeclaredSearchWords(const PreferencesSearchEntry& entry);
// The entry's visible label or one of its declared words matches the query
// (the platform is not looked at).
bool SearchEntryMatches(const PreferencesSearchEntry& entry, std::string_view query);
// A control drawn on `section` with `label` matches the query: by its visible
// label, or by the words `searched` declares for the control of that label there.
bool PreferenceControlMatches(std::span<const PreferencesSearchEntry> searched, int32_t section, std::string_view label,
                              std::string_view query);
// The visible part of a label: what stands before "##", trailing blanks removed.
std::string StripImGuiId(std::string_view label);
// The sections to list for a query: all for a blank one, else those whose
// title or one of whose controls (for `platform`) matches, in table order.
std::vector<int32_t> FilterPreferencesSections(std::string_view query, std::string_view platform);

// Puts one page's settings back to `defaults`; true when any differed. The
// name, the e-mail, the level, the theme and the watermark presets are never reset.
bool ResetPreferencesSection(int32_t section, PreferenceValues& values, const PreferenceValues& defaults);
