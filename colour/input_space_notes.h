#pragma once
// A track's OpenColorIO input colour space as people and scripts see it: the
// note under the colour panel's input space, the Input stage's label, and the
// reading of a script's colour-space value. Pure; main thread in practice.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "colour/ocio_config_listing.h"
#include "colour/track_input_space_choice.h"

// The input space in force for a track.
struct InputSpaceStatus {
    std::string name;  // as the configuration writes it; empty for none
    InputSpaceSource source = InputSpaceSource::None;
    std::string unknown_name;  // a kept or pilot name this configuration lacks
    int32_t builtin_twin = -1;
    bool shown = false;  // the built-in picture already shows the clip as `name` says

    bool operator==(const InputSpaceStatus&) const = default;
};

// Settles `status` on the configuration's colour space at `index` (one of the
// listing's): its name, where it came from, its built-in twin (-1 for none),
// and whether that twin is the built-in input space the grade asks for.
void FillResolvedInputSpace(const OcioConfigListing& listing, int32_t asked_builtin, int32_t index,
                            InputSpaceSource source, InputSpaceStatus& status);

// The note: the unknown name "is not in this OCIO config", and how a name not
// yet shown is shown meanwhile. Empty when there is nothing to say.
std::string InputSpaceNoteText(const InputSpaceStatus& status, int32_t builtin_index);

// "name (shown as <label>)" with a note, else "name → ACEScg".
std::string InputStageLabel(const std::string& name, bool has_note, const std::vector<std::string>& labels,
                            int32_t builtin_index);

// The input space's keys for a state report: "input_space_name" (null for
// none), "input_space_name_from" (the source's word, null without a name),
// "input_space_name_shown" and, only with one, "input_space_name_unknown".
void WriteInputSpaceKeys(nlohmann::json& object, const InputSpaceStatus& status);

struct ColorSpaceValue {
    int32_t kind = 0;  // 0 refused, 1 automatic, 2 a built-in input space, 3 a space of the configuration
    int32_t index = -1;
    std::string error;
};

// A script's "value" for a track's colour space; `listing` is the configuration in use, or null.
ColorSpaceValue ParseColorSpaceValue(const nlohmann::json& value, const OcioConfigListing* listing);
