/*
 * Builds the texts for a configuration choice from its `source` word: "file", "builtin" or empty.
 * The one-argument label is for messages, the two-argument one for records, which returns only
 * names that pass IsValidNameText.
 */
#include "colour/ocio_config_choice.h"

#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

constexpr std::string_view kBuiltinPrefix = "ocio://";

}  // namespace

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

std::string OcioConfigLabel(const OcioConfigChoice& choice, const std::string& path_text) {
    if (choice.source == "builtin") return IsValidNameText(choice.name) ? choice.name : std::string();
    if (choice.source != "file") return {};
    if (IsValidNameText(path_text)) return path_text;
    std::string file_name = FileNameOf(choice.path);
    return IsValidNameText(file_name) ? file_name : std::string();
}
