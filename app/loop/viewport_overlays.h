#pragma once
// The texts over and around the viewport's picture: the A/B labels, the
// loading spinner and the picture's size line; and the empty viewer's hints
// when nothing is loaded. Drawn on the viewport window's draw list.
#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PlayerLoop;

// One track's label as drawn this frame (for "status").
struct AbLabelRecord {
    bool shown = false;
    bool interactive = false;
    float opacity = 0.0f;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string text;
};

// Inside the viewport window, right after the picture.
void DrawViewportOverlays(PlayerLoop& loop);

const std::array<AbLabelRecord, 2>& AbLabelRecords();
// The labels shown this frame, as "status" lists them.
nlohmann::json AbLabelsJson();
// The size line as last drawn ("" when none).
const std::string& ViewerInfoText();
