#pragma once
// The colour names an exported picture is tagged with, worked out from the
// colour settings the export runs under. Pure; any thread.
#include <cstdint>
#include <string>

struct KvorWriteSettings;

// The colour an export writes its pictures in: display-referred (through a
// display and view) or scene-referred (a built-in output space or an OCIO
// colour space). Texts come from the viewer or a saved job, so each is
// checked before it is written.
struct OutputColourSettings {
    bool display_referred = false;
    int32_t builtin_output_index = -1;  // into BuiltinInputSpaceNames
    std::string ocio_colour_space;
    int32_t display_index = -1;      // into DisplaySpaceNames
    bool use_display_names = false;  // the OCIO display and view below name the output
    std::string display;
    std::string view;
    std::string display_colour_space;  // the colour space the display's view ends in
    std::string config_label;

    bool operator==(const OutputColourSettings&) const = default;
};

struct KvorOutputColour {
    std::string colour_space;
    std::string display;
    std::string view;
    std::string config;
    bool has_input_space = false;
    std::string input_space;

    bool operator==(const KvorOutputColour&) const = default;
};

// The names the settings stand for; a text that is not an acceptable name
// counts as empty. Settings that name nothing give an empty record.
KvorOutputColour ColourRecordOf(const OutputColourSettings& settings);

// The built-in input label an OCIO colour space name stands for, matched
// against the built-in spaces' OCIO names and labels; "sRGB" (the second
// label) when none matches.
std::string BuiltinInputSpaceForOcioName(const std::string& colour_space);

void CopyColourIntoSettings(const KvorOutputColour& colour, KvorWriteSettings& settings);
