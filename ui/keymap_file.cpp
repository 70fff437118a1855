/*
 * Turns a JSON keymap into a KeymapFileRead without touching the maps in force, so the caller
 * decides what a partly read file is worth: start-up keeps the chords read so far, an import
 * refuses them. Both then run ApplyKeymapFixups on the read's own maps before moving them into
 * PrimaryKeymap and SecondaryKeymap, the shared state that SaveKeymap writes out. The set of ids
 * the file listed travels with the maps, because the fix-ups must tell the user's own chords from
 * the starting ones that merely lie underneath.
 */
#include "ui/keymap_file.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "platform/files.h"
#include "ui/command_table.h"
#include "ui/keyboard_layout.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr int kKeypad1 = 613;
constexpr int kF11 = 582;
constexpr int kEscapeKey = 526;
constexpr const char* kMappingHint = " (Edit > Keyboard Mapping)";

// The command id a member names: its leading decimal digits, or none.
std::optional<int> CommandIdOfMember(const std::string& name) {
    // "version" starts with a letter and so names no command, which is how ReadEntries passes over
    // it.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) == 0) return std::nullopt;
    long id = 0;
    for (const char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
        id = id * 10 + (c - '0');
        // Tested after each digit, so a long run of digits ends here before it can overflow.
        // "1104" reaches 110, then 1104, and is refused; "12abc" gives 12.
        if (id > kLastKeymapCommandId) return std::nullopt;
    }
    return static_cast<int>(id);
}

// A wrong type raises the JSON library's type error, which stops the reading.
bool ReadFlag(const json& entry, const char* name) {
    // An absent flag reads as false, so a file may leave out the modifiers a chord does not use.
    const auto found = entry.find(name);
    return found != entry.end() && found->get<bool>();
}

KeyBinding ReadChord(const json& entry, const char* key, const char* ctrl, const char* shift, const char* alt) {
    KeyBinding chord;
    const auto found = entry.find(key);
    chord.key = found == entry.end() ? 0 : found->get<int>();
    // A code outside the bindable ranges leaves the chord unbound instead of ending the read,
    // unlike a value of the wrong type.
    if (!IsBindableKey(chord.key)) chord.key = 0;
    chord.ctrl = ReadFlag(entry, ctrl);
    chord.shift = ReadFlag(entry, shift);
    chord.alt = ReadFlag(entry, alt);
    return chord;
}

// Files of version 1 stored the first version's defaults; those read as today's.
void TakeFirstVersionChord(int32_t id, KeyBinding& primary, KeyBinding& secondary) {
    // A command without a first-version default keeps the chords just read from the file.
    const auto first = FirstVersionBindings().find(id);
    if (first == FirstVersionBindings().end()) return;
    // An untouched old default moves to both of today's chords. Any other primary is the user's
    // choice: it stays, and the second slot is emptied so that no built-in second chord appears
    // beside it.
    if (primary == first->second) {
        primary = BindingOf(DefaultPrimaryBindings(), id);
        secondary = BindingOf(DefaultSecondaryBindings(), id);
    } else {
        secondary = KeyBinding{};
    }
}

// The JSON library's default object type iterates its members sorted by name as text, so "10"
// comes before "2". When a bad member stops the read, the chords kept are those earlier in that
// order, not earlier in the file.
void ReadEntries(const json& root, KeymapFileRead& read) {
    for (const auto& [name, entry] : root.items()) {
        const std::optional<int> id = CommandIdOfMember(name);
        if (!id) continue;
        // Caught in ReadKeymapFile together with the library's own type errors; it marks the read
        // as stopped.
        if (!entry.is_object()) throw std::invalid_argument("member \"" + name + "\" is not an object");
        KeyBinding primary = ReadChord(entry, "key", "ctrl", "shift", "alt");
        // Without "key2" the command keeps the second chord of the starting maps; only a file that
        // has the member can change or empty it.
        KeyBinding secondary = BindingOf(read.secondary, *id);
        if (entry.contains("key2")) secondary = ReadChord(entry, "key2", "ctrl2", "shift2", "alt2");
        if (read.version < 2) TakeFirstVersionChord(*id, primary, secondary);
        // Stored only once the whole entry has been read, so an entry that throws leaves its
        // command's starting chords alone and its id unlisted.
        read.primary[*id] = primary;
        read.secondary[*id] = secondary;
        read.listed.insert(*id);
    }
}

// No value means the file could not be opened, which ReadKeymapFile reports as Missing. A file
// that opens but holds nothing gives an empty text, which then fails to parse and counts as
// Broken.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when another command than `id` has `chord` in either map.
bool Taken(const Keymap& primary, const Keymap& secondary, int32_t id, const KeyBinding& chord) {
    // Entries with key 0 are passed over, since two unbound commands do not compete for anything.
    for (const Keymap* keymap : {&primary, &secondary})
        for (const auto& [other, bound] : *keymap)
            if (other != id && bound.key != 0 && bound == chord) return true;
    return false;
}

// Gives the keypad digits to commands 91 to 93 as second chords: 91 gets 613, 92 gets 614, 93 gets
// 615. Only listed commands with an empty second slot qualify, and a keypad key that another
// command holds is left with it.
void AddReviewKeypadSecondaries(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed) {
    for (int32_t id = 91; id <= 93; ++id) {
        const KeyBinding keypad{kKeypad1 + (id - 91), false, false, false};
        if (listed.contains(id) && BindingOf(secondary, id).key == 0 && !Taken(primary, secondary, id, keypad))
            secondary[id] = keypad;
    }
}

// Commands 77 and 78 give up the bare digits 1 and 2, but only when one of the commands 91 to 93
// has the same digit in either slot. A user who kept the digit for zoom and nothing else keeps it
// still.
void MoveZoomOffReviewDigits(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed,
                             KeymapMigrationReport& report) {
    for (int32_t id = 77; id <= 78; ++id) {
        const KeyBinding digit{kKey0 + 1 + (id - 77), false, false, false};
        if (!listed.contains(id) || BindingOf(primary, id) != digit) continue;
        bool review_uses = false;
        for (int32_t review = 91; review <= 93; ++review)
            review_uses = review_uses || BindingOf(primary, review) == digit || BindingOf(secondary, review) == digit;
        if (!review_uses) continue;
        const KeyBinding fresh = BindingOf(DefaultPrimaryBindings(), id);
        // The new default may itself be held by another command; this one is then left unbound.
        // Its id is reported either way, and KeymapMigrationLines looks at the resulting key to
        // choose the wording.
        primary[id] = Taken(primary, secondary, id, fresh) ? KeyBinding{} : fresh;
        report.moved.push_back(id);
    }
}

void MigrateFullscreenToF11(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed,
                            KeymapMigrationReport& report) {
    constexpr int32_t kFullscreen = 5;
    const KeyBinding escape{kEscapeKey, false, false, false};
    const KeyBinding f11{kF11, false, false, false};
    if (!listed.contains(kFullscreen)) return;
    const KeyBinding first = BindingOf(primary, kFullscreen);
    const KeyBinding second = BindingOf(secondary, kFullscreen);
    // Two layouts are recognised: Escape alone, or F11 with Escape second. Any other pair is the
    // user's own and stays as it is.
    if (!((first == escape && second.key == 0) || (first == f11 && second == escape))) return;
    // When another command holds F11, that command keeps it and full screen is left with Escape
    // alone; nothing is reported.
    if (Taken(primary, secondary, kFullscreen, f11)) {
        primary[kFullscreen] = escape;
        secondary[kFullscreen] = KeyBinding{};
        return;
    }
    primary[kFullscreen] = f11;
    secondary[kFullscreen] = escape;
    report.full_screen_moved = true;
}

// Both chords are written even when empty. A written "key2" of 0 is what keeps a cleared second
// chord cleared, as a missing member would bring back the starting map's chord at the next read.
json ChordMembers(const KeyBinding& primary, const KeyBinding& secondary) {
    return {{"key", primary.key},    {"ctrl", primary.ctrl},    {"shift", primary.shift},    {"alt", primary.alt},
            {"key2", secondary.key}, {"ctrl2", secondary.ctrl}, {"shift2", secondary.shift}, {"alt2", secondary.alt}};
}

std::string KeymapText(const Keymap& primary, const Keymap& secondary) {
    // Stamped with the current version, so the version-dependent fix-ups do not run again on a
    // file written here.
    json root = {{"version", kKeymapFileVersion}};
    for (const auto& [id, chord] : primary) root[std::to_string(id)] = ChordMembers(chord, BindingOf(secondary, id));
    return JsonText(root, 4);
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Keeps the user's file beside the one the player will write: moved when it
// is of no use, copied when part of it is in force.
void KeepAsBad(const std::string& path, bool move) {
    // The error_code overloads report a failure instead of throwing, so a file that cannot be set
    // aside does not stop the start-up.
    std::error_code error;
    const std::string bad = path + ".bad";
    if (move) {
        std::filesystem::rename(path, bad, error);
    } else {
        // Without overwrite_existing the copy would fail as soon as an earlier ".bad" file exists.
        std::filesystem::copy_file(path, bad, std::filesystem::copy_options::overwrite_existing, error);
    }
}

// Applies a read at start-up.
void TakeStartUpRead(const std::string& file, KeymapFileRead& read, bool from_profile) {
    if (read.outcome == KeymapFileRead::Outcome::Missing) return;
    if (read.outcome == KeymapFileRead::Outcome::Broken) {
        WriteWarningLog("[Keymap] " + FileNameOf(file) + " is not valid JSON (" + read.error +
                        "): built-in shortcuts in force, the file is kept as " + FileNameOf(file) + ".bad");
        KeepAsBad(file, true);
        return;
    }
    // Run for files of the current version too, because the clearing of conflicting defaults does
    // not depend on the version.
    const KeymapMigrationReport report = ApplyKeymapFixups(read.primary, read.secondary, read.listed, read.version);
    PrimaryKeymap() = std::move(read.primary);
    SecondaryKeymap() = std::move(read.secondary);
    // Reads the map now in force, since read.primary has just been moved from.
    for (const std::string& line : KeymapMigrationLines(report, PrimaryKeymap())) WriteInfoLog(line);
    // Returns before the rewrite below, so a partly read keymap does not replace the user's file.
    if (read.stopped) {
        WriteWarningLog("[Keymap] " + FileNameOf(file) + " stops at a member of the wrong type (" + read.error +
                        "): the chords before it are in force, the file is kept as " + FileNameOf(file) + ".bad");
        KeepAsBad(file, false);
        return;
    }
    // SaveKeymap("") writes the profile's file, so a keymap loaded from elsewhere must not get
    // here, or it would replace the profile's own.
    if (read.version < kKeymapFileVersion && from_profile) SaveKeymap("");
}

}  // namespace

// Only commands outside `listed` are changed and only chords of listed ones are compared against,
// so the order of the ids does not affect what is cleared. The slots are judged one by one: a
// command may lose one chord and keep the other, and its id is reported once.
std::vector<int32_t> ClearConflictingBindings(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed) {
    const auto taken_by_listed = [&](int32_t id, const KeyBinding& chord) {
        for (const int32_t other : listed)
            if (other != id && (BindingOf(primary, other) == chord || BindingOf(secondary, other) == chord))
                return true;
        return false;
    };
    std::vector<int32_t> cleared;
    for (int32_t id = 0; id <= kLastKeymapCommandId; ++id) {
        if (listed.contains(id)) continue;
        bool unbound = false;
        for (Keymap* keymap : {&primary, &secondary}) {
            const KeyBinding chord = BindingOf(*keymap, id);
            // The key test comes first because an unbound slot would otherwise match a listed
            // command's unbound slot and be reported as cleared.
            if (chord.key == 0 || !taken_by_listed(id, chord)) continue;
            (*keymap)[id] = KeyBinding{};
            unbound = true;
        }
        if (unbound) cleared.push_back(id);
    }
    return cleared;
}

// Key 0 passes because it means unbound, so code looking for a real key has to exclude it itself.
// The gap from 527 to 534 is what keeps the modifier keys out.
bool IsBindableKey(int key) { return key == 0 || (key >= 512 && key <= 526) || (key >= 535 && key <= 631); }

KeymapFileRead ReadKeymapFile(const std::string& path, const Keymap& primary, const Keymap& secondary) {
    KeymapFileRead read;
    read.primary = primary;
    read.secondary = secondary;
    const std::optional<std::string> text = ReadText(path);
    if (!text) return read;
    // Set before the checks so that each early return below reports Broken; only a file that
    // passes them all becomes Read.
    read.outcome = KeymapFileRead::Outcome::Broken;
    json root;
    try {
        root = json::parse(*text);
    } catch (const json::exception& error) {
        read.error = error.what();
        return read;
    }
    if (!root.is_object()) {
        read.error = "the top level is not an object";
        return read;
    }
    const auto version = root.find("version");
    if (version != root.end() && !version->is_number()) {
        read.error = "\"version\" is not a number";
        return read;
    }
    // A later stop leaves the outcome at Read and sets `stopped`, so a caller that needs a whole
    // file must test both.
    read.outcome = KeymapFileRead::Outcome::Read;
    // A file without a version is taken as version 1, which sends its chords through
    // TakeFirstVersionChord.
    read.version = version == root.end() ? 1 : version->get<int>();
    try {
        ReadEntries(root, read);
    } catch (const std::exception& error) {
        read.stopped = true;
        read.error = error.what();
    }
    return read;
}

// Each step runs for files up to the version that still needs it: a version 3 file skips the
// keypad chords but gets the zoom and full-screen changes.
KeymapMigrationReport ApplyKeymapFixups(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed,
                                        int version) {
    KeymapMigrationReport report;
    if (version <= 2) AddReviewKeypadSecondaries(primary, secondary, listed);
    if (version <= 3) MoveZoomOffReviewDigits(primary, secondary, listed, report);
    if (version <= 4) MigrateFullscreenToF11(primary, secondary, listed, report);
    // Has to come last. If command 77 is listed on bare 1 while an unlisted review command has 1
    // from the starting map, the zoom step moves 77 away and the review command keeps its key;
    // clearing first would take the key from the review command instead.
    const std::vector<int32_t> cleared = ClearConflictingBindings(primary, secondary, listed);
    report.unbound.insert(report.unbound.end(), cleared.begin(), cleared.end());
    return report;
}

// Needs the map as it is after the fix-ups, because a moved command with key 0 there is described
// as left unbound.
std::vector<std::string> KeymapMigrationLines(const KeymapMigrationReport& report, const Keymap& primary) {
    std::vector<std::string> lines;
    for (const int32_t id : report.moved) {
        if (BindingOf(primary, id).key != 0) {
            lines.push_back("[Keymap] " + CommandName(id) +
                            ": moved off bare 1 / 2 (now the review keys') to its new default" + kMappingHint);
        } else {
            lines.push_back("[Keymap] " + CommandName(id) +
                            ": left unbound, its new chord is one of your own bindings" + kMappingHint);
        }
    }
    if (report.full_screen_moved) lines.push_back("[Keymap] Toggle Fullscreen: F11 toggles it, Escape still leaves it");
    for (const int32_t id : report.unbound)
        lines.push_back("[Keymap] " + CommandName(id) +
                        ": its default chord is one of your own bindings, left unbound (Edit > Keyboard Mapping)");
    return lines;
}

std::string ProfileKeymapPath() {
    std::string folder, error;
    return FindProfileFolder(folder, error) ? folder + "/keymap.json" : std::string();
}

void LoadKeymap(const std::string& path, bool reset_first) {
    if (reset_first) {
        PrimaryKeymap() = DefaultPrimaryBindings();
        SecondaryKeymap() = DefaultSecondaryBindings();
    }
    const std::string file = path.empty() ? ProfileKeymapPath() : path;
    if (file.empty()) return;
    // Without `reset_first` the file is laid over the chords now in force, so commands it does not
    // list keep those.
    KeymapFileRead read = ReadKeymapFile(file, PrimaryKeymap(), SecondaryKeymap());
    TakeStartUpRead(file, read, path.empty() || file == ProfileKeymapPath());
}

bool SaveKeymap(const std::string& path) {
    const std::string file = path.empty() ? ProfileKeymapPath() : path;
    if (file.empty()) return false;
    return ReplaceFileDurably(file, KeymapText(PrimaryKeymap(), SecondaryKeymap())).Succeeded();
}

bool ImportKeymap(const std::string& path, std::string& why) {
    // Starts from the built-in chords, not those in force, so a command the imported file leaves
    // out gets its default.
    KeymapFileRead read = ReadKeymapFile(path, DefaultPrimaryBindings(), DefaultSecondaryBindings());
    if (read.outcome == KeymapFileRead::Outcome::Missing) {
        why = "the file cannot be read";
        return false;
    }
    if (read.outcome == KeymapFileRead::Outcome::Broken || read.stopped) {
        why = "the file is not a whole keymap (" + read.error + ")";
        return false;
    }
    const KeymapMigrationReport report = ApplyKeymapFixups(read.primary, read.secondary, read.listed, read.version);
    for (const std::string& line : KeymapMigrationLines(report, read.primary)) WriteInfoLog(line);
    // Copies to go back to if the save fails; SaveKeymap writes the maps in force, so the new ones
    // must be installed before it can be tried.
    const Keymap primary = PrimaryKeymap();
    const Keymap secondary = SecondaryKeymap();
    PrimaryKeymap() = std::move(read.primary);
    SecondaryKeymap() = std::move(read.secondary);
    if (SaveKeymap("")) return true;
    // Kept in force only when it is also the user's file from now on.
    PrimaryKeymap() = primary;
    SecondaryKeymap() = secondary;
    why = "the keymap could not be saved in the profile";
    return false;
}

// Unlike ImportKeymap, a failed save does not bring the earlier chords back: the built-in ones
// stay in force and only the result tells.
bool ResetKeymapToDefaults() {
    PrimaryKeymap() = DefaultPrimaryBindings();
    SecondaryKeymap() = DefaultSecondaryBindings();
    return SaveKeymap("");
}
