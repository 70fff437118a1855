#pragma once
// Where the framing guides fall over a picture on screen: the frame of the
// aspect mask, the two bands the mask darkens outside it, the action-safe and
// title-safe boxes and the centre cross. Pure; rectangles are x0, y0, x1, y1.
#include <array>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "model/framing_guides.h"

using GuideBox = std::array<float, 4>;

struct FramingGuideGeometry {
    GuideBox picture{};
    GuideBox frame{};
    int32_t band_count = 0;  // 0 or 2
    std::array<GuideBox, 2> bands{};
    bool safe_areas = false;
    GuideBox action_safe{};  // the frame inset by 3.5 % on each side
    GuideBox title_safe{};   // by 5 %
    bool centre_cross = false;
    float cross_x = 0.0f, cross_y = 0.0f;  // the frame's centre
    float cross_arm = 0.0f;                // 0.03 of the frame's smaller side
    int32_t band_alpha = 0;                // 0..255 from the opacity
};

// 1.85, 2.39, 16/9, 4/3 or 1 for masks 1 to 5; 0 for none.
double FramingMaskAspect(uint32_t mask);

FramingGuideGeometry ComputeFramingGuides(const FramingGuides& guides, const GuideBox& picture);

// "picture", "frame", "bands", "band_alpha", and "action_safe" and
// "title_safe" while the safe areas are on, "cross" {"x", "y", "arm"} while
// the cross is; rectangles as {"x", "y", "w", "h"}.
nlohmann::json FramingGuideRectsJson(const FramingGuideGeometry& geometry);
