/*
 * Converts the two colour-management choices between JSON and plain records, checking text as it
 * is read. A config choice is taken or refused as a whole, while a view choice is judged field by
 * field. The checks look only at the text and open no file; the writers do not repeat them.
 */
#include "settings/ocio_preferences.h"

#include <cstddef>

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"
#include "foundation/text.h"

namespace {

constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestBuiltinName = 256;
constexpr std::string_view kBuiltinPrefix = "ocio://";

// The text of `key`; false when it is missing or not a text.
bool ReadText(const nlohmann::json& object, const char* key, std::string& text) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    text = found->get<std::string>();
    return true;
}

// A path that passed the choice's checks still reaches the colour library
// and the log: no control character, well-formed UTF-8.
std::string PathTextProblem(const std::string& path) {
    // The bytes are read as unsigned char, so UTF-8 bytes from 128 up are not mistaken for
    // negative values below 32.
    for (unsigned char c : path)
        if (c < 32 || c == 127) return "path holds a control character";
    // Text that sanitising would change was not well-formed to begin with.
    if (SanitizeUtf8(path) != path) return "path is not valid UTF-8";
    return {};
}

bool IsBuiltinNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The order decides which problem is reported when several apply: an overlong path without the
// right ending is called too long.
std::string CheckFilePath(const std::string& path) {
    if (path.empty()) return "the config path is empty";
    if (path.size() > kLongestPath) return "the config path is too long";
    if (path.find('\0') != std::string::npos) return "the config path holds a NUL character";
    if (!IsOcioConfigFileName(path)) return "not an OCIO config (a .ocio or .ocioz file)";
    return {};
}

std::string CheckBuiltinName(const std::string& name) {
    if (name.size() <= kBuiltinPrefix.size() || name.compare(0, kBuiltinPrefix.size(), kBuiltinPrefix) != 0)
        return "a built-in config name starts with ocio://";
    if (name.size() > kLongestBuiltinName) return "the built-in config name is too long";
    // Starts after the prefix, whose ":" and "/" would fail the byte test.
    for (std::size_t i = kBuiltinPrefix.size(); i < name.size(); ++i)
        if (!IsBuiltinNameByte(static_cast<unsigned char>(name[i])))
            return "the built-in config name holds a character OCIO does not use";
    return {};
}

}  // namespace

bool IsOcioConfigFileName(std::string_view path) {
    return EndsWithNoCase(path, ".ocio") || EndsWithNoCase(path, ".ocioz");
}

std::string CheckOcioConfigChoice(const OcioConfigChoice& choice) {
    if (choice.source.empty()) return "no config chosen";
    if (choice.source == "file") return CheckFilePath(choice.path);
    if (choice.source == "builtin") return CheckBuiltinName(choice.name);
    return "unknown config source";
}

// Returning the refusal and the empty choice together lets a caller refuse in one statement; a
// null error pointer drops the text.
OcioConfigChoice RefuseOcioConfigChoice(std::string* error, const std::string& refusal) {
    if (error != nullptr) *error = refusal;
    return {};
}

OcioConfigChoice OcioConfigChoiceFromJson(const nlohmann::json& value, std::string& error) {
    error.clear();
    // Null is what the writer below produces for no configuration, so that state survives a round
    // trip without an error.
    if (value.is_null()) return {};
    if (!value.is_object()) return RefuseOcioConfigChoice(&error, "ocio_config is not an object");
    const auto source = value.find("source");
    if (source == value.end() || !source->is_string())
        return RefuseOcioConfigChoice(&error, "ocio_config has no source");
    OcioConfigChoice choice;
    choice.source = source->get<std::string>();
    const bool file = choice.source == "file";
    if (!file && choice.source != "builtin") return RefuseOcioConfigChoice(&error, "ocio_config has an unknown source");
    // From here the source is either "file" or "builtin", and only the key belonging to it is
    // read; the other member stays empty even if the object holds it.
    const char* key = file ? "path" : "name";
    if (!ReadText(value, key, file ? choice.path : choice.name))
        return RefuseOcioConfigChoice(&error, std::string("ocio_config has no ") + key);
    std::string problem = CheckOcioConfigChoice(choice);
    // Built-in names need no such test, since the allowed bytes already exclude control characters
    // and anything outside ASCII.
    if (problem.empty() && file) problem = PathTextProblem(choice.path);
    if (!problem.empty()) return RefuseOcioConfigChoice(&error, "ocio_config: " + problem);
    return choice;
}

nlohmann::json OcioConfigChoiceToJson(const OcioConfigChoice& choice) {
    if (choice.Empty()) return nullptr;
    nlohmann::json object = {{"source", choice.source}};
    if (choice.source == "file") object["path"] = choice.path;
    else
        object["name"] = choice.name;
    return object;
}

// The error text is not cleared here, unlike in the config reader, so a caller has to pass it in
// empty to learn of the first refusal.
OcioViewChoice OcioViewFromJson(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = "ocio_view is not an object";
        return {};
    }
    OcioViewChoice view;
    // Pairs each key with the member it fills, so all three fields go through the same check.
    const std::pair<const char*, std::string*> members[] = {
        {"display", &view.display}, {"view", &view.view}, {"look", &view.look}};
    for (const auto& [key, text] : members) {
        const auto found = value.find(key);
        if (found == value.end()) continue;
        const std::string problem =
            found->is_string() ? CheckNameText(found->get_ref<const std::string&>()) : std::string("is not a string");
        // A bad field is left empty; the others are still read.
        if (!problem.empty()) {
            // Only the first refusal is reported: if both display and look are bad, the text names
            // display.
            if (error.empty()) error = std::string("ocio_view.") + key + " " + problem;
            continue;
        }
        *text = found->get<std::string>();
    }
    return view;
}

nlohmann::json OcioViewToJson(const OcioViewChoice& view) {
    nlohmann::json object = {{"display", view.display}, {"view", view.view}};
    // A missing look reads back as empty, so leaving it out loses nothing.
    if (!view.look.empty()) object["look"] = view.look;
    return object;
}
