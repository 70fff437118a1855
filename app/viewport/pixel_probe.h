#pragma once
// The pixel probe: when the pointer rests on the paused picture for a second,
// a readout beside it gives the values of the pixel under it. On a reduced
// picture the probe asks the original-frame worker for the full-size frame
// and reads that once it has arrived. Main thread; the scale badge and
// "status" read its state.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;

// Inside the viewport window, after the pointer input on the picture;
// `divider_has_pointer`: the A/B divider is hovered or dragged.
void RunPixelProbe(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                   bool picture_hovered, bool divider_has_pointer);

// The original-frame state when its request is the frame on screen, else
// idle (kOriginalIdle, kOriginalReading, kOriginalShown).
int32_t PixelProbeOriginalState();
// The probe rests on a reduced frame whose original was not read because it
// would pass the RAM limit: it reads the reduced picture.
bool PixelProbeOriginalRefused();

// The probe's last successful read: the scale of the picture it read and its colour.
struct PixelProbeReading {
    bool read = false;
    float scale = 1.0f;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
};
PixelProbeReading LastPixelProbeReading();

// "viewport" › "pixel_probe" of "status".
nlohmann::json PixelProbeJson();
