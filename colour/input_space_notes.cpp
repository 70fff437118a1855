/*
 * Turns a track's input space into panel texts and report keys, and reads a script's colour-space
 * value back into an index. FillResolvedInputSpace settles the status that InputSpaceNoteText and
 * WriteInputSpaceKeys then read; it leaves `unknown_name` alone, so one status can carry both a
 * name in force and a name that was not found. ParseColorSpaceValue works in the other direction
 * and stops at the first list that knows the text. Nothing is kept between calls.
 */
#include "colour/input_space_notes.h"

#include <nlohmann/json.hpp>

#include "colour/builtin_colour_spaces.h"
#include "foundation/name_checks.h"

namespace {

// Compared whole and with case, so "sRGB" gives 1 here while "srgb" falls through to the
// configuration's names.
const struct {
    const char* name;
    int32_t index;
} kShortNames[] = {{"Linear", 0},   {"ACEScg", 0}, {"sRGB", 1},       {"ACES2065-1", 2}, {"AP0", 2},  {"AdobeRGB", 3},
                   {"ProPhoto", 4}, {"Rec709", 5}, {"LinearsRGB", 5}, {"LogC3", 6},      {"LogC4", 7}};

ColorSpaceValue Refused(std::string error) { return {0, -1, std::move(error)}; }

const char* SourceWord(InputSpaceSource source) {
    switch (source) {
        case InputSpaceSource::Chosen: return "chosen";
        case InputSpaceSource::File: return "file";
        case InputSpaceSource::Session: return "session";
        case InputSpaceSource::FileRule: return "file_rule";
        case InputSpaceSource::Metadata: return "metadata";
        case InputSpaceSource::Builtin: return "builtin";
        case InputSpaceSource::None: break;
    }
    return nullptr;
}

}  // namespace

void FillResolvedInputSpace(const OcioConfigListing& listing, int32_t asked_builtin, int32_t index,
                            InputSpaceSource source, InputSpaceStatus& status) {
    // `index` is not checked here: it must be a valid position in the listing.
    status.name = listing.colour_spaces[static_cast<std::size_t>(index)];
    status.source = source;
    status.builtin_twin = ResolveColorSpaceAt(listing, static_cast<std::size_t>(index));
    // Without the -1 test, a space with no twin would count as shown whenever `asked_builtin` is
    // -1 too.
    status.shown = status.builtin_twin != -1 && status.builtin_twin == asked_builtin;
}

std::string InputSpaceNoteText(const InputSpaceStatus& status, int32_t builtin_index) {
    std::string note;
    if (!status.unknown_name.empty())
        note = "\"" + FirstLineClipped(status.unknown_name) + "\" is not in this OCIO config";
    if (!status.name.empty() && !status.shown) {
        const std::vector<std::string>& labels = BuiltinInputSpaceNames();
        const bool known = builtin_index >= 0 && static_cast<std::size_t>(builtin_index) < labels.size();
        if (!note.empty()) note += "; ";
        note += "shown as " + (known ? labels[static_cast<std::size_t>(builtin_index)] : std::string("?"));
        // With no twin, no built-in space can stand in, so the note points to the OCIO display;
        // with a twin other than the one asked for, picking the space is enough.
        note += status.builtin_twin == -1 ? " until the OCIO display" : "; pick it to show it";
    }
    return note;
}

std::string InputStageLabel(const std::string& name, bool has_note, const std::vector<std::string>& labels,
                            int32_t builtin_index) {
    if (!has_note) return name + " \u2192 ACEScg";
    const bool known = builtin_index >= 0 && static_cast<std::size_t>(builtin_index) < labels.size();
    return name + " (shown as " + (known ? labels[static_cast<std::size_t>(builtin_index)] : std::string("-")) + ")";
}

void WriteInputSpaceKeys(nlohmann::json& object, const InputSpaceStatus& status) {
    const bool named = !status.name.empty();
    // Stays null for a source of None, so a named space can still report a null origin.
    const char* word = named ? SourceWord(status.source) : nullptr;
    object["input_space_name"] = named ? nlohmann::json(status.name) : nlohmann::json();
    object["input_space_name_from"] = word != nullptr ? nlohmann::json(word) : nlohmann::json();
    object["input_space_name_shown"] = named && status.shown;
    if (!status.unknown_name.empty()) object["input_space_name_unknown"] = status.unknown_name;
}

ColorSpaceValue ParseColorSpaceValue(const nlohmann::json& value, const OcioConfigListing* listing) {
    if (!value.is_string()) return Refused("value must be a color space name (a string)");
    const std::string text = value.get<std::string>();
    const std::string problem = CheckNameText(text);
    if (!problem.empty()) return Refused("value " + problem);
    if (text == "Auto") return {1, -1, ""};
    // Tried before the listing: "AP0" yields kind 2, index 2 even when the configuration has a
    // space of that name.
    for (const auto& short_name : kShortNames)
        if (text == short_name.name) return {2, short_name.index, ""};
    if (listing == nullptr) return Refused("unknown color space");
    const int32_t space = FindConfigColorSpace(*listing, text);
    if (space >= 0) return {3, space, ""};
    // Tried last, so a configuration space wins over a built-in label with the same text.
    const int32_t builtin = BuiltinSpaceIndexOf(text, BuiltinInputSpaceNames());
    if (builtin >= 0) return {2, builtin, ""};
    return Refused("unknown color space: neither a built-in input space nor a color space of the OCIO config in use");
}
