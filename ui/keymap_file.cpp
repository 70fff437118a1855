#include "ui/keymap_file.h"

#include <cctype>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/profile_folder.h"
#include "ui/keymap.h"

namespace {

constexpr int kFirstBindableKey = 512;  // Tab
constexpr int kLastBindableKey = 631;   // the extra ISO key beside left Shift

// Empty when the profile folder cannot be found or made.
std::string ProfileKeymapPath() {
    std::string folder, error;
    return FindProfileFolder(folder, error) ? folder + "/keymap.json" : std::string();
}

// The command id a member names: its leading decimal digits, or none.
std::optional<int> CommandIdOfMember(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) == 0) return std::nullopt;
    long id = 0;
    for (const char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
        id = id * 10 + (c - '0');
        if (id > kLastKeymapCommandId) return std::nullopt;
    }
    return static_cast<int>(id);
}

// A wrong type raises the JSON library's type error, which stops the reading.
bool ReadFlag(const nlohmann::json& entry, const char* name) {
    const auto found = entry.find(name);
    return found != entry.end() && found->get<bool>();
}

KeyBinding ReadChord(const nlohmann::json& entry, const char* key, const char* ctrl, const char* shift,
                     const char* alt) {
    KeyBinding chord;
    const auto found = entry.find(key);
    chord.key = found == entry.end() ? 0 : found->get<int>();
    if (!IsBindableKey(chord.key)) chord.key = 0;
    chord.ctrl = ReadFlag(entry, ctrl);
    chord.shift = ReadFlag(entry, shift);
    chord.alt = ReadFlag(entry, alt);
    return chord;
}

void ReadEntries(const nlohmann::json& root) {
    for (const auto& [name, entry] : root.items()) {
        const std::optional<int> id = CommandIdOfMember(name);
        if (!id) continue;
        if (!entry.is_object()) return;  // the reading stops here
        const KeyBinding primary = ReadChord(entry, "key", "ctrl", "shift", "alt");
        KeyBinding secondary = BindingOf(SecondaryKeymap(), *id);
        if (entry.contains("key2")) secondary = ReadChord(entry, "key2", "ctrl2", "shift2", "alt2");
        PrimaryKeymap()[*id] = primary;
        SecondaryKeymap()[*id] = secondary;
    }
}

}  // namespace

bool IsBindableKey(int key) { return key >= kFirstBindableKey && key <= kLastBindableKey; }

void LoadKeymap(const std::string& path, bool reset_first) {
    if (reset_first) {
        PrimaryKeymap() = DefaultPrimaryBindings();
        SecondaryKeymap() = DefaultSecondaryBindings();
    }
    const std::string file = path.empty() ? ProfileKeymapPath() : path;
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return;
    const auto version = root.find("version");
    if (version != root.end() && !version->is_number()) return;
    try {
        ReadEntries(root);
    } catch (const nlohmann::json::exception&) {
        // A member of the wrong type: what was read before it stays.
    }
}
