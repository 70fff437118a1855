#pragma once
// The info bar: the preference's six template texts (the same tokens as the
// export burn-ins) filled for the frame on screen, in one or two rows above
// or below the picture. View › "Info Bar Under the Image" turns it on.
#include <nlohmann/json_fwd.hpp>

#include "ui/overlay_geometry.h"

struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct PlaybackClockStepState;

// Inside the viewport window, after the info line; `info_line` the box it
// took this frame (empty when none).
void DrawViewportInfoBar(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                         const PlaybackClockStepState& clock, const ScreenRect& info_line);

// The bar as drawn this frame; empty when none.
ScreenRect InfoBarRect();

// "viewport" › "info_bar" of "status": shown, the six texts, the rectangle.
nlohmann::json InfoBarJson();
