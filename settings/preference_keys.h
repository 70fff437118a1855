#pragma once
// The one declaration of every preference: for each key, where its live value
// is kept, the rule by which the load takes it, its limits, how the save writes
// it back, and where the Preferences window shows it (its page, its label, the
// member of the window's copy). A default is its field's initialiser in
// LivePreferences or in the ShownPreferences it is made of, which the load's
// "default" rule and the window's first-start record both read. The
// entries are in settings/preference_declarations.cpp; the load, the save, the
// window's pages, its search and its reset all read them.
//
// Keys come in runs: a run is the stretch of the load order between keys whose
// readers live elsewhere (the typed identity, the interface-state records, the
// console, the last session ...). The ordered table of the settings file
// (preference_table.cpp) reads and writes each run with CataloguedKeys.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "settings/atomic_preference.h"
#include "settings/preference_place.h"
#include "settings/preference_table.h"

struct LivePreferences;

// How a key is taken at load when it is present.
//   Guarded:          only when it holds the key's kind; anything else is ignored.
//   GuardedOrDefault: as Guarded, but a missing key, a value of another kind or
//                     one outside the limits gives the default.
//   Plain:            whenever present; a value of another kind throws, which
//                     makes the whole file unreadable. An integer key given a
//                     number with a fraction takes it truncated toward zero.
//   Reader:           the row's own reader applies the key's rules.
// A guarded integer key takes only integers (a JSON number without fraction or
// exponent); a number key takes any JSON number.
enum class ReadRule : uint8_t { Guarded, GuardedOrDefault, Plain, Reader };

// What happens to a number outside the key's limits.
enum class OutsideRule : uint8_t {
    None,     // no limits
    Refuse,   // the value in memory stays as it was
    Default,  // the value becomes the key's default
    Clamp,    // below the low bound gives `below`, above the high bound gives `above`
};

struct PreferenceLimits {
    OutsideRule outside = OutsideRule::None;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool low_excluded = false;  // the low bound itself lies outside
    double below = 0;
    double above = 0;
    // When not empty, the only values inside the limits (the bounds are unused).
    std::array<int32_t, 3> one_of{};
    uint8_t one_of_count = 0;
};

enum class WriteRule : uint8_t {
    Always,
    WhenNotEmpty,  // a text written only when it is not empty
    Inverted,      // a flag kept in memory the other way round
    NotWritten,    // held in memory only; the load sets it from another key
};

// Stretches of the load order that the catalogue reads and writes as one.
enum class PreferenceRun : uint8_t {
    StartAndPlayback,      // startup_behavior .. ab_label_show_clip_name
    WatermarkAndDecoding,  // preload_b_versions .. kvbx_bc6h_vram
    ProresAndPanels,       // gpu_prores_decode, auto_hide_panels
    DisplayAndCaches,      // vsync_enabled .. hardware_decode_enabled
    NotesAndNotices,       // notes_export_dir .. enterprise_sso_client_id
    Notifications,         // dismissed_notices .. timeline_pinned
    PinnedPanels,          // left_panel_pinned, right_panel_pinned, top_bar_pinned
    ContactSheet,          // contact_sheet_positions .. contact_sheet_storyboard_mode
    // Declared for the window only: read and written by an entry of the ordered
    // table of their own (the typed identity, the interface state, the GPU
    // decode switches), or held in memory alone. No run reads them.
    None,
};

// Where a key's live value is kept; its type gives the key's JSON kind (bool:
// true or false, int32: integer, float: number, string: text). Rows read by a
// reader of their own have none.
using PreferenceField =
    std::variant<std::monostate, bool LivePreferences::*, AtomicPreference<bool> LivePreferences::*,
                 int32_t LivePreferences::*, AtomicPreference<int32_t> LivePreferences::*, float LivePreferences::*,
                 AtomicPreference<float> LivePreferences::*, std::string LivePreferences::*>;

// How the list of what an apply of the window's copy changed names a change
// of a preference the window shows.
enum class ChangeNamed : uint8_t {
    ByKey,         // by its key
    ByItsOwnStep,  // by the apply's own step for it: under its key or its group's name, or not at all
    Unnamed,       // not at all: it takes force as it is copied
};

using SettingsReader = void (*)(const nlohmann::json& settings);
using SettingsWriter = void (*)(nlohmann::json& settings);

struct PreferenceKey {
    // The key, or the first key of the keys that one reader takes.
    const char* key = "";
    PreferenceRun run{};
    ReadRule rule = ReadRule::Guarded;
    PreferenceField field{};
    // A reader row's limits say what its reader keeps (the load applies them
    // only to a row with a field of its own).
    PreferenceLimits limits{};
    // A text keeps at most this many bytes (cut before a split character); 0: all.
    uint16_t longest_text = 0;
    WriteRule write_rule = WriteRule::Always;
    // Reader rows take their keys here; null for the others.
    SettingsReader reader = nullptr;
    // Writes the key when the value alone does not say how; null: from the field.
    SettingsWriter writer = nullptr;
    // Runs once the row was read, whatever the file held: what the value in
    // force needs beyond being stored (mirrors, pictures, panels).
    void (*after_read)() = nullptr;
    // Where the Preferences window shows it; no page for a key it never shows.
    PreferencePlace place{};
    // How an apply of the window's copy names its change, for a key it shows.
    ChangeNamed change_named = ChangeNamed::ByKey;
};

// Every catalogued key in load order: what each run reads and writes.
std::span<const PreferenceKey> PreferenceKeys();

// Reads (or writes) every key of one run, in catalogue order. A read may throw
// for a key read without a kind test.
void ReadPreferenceRun(PreferenceRun run, const nlohmann::json& settings);
void WritePreferenceRun(PreferenceRun run, nlohmann::json& settings);

template <PreferenceRun Run>
void ReadCataloguedRun(const nlohmann::json& settings) {
    ReadPreferenceRun(Run, settings);
}
template <PreferenceRun Run>
void WriteCataloguedRun(nlohmann::json& settings) {
    WritePreferenceRun(Run, settings);
}

// The entry of the settings file's ordered table for one run, named by a key of
// the run that every save writes.
template <PreferenceRun Run>
constexpr PreferenceEntry CataloguedKeys(const char* key) {
    return PreferenceEntry{key, &ReadCataloguedRun<Run>, &WriteCataloguedRun<Run>};
}

// The frame rate of image sequences without one: below 1 gives 1, above 240
// gives 240, not a number gives 24.
float ClampSequenceFps(float fps);

// Switches the on-screen notices on or off: the preference and the mirror that
// other threads read, together.
void SetChatNotificationsEnabled(bool enabled);
