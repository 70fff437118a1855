#pragma once
// The texts over and around the viewport's picture: the loading spinner, the
// picture's size line and the notice of an open track-B chooser; and the empty viewer's hints when nothing is
// loaded. Drawn on the viewport window's draw list. The A/B labels and the
// watermark have their own layers.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/overlay_geometry.h"

struct ClipFacts;
struct DisplayedFramesState;
struct FullScreenPanels;
struct KeyboardCommandState;
struct MainLoopState;
struct PlaybackClockStepState;
class RAMCache;
struct ViewportPictureState;

// What the overlays read of the running player this frame.
struct ViewportOverlayInputs {
    const MainLoopState& state;
    const ClipFacts& facts;
    const DisplayedFramesState& shown;
    const PlaybackClockStepState& clock;
    const ViewportPictureState& picture;
    const KeyboardCommandState& keys;
    const FullScreenPanels& panels;
    const RAMCache* cache;
    bool full_screen;
};

// Inside the viewport window, right after the picture.
void DrawViewportOverlays(const ViewportOverlayInputs& parts);

// The size line as last drawn ("" when none).
const std::string& ViewerInfoText();
// "viewport" › "info_line_state" of "status": the size line, the decode
// text, whether it warns, and the box the line took.
nlohmann::json ViewerInfoLineJson();
// The box the info line took this frame; empty when none.
ScreenRect InfoLineBox();

// The screen height under the empty viewer's wordmark and hint in the last
// frames; 0 when the viewer shows a picture or the spinner.
float EmptyViewerBottom();

// The A/B labels and, at the Essential level, the context line, the toolbar
// and the paint row under it, as drawn over the viewer in this or the last
// frames: the info line moves down to clear them.
std::vector<ScreenRect> InfoLineObstacles();

// The track-B chooser notice as last drawn ("" when none).
const std::string& ViewerLoadingBText();
