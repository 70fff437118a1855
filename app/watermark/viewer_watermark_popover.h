#pragma once
// The viewer watermark's compact popover, opened by a right click on the
// toolbar's watermark button: on/off, content, position (with its 3 by 3
// cell picker or the tile angle and spacing), size and opacity, and a link to
// every watermark setting. It edits the live settings and saves them.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

// Called every frame by the toolbar's watermark button, whose right click
// opens the popup: draws it above the button's top-left (left, top) while it
// is open; a change is applied at once and saved with `playhead`.
void ShowWatermarkPopover(float left, float top, float scale, int32_t playhead);
// The popover's controls as drawn this frame, for "status".
nlohmann::json WatermarkPopoverJson();
