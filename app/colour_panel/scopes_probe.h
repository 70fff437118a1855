#pragma once
// The probe over a scope plot: pointing shows a crosshair and a reading, a
// click freezes it with a marker until the next click, Escape over the host
// or a change of scope, a right-click offers "Copy Value". It runs in two
// hosts, the Scopes window and the colour panel's block, each with its own
// state. The viewer's pixel under the pointer is marked in the plot too.
// Main thread only, while the interface is drawn.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <string>

#include "colour/scopes/scope_geometry.h"

struct ImDrawList;

enum ProbeHostIndex : int32_t { kProbeHostWindow = 0, kProbeHostPanel = 1 };

struct ScopeReadoutView {
    bool hovered = false, crosshair = false, marker_shown = false;
    bool froze = false, unfroze = false, unfroze_by_escape = false;
    ProbeReading reading;
    std::string label_text;
    ScopeRect label_rect;
    bool label_present = false;
    bool menu_open = false, copy_requested = false;
    std::string copy_text;
};

struct ProbeHost {
    bool frozen = false;
    ProbeReading frozen_reading;
    std::string menu_text;
    ScopeReadoutView view;
    int32_t last_run = -1000;
    int32_t last_kind = -1;
    bool window_hovered = false;
    int32_t escape_frame = -1000;
    uint64_t runs = 0, measures = 0;
};

// What the viewer feeds the scopes: the visible columns (read by the probe's
// mapping) and the picture pixel under the pointer as the viewer shows it.
struct ViewerProbeState {
    std::atomic<float> first_column{0.0f}, last_column{0.0f};
    std::atomic<int32_t> picture_width{0};
    bool valid = false;
    int32_t frame = -1000;
    int32_t column = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    uint64_t reads = 0;
};
ViewerProbeState& ViewerProbe();

ProbeHost& ProbeHostAt(int32_t index);

// Called right after the host drew its plot.
void UpdateProbeHost(int32_t host, ImDrawList* list, const ScopeRect& plot, int32_t kind, const ScopeResults* results,
                     float scale);

// The label's box beside an anchor: above-right, above-left, below-right,
// below-left, the first wholly inside `room`; else centred on the anchor.
ScopeRect PlaceProbeLabel(ScopePoint anchor, float width, float height, float offset, const ScopeRect& room);

// The freezing rules of one frame: returns the host's new frozen state.
struct ProbeFreezeStep {
    bool clicked = false, escape = false, kind_changed = false;
    ProbeReading live;
};
void ApplyProbeFreeze(ProbeHost& host, const ProbeFreezeStep& step, ScopeReadoutView& view);

nlohmann::json ProbeReadingJson(bool frozen, const ProbeReading& reading);
void ProbeStateJson(nlohmann::json& object, bool long_form);
// True when this Escape is the probe's: a host is frozen with its window
// hovered or focused at its last run (the main loop then leaves full screen
// and presentation mode alone).
bool ProbeConsumesEscape(bool escape_pressed);

// The pipette's text of a sampled value; empty when the read failed.
std::string PipetteText(float red, float green, float blue, float picture_scale, bool read_ok);
