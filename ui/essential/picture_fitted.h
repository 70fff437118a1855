#pragma once
// A picture letterboxed in a box: the box is filled with the thumbnail
// placeholder colour, the picture keeps its aspect, is centred and sits on
// whole pixels.
#include <cstdint>

#include <imgui.h>

// Taken for a picture whose aspect is unknown (0.01 or less).
inline constexpr float kFittedPictureDefaultAspect = 1.7777778f;

struct FittedPicture {
    bool placed = false;  // false for a box 1 pixel wide or high or less
    ImVec2 min{0.0f, 0.0f};
    ImVec2 max{0.0f, 0.0f};
};

// Where a picture of `aspect` (width / height) lands in [box_min, box_max].
FittedPicture FitPictureInBox(ImVec2 box_min, ImVec2 box_max, float aspect);

// Fills the box (palette thumbnail placeholder, at `rounding`) and, when
// `texture` is not 0, draws the texture over the fitted rectangle tinted by
// `*tint` (opaque white when null). Answers where the picture went.
FittedPicture DrawPictureFitted(ImDrawList* draw_list, ImVec2 box_min, ImVec2 box_max, ImTextureID texture,
                                float aspect, const uint32_t* tint, float rounding);
