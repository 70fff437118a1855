/*
 * Fits a picture into a box without distortion, then paints it there. Drawing fills the whole box
 * first and lays the texture over the rectangle the fitting step returns, so the fill shows
 * through as bars.
 */
#include "ui/essential/picture_fitted.h"

#include <cmath>

#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kThumbPlaceholderSlot = 133;

}  // namespace

FittedPicture FitPictureInBox(ImVec2 box_min, ImVec2 box_max, float aspect) {
    const float box_width = box_max.x - box_min.x;
    const float box_height = box_max.y - box_min.y;
    FittedPicture picture;
    if (box_width <= 1.0f || box_height <= 1.0f) return picture;
    // The negated test also sends a NaN aspect to the default.
    if (!(aspect > 0.01f)) aspect = kFittedPictureDefaultAspect;
    float width = box_width;
    float height = box_width / aspect;
    // A 200 by 100 box with aspect 1 first gets height 200, which is too tall; height becomes 100,
    // width 100, and the left edge moves in by 50.
    if (height > box_height) {
        height = box_height;
        width = box_height * aspect;
    }
    picture.placed = true;
    picture.min = ImVec2(std::round(box_min.x + (box_width - width) / 2.0f),
                         std::round(box_min.y + (box_height - height) / 2.0f));
    picture.max = ImVec2(picture.min.x + std::round(width), picture.min.y + std::round(height));
    return picture;
}

FittedPicture DrawPictureFitted(ImDrawList* draw_list, ImVec2 box_min, ImVec2 box_max, ImTextureID texture,
                                float aspect, const uint32_t* tint, float rounding) {
    draw_list->AddRectFilled(box_min, box_max, ThemeColorU32(kThumbPlaceholderSlot), rounding);
    const FittedPicture picture = FitPictureInBox(box_min, box_max, aspect);
    if (picture.placed && texture != ImTextureID{}) {
        draw_list->AddImage(texture, picture.min, picture.max, ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
                            tint != nullptr ? *tint : IM_COL32_WHITE);
    }
    return picture;
}
