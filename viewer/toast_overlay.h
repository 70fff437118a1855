#pragma once
// The short notices raised on the toast queue, each fading out in its last
// second, drawn on an opaque card in a layer of their own over the picture:
// at the viewer's bottom right, where no control stands, above what the
// caller names to keep clear of; they move nothing. Main thread, once per
// interface frame.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "playback/panels/session_ui_rect.h"
#include "ui/overlay_geometry.h"

// A toast's opacity at `age` seconds of its `lifetime`: full, then fading
// to nothing over its last second.
float ToastOpacity(double age, float lifetime);
// Seconds until a toast starts fading (the loop sleeps until then); 0 when
// it is fading or gone, so the loop keeps drawing.
double ToastSecondsBeforeFade(double age, float lifetime);

// Where the toasts stand: inside `area` (the viewer), 15 pixels
// in from its right and bottom edges, raised above each of `keep_clear`
// they would overlap. An empty area stands them at the main window's top
// right, 70 pixels down.
struct ToastPlace {
    ScreenRect area;
    std::vector<ScreenRect> keep_clear;
};
void DrawToastOverlay(const ToastPlace& place);

// Where a card of the notice layer stands in `place`: `width` x `height` at
// the area's bottom right, 15 pixels in, raised 8 pixels past each rectangle
// to keep clear of. One too tall to rise past them all keeps 8 pixels above
// those under it and below those over it (and the area's top), shorter than
// asked: the overlay then shows the newest notices that fit. Empty for an
// empty area.
ScreenRect NoticeLayerBox(const ToastPlace& place, float width, float height);

// "toasts" of "status": the texts up, with opacity and icon, and the window.
nlohmann::json ToastOverlayJson();
