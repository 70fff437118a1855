#pragma once
// The Export window and the Exports window as their last draws recorded
// them, for scripts and tests that must know what the screen shows without
// looking at it. Rectangles are [x0, y0, x1, y1] in window pixels, or null for
// a control not drawn. Pure: they read the records and change nothing.

#include <nlohmann/json_fwd.hpp>

#include "export/dialogs/export_window.h"

// The Export window's dump: its bands, texts, buttons, groups of presets, the
// job being edited and every section of the settings. `frame` is the
// interface frame of the draw that recorded it.
nlohmann::json ExportDialogJson(const ExportWindowLayout& layout, int frame);

// The Exports window while open: {"open": true, "clear", "close", "header",
// "rows", "window"}; a row's state outside the known ones reads "queued".
nlohmann::json ExportQueueWindowJson(const ExportQueueLayout& layout);

// Whether the footer is inside the work area (0.5 px of slack on each side)
// and ends at most 0.5 px below the window: false when either is not drawn.
bool ExportFooterVisible(const ExportWindowLayout& layout);
