/*
 * Turns a guides record and a picture rectangle into the boxes to draw, and those into JSON. The
 * mask's frame is fitted into the picture first, and the bands, safe areas and cross are all
 * derived from it. Without a mask the frame is the picture itself.
 */
#include "model/framing_guide_geometry.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "model/json_members.h"

namespace {

// The share is taken of each axis on its own: 0.05 of a 1000 by 500 box takes 50 off left and
// right, 25 off top and bottom.
GuideBox Inset(const GuideBox& box, float share) {
    const float dx = (box[2] - box[0]) * share, dy = (box[3] - box[1]) * share;
    return {box[0] + dx, box[1] + dy, box[2] - dx, box[3] - dy};
}

// The mask's frame inside the picture, centred, keeping its height when the
// mask is narrower than the picture, else its width.
GuideBox MaskFrame(const GuideBox& picture, double aspect) {
    const double w = picture[2] - picture[0], h = picture[3] - picture[1];
    // The size tests come before w / h, so nothing divides by zero. A near-equal aspect returns
    // the picture exactly, which avoids hairline bands from rounding.
    if (aspect <= 0.0 || w <= 0.0 || h <= 0.0 || std::abs(w / h - aspect) <= aspect * 1e-6) return picture;
    const double cx = (picture[0] + picture[2]) / 2.0, cy = (picture[1] + picture[3]) / 2.0;
    // A 4:3 mask on 1920 by 1080 gives half = 720: a frame 1440 wide with 240 left over on each
    // side.
    if (aspect < w / h) {
        const double half = h * aspect / 2.0;
        return {static_cast<float>(cx - half), picture[1], static_cast<float>(cx + half), picture[3]};
    }
    const double half = w / aspect / 2.0;
    return {picture[0], static_cast<float>(cy - half), picture[2], static_cast<float>(cy + half)};
}

}  // namespace

// The 0 for an unknown mask makes MaskFrame return the whole picture, so such a mask gets no
// bands.
double FramingMaskAspect(uint32_t mask) {
    switch (mask) {
        case 1: return 1.85;
        case 2: return 2.39;
        case 3: return 16.0 / 9.0;
        case 4: return 4.0 / 3.0;
        case 5: return 1.0;
        default: return 0.0;
    }
}

FramingGuideGeometry ComputeFramingGuides(const FramingGuides& guides, const GuideBox& picture) {
    FramingGuideGeometry geometry;
    geometry.picture = picture;
    geometry.frame = MaskFrame(picture, FramingMaskAspect(guides.mask));
    const GuideBox& p = picture;
    const GuideBox& f = geometry.frame;
    if (guides.mask != 0 && f[2] - f[0] < p[2] - p[0]) {
        geometry.band_count = 2;
        geometry.bands = {GuideBox{p[0], p[1], f[0], p[3]}, GuideBox{f[2], p[1], p[2], p[3]}};
    } else if (guides.mask != 0 && f[3] - f[1] < p[3] - p[1]) {
        geometry.band_count = 2;
        geometry.bands = {GuideBox{p[0], p[1], p[2], f[1]}, GuideBox{p[0], f[3], p[2], p[3]}};
    }
    geometry.safe_areas = guides.safe_areas;
    geometry.action_safe = Inset(f, 0.035f);
    geometry.title_safe = Inset(f, 0.05f);
    geometry.centre_cross = guides.center_cross;
    geometry.cross_x = (f[0] + f[2]) / 2.0f;
    geometry.cross_y = (f[1] + f[3]) / 2.0f;
    geometry.cross_arm = 0.03f * std::min(f[2] - f[0], f[3] - f[1]);
    // Adding 50 before the integer division rounds to nearest: 50 percent gives 12800 / 100 = 128,
    // not 127.
    geometry.band_alpha = (std::clamp(guides.opacity, 0, 100) * 255 + 50) / 100;
    return geometry;
}

nlohmann::json FramingGuideRectsJson(const FramingGuideGeometry& geometry) {
    nlohmann::json bands = nlohmann::json::array();
    for (int32_t i = 0; i < geometry.band_count; ++i)
        bands.push_back(RectJsonObject(geometry.bands[static_cast<std::size_t>(i)]));
    nlohmann::json rects = {{"band_alpha", geometry.band_alpha},
                            {"bands", bands},
                            {"frame", RectJsonObject(geometry.frame)},
                            {"picture", RectJsonObject(geometry.picture)}};
    if (geometry.safe_areas) {
        rects["action_safe"] = RectJsonObject(geometry.action_safe);
        rects["title_safe"] = RectJsonObject(geometry.title_safe);
    }
    if (geometry.centre_cross)
        rects["cross"] = {{"arm", geometry.cross_arm}, {"x", geometry.cross_x}, {"y", geometry.cross_y}};
    return rects;
}
