#include "colour/ocio_config_choice.h"

#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

constexpr std::string_view kBuiltinPrefix = "ocio://";
constexpr std::size_t kLongestConfigPath = 4096;
constexpr std::size_t kLongestBuiltinName = 256;

bool IsBuiltinNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

std::string CheckFilePath(const std::string& path) {
    if (path.empty()) return "the config path is empty";
    if (path.size() > kLongestConfigPath) return "the config path is too long";
    if (path.find('\0') != std::string::npos) return "the config path holds a NUL character";
    if (!IsOcioConfigFileName(path)) return "not an OCIO config (a .ocio or .ocioz file)";
    return {};
}

std::string CheckBuiltinName(const std::string& name) {
    if (name.size() <= kBuiltinPrefix.size() || name.compare(0, kBuiltinPrefix.size(), kBuiltinPrefix) != 0)
        return "a built-in config name starts with ocio://";
    if (name.size() > kLongestBuiltinName) return "the built-in config name is too long";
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

std::string OcioConfigLabel(const OcioConfigChoice& choice) {
    if (choice.source.empty()) return "built-in colors";
    if (choice.source == "file") return FileNameOf(choice.path);
    if (choice.source != "builtin") return {};
    if (choice.name == kAces2BuiltinConfigName) return kAces2BuiltinConfigLabel;
    if (choice.name.compare(0, kBuiltinPrefix.size(), kBuiltinPrefix) == 0)
        return choice.name.substr(kBuiltinPrefix.size()) + " (OCIO built-in)";
    return choice.name;
}

OcioConfigChoice OcioFileChoice(const std::string& path) { return OcioConfigChoice{"file", "", path}; }
OcioConfigChoice OcioBuiltinChoice(const std::string& name) { return OcioConfigChoice{"builtin", name, ""}; }

std::string OcioConfigLabel(const OcioConfigChoice& choice, const std::string& path_text) {
    if (choice.source == "builtin") return IsValidNameText(choice.name) ? choice.name : std::string();
    if (choice.source != "file") return {};
    if (IsValidNameText(path_text)) return path_text;
    std::string file_name = FileNameOf(choice.path);
    return IsValidNameText(file_name) ? file_name : std::string();
}
