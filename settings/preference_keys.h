#pragma once
// The one declaration of every preference: for each key, where its live value
// is kept, the rule by which the load takes it, its limits, how the save writes
// it back, and where the Preferences window shows it (its page, its label, the
// member of the window's copy). A default is its field's initialiser in
// PreferenceValues (settings/preference_values.h), which the load's
// "default" rule and the window's first-start record both read. The
// entries are in settings/preference_declarations.cpp, in the order the load
// reads them, a key another part keeps (the typed identity, the interface
// state, the console, the last session ...) among them with that part's
// reader and writer; the load, the save, the window's pages, its search and
// its reset all read them.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "foundation/build_version.h"
#include "settings/atomic_preference.h"
#include "settings/preference_place.h"

struct PreferenceValues;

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

// Where a key's live value is kept; its type gives the key's JSON kind (bool:
// true or false, int32: integer, float: number, string: text). Rows read by a
// reader of their own have none.
using PreferenceField =
    std::variant<std::monostate, bool PreferenceValues::*, AtomicPreference<bool> PreferenceValues::*,
                 int32_t PreferenceValues::*, AtomicPreference<int32_t> PreferenceValues::*, float PreferenceValues::*,
                 AtomicPreference<float> PreferenceValues::*, std::string PreferenceValues::*>;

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
    ReadRule rule = ReadRule::Guarded;
    PreferenceField field{};
    // A reader row's limits say what its reader keeps (the load applies them
    // only to a row with a field of its own).
    PreferenceLimits limits{};
    // A text keeps at most this many bytes (cut before a split character); 0: all.
    uint16_t longest_text = 0;
    WriteRule write_rule = WriteRule::Always;
    // Reader rows take their keys here, a row of a group or of a record for
    // all of its keys; null for the others (and for a key read before the
    // load, or by another row's reader).
    SettingsReader reader = nullptr;
    // Writes the key when the value alone does not say how; null: from the
    // field, or not at all for a row without one.
    SettingsWriter writer = nullptr;
    // Runs once the row was read, whatever the file held: what the value in
    // force needs beyond being stored (mirrors, pictures, panels).
    void (*after_read)() = nullptr;
    // Where the Preferences window shows it; no page for a key it never shows.
    PreferencePlace place{};
    // How an apply of the window's copy names its change, for a key it shows.
    ChangeNamed change_named = ChangeNamed::ByKey;
};

// Every key of the settings file, in load order.
std::span<const PreferenceKey> PreferenceKeys();

// Runs every key's reader in load order; stops by throwing at the first
// value that cannot be read, keys before it staying applied.
void ReadPreferences(const nlohmann::json& settings);
// Writes every key; the file's keys come out sorted whatever their order here.
void WritePreferences(nlohmann::json& settings);

// The version every save writes as `saved_by_version`.
inline constexpr const char* kSavedByVersion = kBuildVersion;

// The frame rate of image sequences without one: below 1 gives 1, above 240
// gives 240, not a number gives 24.
float ClampSequenceFps(float fps);

// Switches the on-screen notices on or off: the preference and the mirror that
// other threads read, together.
void SetChatNotificationsEnabled(bool enabled);
