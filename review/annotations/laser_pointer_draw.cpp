/*
 * Paints a glowing dot and a fading ribbon into an ImGui draw list, and works out the size, place
 * and colour of a name label beside the dot. DrawLaserTrail drops expired samples, maps the rest
 * to pixels, smooths them with DensePolyline, takes a normal for each point and calls DrawRibbon
 * six times, from the wide faint glow to the narrow core. Points and normals are matched by index,
 * so both lists must have the same length. The dot's radius and the label's distance both build on
 * LaserDotReach.
 */
#include "review/annotations/laser_pointer_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>

namespace {

constexpr double kTrailSeconds = 0.3;

struct RibbonPoint {
    ImVec2 at;
    float alpha = 0.0f;  // 0..1
};

// Replaces the colour's own alpha instead of scaling it, so DrawLaserDot multiplies that alpha
// into the fraction first. The result is truncated: 0.5 gives 127.
uint32_t WithAlpha(uint32_t colour, float fraction) {
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(fraction, 0.0f, 1.0f) * 255.0f);
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// Cubic Hermite curve from p1 (u = 0) to p2 (u = 1). Each tangent is half the chord between the
// neighbours on either side, so consecutive pieces meet with the same direction.
ImVec2 CatmullRom(ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    const ImVec2 m1((p2.x - p0.x) * 0.5f, (p2.y - p0.y) * 0.5f), m2((p3.x - p1.x) * 0.5f, (p3.y - p1.y) * 0.5f);
    return ImVec2(h00 * p1.x + h10 * m1.x + h01 * p2.x + h11 * m2.x, h00 * p1.y + h10 * m1.y + h01 * p2.y + h11 * m2.y);
}

std::vector<RibbonPoint> DensePolyline(const std::vector<RibbonPoint>& samples) {
    std::vector<RibbonPoint> dense;
    auto add = [&](ImVec2 at, float alpha) {
        if (!dense.empty()) {
            const float dx = at.x - dense.back().at.x, dy = at.y - dense.back().at.y;
            // The limit is a squared distance: points less than half a pixel from the last kept
            // one are dropped. A pointer standing still therefore shrinks to a single point, which
            // DrawLaserTrail does not draw.
            if (dx * dx + dy * dy < 0.25f) return;
        }
        dense.push_back({at, alpha});
    };
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
        const ImVec2 p1 = samples[j].at, p2 = samples[j + 1].at;
        // The first and last pieces lack an outer neighbour, so their own end point stands in for
        // it.
        const ImVec2 p0 = j > 0 ? samples[j - 1].at : p1;
        const ImVec2 p3 = j + 2 < samples.size() ? samples[j + 2].at : p2;
        // About one step per 3 pixels: a 30 pixel piece gets 10 steps, a 3 pixel one still 2, and
        // a 100 pixel one stops at 16.
        const int steps = std::clamp(static_cast<int>(std::hypot(p2.x - p1.x, p2.y - p1.y) / 3.0f), 2, 16);
        // Later pieces start at 1 because their point 0 is the end of the piece before.
        for (int k = j == 0 ? 0 : 1; k <= steps; ++k) {
            const float u = static_cast<float>(k) / steps;
            add(CatmullRom(p0, p1, p2, p3, u), samples[j].alpha + (samples[j + 1].alpha - samples[j].alpha) * u);
        }
    }
    // The newest part is what shows: an older excess is left out.
    if (dense.size() > kMostLaserRibbonPoints) dense.erase(dense.begin(), dense.end() - kMostLaserRibbonPoints);
    return dense;
}

std::vector<ImVec2> Normals(const std::vector<RibbonPoint>& points) {
    std::vector<ImVec2> normals(points.size(), ImVec2(0.0f, 1.0f));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour; at the two ends
        // the point itself replaces the missing one.
        const ImVec2 a = points[i == 0 ? 0 : i - 1].at, b = points[std::min(i + 1, points.size() - 1)].at;
        const float tx = b.x - a.x, ty = b.y - a.y, length = std::hypot(tx, ty);
        // Where the line doubles back, both neighbours can coincide; reusing the previous normal
        // avoids dividing by zero.
        if (length < 1e-4f) normals[i] = i > 0 ? normals[i - 1] : ImVec2(0.0f, 1.0f);
        else
            normals[i] = ImVec2(-ty / length, tx / length);
    }
    return normals;
}

// Needs at least two points, which the caller checks; one point would reserve no indices and none
// would make the counts negative.
void DrawRibbon(ImDrawList* list, const std::vector<RibbonPoint>& points, const std::vector<ImVec2>& normals,
                float half_width, uint32_t colour, float k) {
    const int vertices = static_cast<int>(points.size()) * 2;
    // Each gap between points is two triangles: 3 points make 4 triangles, so 6 vertices and 12
    // indices. PrimReserve must be given exactly the numbers written below.
    const int indices = (static_cast<int>(points.size()) - 1) * 6;
    // Indices are 16 bits in this build: a ribbon that would wrap them is not drawn.
    if (list->_VtxCurrentIdx + static_cast<unsigned>(vertices) >= (1u << 16)) return;
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    list->PrimReserve(indices, vertices);
    // Read before the vertex writes, which advance this counter.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ImU32 shade = WithAlpha(colour, points[i].alpha * k);
        const ImVec2 n(normals[i].x * half_width, normals[i].y * half_width);
        list->PrimWriteVtx(ImVec2(points[i].at.x + n.x, points[i].at.y + n.y), white, shade);
        list->PrimWriteVtx(ImVec2(points[i].at.x - n.x, points[i].at.y - n.y), white, shade);
    }
    // Point l owns vertices 2l and 2l + 1, one on each side. The first gap becomes the triangles
    // 0, 1, 2 and 1, 3, 2.
    for (int l = 0; l + 1 < static_cast<int>(points.size()); ++l) {
        const ImDrawIdx v = static_cast<ImDrawIdx>(base + 2 * l);
        list->PrimWriteIdx(v);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 1));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 2));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 1));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 3));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 2));
    }
}

}  // namespace

// A size of 4 becomes 8 picture pixels at a height of 2160 and 2 at 540.
float LaserPointerSize(float laser_size, float picture_height) {
    if (!std::isfinite(picture_height) || picture_height < 1.0f) picture_height = 1080.0f;
    if (!std::isfinite(laser_size) || laser_size <= 0.0f) return 0.25f;
    return std::max(laser_size * picture_height / 1080.0f, 0.25f);
}

float LaserDotReach(float pointer_size, float zoom) {
    const float c = pointer_size * zoom;
    // The second term keeps the glow at least one pixel wider than the core: a scaled size of 8
    // reaches 8.8, while a size of 1 reaches 2.5.
    return std::max(1.1f * c, std::max(0.35f * c, 1.5f) + 1.0f);
}

LaserLabelBox PlaceLaserLabel(float cx, float cy, float reach, float text_w, float text_h, float scale,
                              const float (&clip)[4]) {
    const float s = std::max(scale, 0.5f);
    LaserLabelBox box{0.0f, 0.0f, text_w + 6.0f * s, text_h + 6.0f * s};
    box.x = cx + reach + 4.0f * s;
    if (box.x + box.w > clip[2]) box.x = cx - reach - 4.0f * s - box.w;
    box.y = cy - box.h * 0.5f;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a label wider than the clip then sits at its left edge.
    box.x = std::clamp(box.x, clip[0], std::max(clip[0], clip[2] - box.w));
    box.y = std::clamp(box.y, clip[1], std::max(clip[1], clip[3] - box.h));
    return box;
}

uint32_t LaserLabelColour(uint32_t colour) {
    float channel[3];
    for (int i = 0; i < 3; ++i) channel[i] = static_cast<float>((colour >> (8 * i)) & 0xFFu) / 255.0f;
    const float luma = 0.2126f * channel[0] + 0.7152f * channel[1] + 0.0722f * channel[2];
    uint32_t out = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        // The lift is decided once for all three channels from their weighted brightness: opaque
        // blue 0xFFFF0000 has 0.0722 and becomes 0xFFFF8080.
        const float lifted = luma < 0.5f ? channel[i] + (1.0f - channel[i]) * 0.5f : channel[i];
        out |= static_cast<uint32_t>(std::lround(std::clamp(lifted, 0.0f, 1.0f) * 255.0f)) << (8 * i);
    }
    return out;
}

void DrawLaserDot(const LaserBinding& binding, float x, float y, uint32_t colour) {
    if (!binding.draw_list) return;
    const PixelPoint centre = MapToPixels(binding.mapping, x, y);
    const float c = binding.pointer_size * binding.zoom;
    const float core = std::max(0.35f * c, 1.5f);
    const float glow = LaserDotReach(binding.pointer_size, binding.zoom) - core;
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    // The largest circle goes first, so the faint layers pile up towards the centre and the strong
    // core lands on top. With a scaled size of 8 the radii run 8.8, 7.6, 6.4, 5.2, 4.0, 2.8.
    for (int n = 5; n >= 0; --n)
        binding.draw_list->AddCircleFilled(ImVec2(centre.x, centre.y), core + glow * n / 5.0f,
                                           WithAlpha(colour, alpha * (n == 0 ? 0.9f : 0.16f)), 48);
}

// Samples must be in time order, oldest at the front, because pruning stops at the first one young
// enough. It also happens without a draw list, so the trail does not grow meanwhile.
void DrawLaserTrail(const LaserBinding& binding, std::deque<LaserSample>& trail, uint32_t colour, double now) {
    while (!trail.empty() && now - trail.front().time > kTrailSeconds) trail.pop_front();
    if (!binding.draw_list || trail.size() < 2) return;
    std::vector<RibbonPoint> samples;
    for (const LaserSample& sample : trail) {
        // Runs from 1 for a new sample down to 0 at the limit, and is squared below: halfway, at
        // 0.15 seconds, the opacity is a quarter.
        const float age = static_cast<float>(1.0 - (now - sample.time) / kTrailSeconds);
        const PixelPoint at = MapToPixels(binding.mapping, sample.x, sample.y);
        samples.push_back({ImVec2(at.x, at.y), age * age});
    }
    const std::vector<RibbonPoint> dense = DensePolyline(samples);
    if (dense.size() < 2) return;
    const std::vector<ImVec2> normals = Normals(dense);
    const float c = binding.pointer_size * binding.zoom;
    const float core = std::max(0.2f * c, 0.75f);
    const float glow = std::max(0.8f * c, core + 0.75f) - core;
    for (int n = 5; n >= 0; --n)
        DrawRibbon(binding.draw_list, dense, normals, core + glow * n / 5.0f, colour, n == 0 ? 0.55f : 0.16f);
}
