/*
 * Holds the table of Preferences pages and answers three things about them: which pages and
 * controls match a query, which declared controls stand in a run, and what a page's reset puts
 * back. One list, gathered from the declared preferences and the window's own controls, feeds the
 * label lookup, the search index and the reset, so the three agree on what a page holds. The runs
 * are read from the declarations directly, since a tab may show a control that has no page. The
 * gathered lists are built on first use and not changed afterwards, which keeps the references and
 * spans handed out valid.
 */
#include "ui/preferences/preferences_sections.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "settings/preference_keys.h"

namespace {

// A row's id must equal its position, because PreferencesSectionAt indexes the table by id. The
// order is also the order in which the filter lists the pages. If the count is raised without
// adding a row, the array still compiles, with an empty last row whose id is 0.
constexpr std::array<PreferencesSection, kPreferencesSectionCount> kSections{{
    {0, "general", "General", "Player",
     "What the player does when it starts, the Flash exporter, your name and e-mail.", true},
    {1, "playback", "Playback", "Player", "How clips play, resume and are numbered.", true},
    {2, "appearance", "Appearance", "Player",
     "The display mode, the interface level, the panels and the size of the interface.", true},
    {3, "info_bar", "Info Bar & Overlays", "Player",
     "What is written over the picture: the info bar and its burn-in, the A/B labels.", true},
    {4, "color", "Color", "Image", "The color space a clip is read in when it states none.", true},
    {5, "watermark", "Watermark", "Image", "The viewer's identity over the picture.", true},
    {6, "cache", "Cache & Performance", "Image",
     "Everything that makes playback smooth, in one place. The Inspector's settings lead here.", true},
    {7, "keyboard", "Keyboard Mapping", "Work", "Every shortcut, in its own window.", false},
    {8, "sessions", "Review Sessions", "Work", "Reviewing together, online or on the studio's network.", false},
    {9, "trackers", "Trackers", "Work", "Kitsu, ftrack and Flow, and the previews they download.", true},
    {10, "notifications", "Notifications", "Work", "Which events of a review session show a notification.", true},
}};

// The window's own controls that the search finds beside the declared
// preferences (settings/preference_declarations.cpp): buttons, headings and
// the second label of a setting shown as two choices.
constexpr auto kOwnControls = std::to_array<PreferencePlace>({
    {kPrefsGeneral, "Browse..."},
    {kPrefsAppearance, "Reset"},
    {kPrefsInfoBar, "Top Center"},
    {kPrefsInfoBar, "Top Right"},
    {kPrefsInfoBar, "Bottom Left"},
    {kPrefsInfoBar, "Bottom Center"},
    {kPrefsInfoBar, "Bottom Right"},
    {kPrefsInfoBar, "Above the image"},
    {kPrefsInfoBar, "Reset to the Dailies Layout"},
    {kPrefsWatermark, "Watermark Image Path"},
    {kPrefsWatermark, "Clear"},
    {kPrefsWatermark, "Presets"},
    {kPrefsWatermark, "Apply Preset"},
    {kPrefsWatermark, "Update Preset"},
    {kPrefsWatermark, "Delete Preset"},
    {kPrefsWatermark, "Preset Name"},
    {kPrefsWatermark, "Save as New Preset"},
    {kPrefsWatermark, "Rename Preset"},
    {kPrefsCache, "Player RAM"},
    {kPrefsCache, "VRAM Ring (Instant Scrub Cache)"},
    {kPrefsCache, "Scratch Disk"},
    {kPrefsCache, "Clear Disk Cache Now"},
    {kPrefsCache, "Proxy Resolution"},
    {kPrefsKeyboard, "Open Keyboard Mapping..."},
    {kPrefsSessions, "Open Session Review"},
    {kPrefsTrackers, "Open Tracker..."},
    {kPrefsNotifications, "Reset Dismissed Notices"},
});

// Every control of the sidebar layout's pages that the search finds and every
// setting a page's reset puts back: the declared preferences the window shows,
// then its own controls, each page's in a run of its own.
std::vector<PreferencePlace> GatherItems() {
    std::vector<PreferencePlace> items;
    // Rows without a label are kept, as the reset needs their settings too; the search index and
    // the label lookup leave them out on their own.
    for (const PreferenceKey& row : PreferenceKeys())
        if (row.place.section != kNoPreferencesPage) items.push_back(row.place);
    items.insert(items.end(), kOwnControls.begin(), kOwnControls.end());
    // The sort must be stable: it groups by page alone, and equal pages keep the order of
    // insertion, declared controls before the window's own.
    std::stable_sort(items.begin(), items.end(),
                     [](const PreferencePlace& a, const PreferencePlace& b) { return a.section < b.section; });
    return items;
}

const std::vector<PreferencePlace>& Items() {
    // Gathered on the first call and shared from then on, so the references that PreferencePlaceOf
    // returns stay valid.
    static const std::vector<PreferencePlace> items = GatherItems();
    return items;
}

std::vector<PreferencesSearchEntry> BuildIndex() {
    std::vector<PreferencesSearchEntry> index;
    for (const PreferencePlace& item : Items())
        if (item.label != nullptr) index.push_back({item.section, item.label, item.platform, item.search_words});
    return index;
}

// Trims the blanks at both ends and lower-cases the rest, so "  E-Mail " becomes "e-mail" and a
// blank text becomes empty. Blanks inside the text are kept.
std::string Folded(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    // The cast to unsigned char is required: tolower is undefined for a negative char, which a
    // byte of UTF-8 text can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words users type for settings that the labels name otherwise.
const std::vector<std::pair<const char*, std::vector<const char*>>>& Synonyms() {
    // Phrases and expansions are compared with folded text but are not folded themselves, so they
    // must be written in lower case and without outer blanks; an entry such as "GPU" would never
    // match.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"memory", {"ram limit", "player ram", "cache"}},
        {"shortcut", {"keyboard"}},
        {"shortcuts", {"keyboard"}},
        {"hotkey", {"keyboard"}},
        {"theme", {"display mode"}},
        {"dark", {"display mode"}},
        {"light", {"display mode"}},
        {"level", {"interface"}},
        {"essential", {"interface"}},
        {"burn-in", {"info bar"}},
        {"burnin", {"info bar"}},
        {"colour", {"color"}},
        {"gpu", {"vram", "gpu"}},
        {"email", {"e-mail"}},
        {"fps", {"frame rate"}},
        {"toast", {"notifications"}},
    };
    return table;
}

}  // namespace

std::span<const PreferencesSection> PreferencesSections() { return kSections; }

const char* PreferenceLabel(PreferencesSetting setting) {
    const PreferencePlace& place = PreferencePlaceOf(setting);
    // Gives "" and not null, so PreferenceLabelWithId can build a string from the result for any
    // setting.
    return place.label != nullptr ? place.label : "";
}

const PreferencePlace& PreferencePlaceOf(PreferencesSetting setting) {
    static const PreferencePlace kNowhere{};
    // The first labelled place in page order wins if several edit the same setting.
    for (const PreferencePlace& item : Items())
        if (item.label != nullptr && item.setting == setting) return item;
    return kNowhere;
}

namespace {

// Each run's declared controls, ordered once: `run_of` and `turn_of` read a
// control's run and turn for one layout.
template <typename Rows>
std::vector<std::vector<const PreferencePlace*>> GatherRuns(Rows (*run_of)(const PreferenceControl&),
                                                            int8_t (*turn_of)(const PreferenceControl&)) {
    // One list for each enum value, which needs the values to run from 0 with Count last. The
    // lists hold pointers into the PreferenceKeys() table, so that table must stay in place as
    // long as the runs are used.
    std::vector<std::vector<const PreferencePlace*>> runs(static_cast<size_t>(Rows::Count));
    for (const PreferenceKey& row : PreferenceKeys())
        if (row.place.label != nullptr) runs[static_cast<size_t>(run_of(row.place.control))].push_back(&row.place);
    // Stable, so controls with the same turn keep their declared order: turns 2, 0, 0 give the two
    // zeros as declared, then the 2.
    for (auto& run : runs)
        std::stable_sort(run.begin(), run.end(), [&](const PreferencePlace* a, const PreferencePlace* b) {
            return turn_of(a->control) < turn_of(b->control);
        });
    // Controls that stand in no run were collected under None like any other. Emptying it makes a
    // request for None draw nothing.
    runs[static_cast<size_t>(Rows::None)].clear();
    return runs;
}

}  // namespace

std::span<const PreferencePlace* const> DeclaredControls(PageRows rows) {
    // The enum is named explicitly because it cannot be deduced from a lambda. The lambdas capture
    // nothing, which lets them pass as plain function pointers.
    static const auto runs = GatherRuns<PageRows>([](const PreferenceControl& c) { return c.page; },
                                                  [](const PreferenceControl& c) { return c.page_turn; });
    return runs[static_cast<size_t>(rows)];
}

std::span<const PreferencePlace* const> DeclaredControls(TabRows rows) {
    static const auto runs = GatherRuns<TabRows>([](const PreferenceControl& c) { return c.tab; },
                                                 [](const PreferenceControl& c) { return c.tab_turn; });
    return runs[static_cast<size_t>(rows)];
}

std::string PreferenceLabelWithId(PreferencesSetting setting, std::string_view id) {
    // ImGui shows the part before ## and takes the id from the whole string, so the caption looks
    // the same while the id differs.
    return PreferenceLabel(setting) + std::string(id);
}

std::span<const PreferencesSearchEntry> PreferencesSearchIndex() {
    static const std::vector<PreferencesSearchEntry> index = BuildIndex();
    return index;
}

const PreferencesSection& PreferencesSectionAt(int32_t id) {
    // An id out of range gives the nearest page: -1 the first, 99 the last. The clamp comes before
    // the cast, which would turn a negative id into a huge index.
    return kSections[static_cast<size_t>(std::clamp(id, 0, kPreferencesSectionCount - 1))];
}

bool TextMatchesQuery(std::string_view text, std::string_view query) {
    const std::string q = Folded(query);
    // Needed because an empty string is found in every text, so a blank query would otherwise
    // match everything.
    if (q.empty()) return false;
    const std::string t = Folded(text);
    if (t.find(q) != std::string::npos) return true;
    for (const auto& [phrase, expansions] : Synonyms()) {
        // The whole query must equal the phrase: "theme" expands to "display mode" and finds the
        // Display mode choice, while "theme x" is not expanded.
        if (q != phrase) continue;
        for (const char* expansion : expansions)
            if (t.find(expansion) != std::string::npos) return true;
    }
    return false;
}

// "Reset##ui_scale" gives "Reset". A label with nothing visible before the marker is returned
// whole, so the result is empty only for an empty label.
std::string StripImGuiId(std::string_view label) {
    const size_t marker = label.find("##");
    if (label.size() < 2 || marker == std::string_view::npos) return std::string(label);
    std::string_view visible = label.substr(0, marker);
    while (!visible.empty() && visible.back() == ' ') visible.remove_suffix(1);
    return visible.empty() ? std::string(label) : std::string(visible);
}

std::vector<std::string> DeclaredSearchWords(const PreferencesSearchEntry& entry) {
    std::vector<std::string> found;
    std::string_view words = entry.search_words != nullptr ? entry.search_words : "";
    while (!words.empty()) {
        const size_t comma = words.find(',');
        // Without a comma the position is npos, and substr then takes all that is left as the last
        // word.
        std::string_view word = words.substr(0, comma);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        // Drops the empty pieces between commas, so "a, , b" gives "a" and "b".
        if (!word.empty()) found.emplace_back(word);
        words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
    }
    return found;
}

bool SearchEntryMatches(const PreferencesSearchEntry& entry, std::string_view query) {
    // The id after ## is cut off first, so a query cannot match text the user does not see.
    if (TextMatchesQuery(StripImGuiId(entry.label), query)) return true;
    // Each word is tried on its own, so a query does not match across the comma between two of
    // them.
    const std::vector<std::string> words = DeclaredSearchWords(entry);
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return TextMatchesQuery(word, query); });
}

bool PreferenceControlMatches(std::span<const PreferencesSearchEntry> searched, int32_t section, std::string_view label,
                              std::string_view query) {
    const std::string visible = StripImGuiId(label);
    if (TextMatchesQuery(visible, query)) return true;
    // The words count only for an entry with the same page and the same visible label, so controls
    // that share a caption on different pages do not share their words. The platform is not tested
    // here, so the caller settles it by the entries it passes.
    for (const PreferencesSearchEntry& entry : searched)
        if (entry.section == section && StripImGuiId(entry.label) == visible && SearchEntryMatches(entry, query))
            return true;
    return false;
}

std::vector<int32_t> FilterPreferencesSections(std::string_view query, std::string_view platform) {
    std::vector<int32_t> ids;
    // A blank query is settled here because TextMatchesQuery rejects it, which would leave the
    // list empty instead of full.
    const bool blank = Folded(query).empty();
    for (const PreferencesSection& section : kSections) {
        // The title is tried first and the controls only if it fails. For "vram" the title "Cache
        // & Performance" does not match, but the control "VRAM Ring (Instant Scrub Cache)" does,
        // so section 6 is listed.
        bool listed = blank || TextMatchesQuery(StripImGuiId(section.title), query);
        for (const PreferencesSearchEntry& entry : PreferencesSearchIndex()) {
            if (listed) break;
            if (entry.section != section.id) continue;
            // Compares the text and not the pointers, since `platform` is a string_view. An entry
            // with a null platform passes for every platform.
            if (entry.platform != nullptr && platform != entry.platform) continue;
            listed = SearchEntryMatches(entry, query);
        }
        if (listed) ids.push_back(section.id);
    }
    return ids;
}

bool ResetPreferencesSection(int32_t section, PreferenceValues& values, const PreferenceValues& defaults) {
    bool differed = false;
    for (const PreferencePlace& item : Items()) {
        if (item.section != section) continue;
        // The variant holds which member of PreferenceValues a place edits, and the visit runs the
        // same code for each member type. A place that holds monostate edits no setting and is
        // passed over.
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    // Compared before the copy below, which would make the two sides equal and
                    // hide the difference from the caller.
                    if (!(SettingValue(values, member) == SettingValue(defaults, member))) differed = true;
                    SettingIn(values, member) = SettingIn(defaults, member);
                }
            },
            item.setting);
    }
    return differed;
}
