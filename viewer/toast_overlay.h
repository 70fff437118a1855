#pragma once
// The short notices raised on the toast queue, drawn in a small window at the
// top right of the main window, each fading out in its last second. Main
// thread, once per interface frame.
#include <nlohmann/json_fwd.hpp>

#include "playback/session_ui_rect.h"

// A toast's opacity at `age` seconds of its `lifetime`: full, then fading
// to nothing over its last second.
float ToastOpacity(double age, float lifetime);
// Seconds until a toast starts fading (the loop sleeps until then); 0 when
// it is fading or gone, so the loop keeps drawing.
double ToastSecondsBeforeFade(double age, float lifetime);

void DrawToastOverlay();

// The window as drawn this frame; not drawn when no toast is up.
SessionUiRect ToastOverlayRect();

// "toasts" of "status": the texts up, with opacity and icon, and the window.
nlohmann::json ToastOverlayJson();
