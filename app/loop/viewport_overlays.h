#pragma once
// The texts over and around the viewport's picture: the loading spinner, the
// picture's size line and the notice of an open track-B chooser; and the empty viewer's hints when nothing is
// loaded. Drawn on the viewport window's draw list. The A/B labels and the
// watermark have their own layers.
#include <string>

struct PlayerLoop;

// Inside the viewport window, right after the picture.
void DrawViewportOverlays(PlayerLoop& loop);

// The size line as last drawn ("" when none).
const std::string& ViewerInfoText();

// The track-B chooser notice as last drawn ("" when none).
const std::string& ViewerLoadingBText();
