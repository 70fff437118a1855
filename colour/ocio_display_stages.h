#pragma once
// One OpenColorIO view request turned into what the viewer and the CPU need:
// for each track on screen an input stage (the clip's colour space to linear
// ACEScg, where the player grades) and an output stage (linear ACEScg to the
// display, view and look), as GLSL text with the LUTs it samples, and CPU
// twins of the same processors for screenshots and thumbnails. Built off the
// main thread; the result holds no library object the main thread must call
// except the twins.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "colour/ocio_config_open.h"

// A clip's context variables, (name, value) sorted by name.
using OcioContextVars = std::vector<std::pair<std::string, std::string>>;

struct OcioTrackInput {
    std::string space;  // empty: the track keeps the viewer's built-in input conversion
    OcioContextVars vars;
};

struct OcioViewSpec {
    uint64_t config_generation = 0;
    std::string join_space;
    bool join_aces2065 = false;
    std::string display;
    std::string view;
    std::string look;
    std::string cube_path;  // the view LUT applied after the display, or empty
    OcioTrackInput a;
    OcioTrackInput b;
    bool b_compared = false;

    // Identifies the request in every cache; the join space follows from the generation.
    std::string Key() const;
};

struct OcioStageText {
    std::string text;
    std::string function;
};

// One LUT a stage samples. `dimensions` follows the sampler the stage text
// declares: 1 (sampler1D, OpenColorIO 2.1's form of short 1D LUTs), 2 or 3.
struct OcioLutData {
    std::string sampler;
    int dimensions = 2;
    uint32_t width = 0;
    uint32_t height = 0;  // 1 for a 1D LUT; the edge for a 3D LUT
    bool single_channel = false;
    bool linear = true;
    std::vector<float> values;
};

// The CPU side of a view's conversions for one track. Immutable; any thread.
class ColorTwin {
public:
    virtual ~ColorTwin() = default;
    virtual bool HasInput() const = 0;
    // In place on packed RGBA float pixels: to linear ACEScg, then to the display.
    virtual void ApplyInput(float* rgba, std::size_t pixels) const = 0;
    virtual void ApplyOutput(float* rgba, std::size_t pixels) const = 0;
};
using ColorTwinPtr = std::shared_ptr<const ColorTwin>;

enum OcioStageIndex { kOcioInA = 0, kOcioOutA = 1, kOcioInB = 2, kOcioOutB = 3 };

struct OcioViewState {
    std::string key;
    uint64_t config_generation = 0;
    bool ok = false;
    std::string error;      // for the user: short, no folders
    std::string raw_error;  // the library's text for the log
    OcioStageText stages[4];
    std::vector<OcioLutData> luts;
    std::string program_id;  // the processors' identity: equal ids share one program
    ColorTwinPtr twin_a;
    ColorTwinPtr twin_b;
    double build_ms = 0.0;
};

// A refusal text, or empty when the request can be built.
std::string CheckOcioDisplayRequest(const OcioHandlePtr& handle, const OcioViewSpec& spec);

OcioViewState BuildOcioDisplayStages(const OcioHandlePtr& handle, const OcioViewSpec& spec);

// The twin of one track input under the asked view; empty with `error` set.
ColorTwinPtr MakeOcioTwinForInput(const OcioHandlePtr& handle, const OcioViewSpec& spec, const OcioTrackInput& input,
                                  std::string& error);
