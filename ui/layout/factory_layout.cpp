#include "ui/layout/factory_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTimelineShare = 0.26f;
constexpr float kFallbackTopShare = 0.05f;
constexpr float kFallbackSideShare = 0.2f;
constexpr float kMostSplitShare = 0.5f;

float Scale(float scale) { return scale > 0.0f ? scale : 1.0f; }

// The share `part` of `whole`, capped at one half; `fallback` when either is not positive.
float SplitShare(float part, float whole, float fallback) {
    if (part <= 0.0f || whole <= 0.0f) return fallback;
    return std::min(part / whole, kMostSplitShare);
}

}  // namespace

float TopSplitRatio(float top, float height) { return SplitShare(top, height, kFallbackTopShare); }

float SplitRatio(float side, float width) { return SplitShare(side, width, kFallbackSideShare); }

namespace {

// Sizes are whole pixels so that neighbouring panels meet without a gap.
float Split(float size, float share) { return std::round(size * share); }

}  // namespace

float TimelineFraction(float height, float frame_height, float padding_y, float scale) {
    if (height <= 0.0f) return kTimelineShare;
    const float s = Scale(scale);
    const float most = kTimelineShare * height;
    const float trimmed = most - (std::max(frame_height, 0.0f) + std::max(padding_y - std::round(6.0f * s), 0.0f));
    return std::max(std::min(std::round(200.0f * s), most), trimmed) / height;
}

float SidePanelWidth(float width, float scale) {
    if (width <= 0.0f) return 0.0f;
    const float s = Scale(scale);
    return std::round(std::min(0.2f * width, std::clamp(0.1834f * width, 300.0f * s, 360.0f * s)));
}

float TopBarHeight(float scale, float window_border_size) {
    return std::ceil(std::round(42.0f * Scale(scale)) + std::max(window_border_size, 0.0f));
}

FactoryLayout ComputeFactoryLayout(const FactoryLayoutInput& input) {
    const PanelRect& area = input.work_area;
    const float width = std::max(area.w, 0.0f);
    const float height = std::max(area.h, 0.0f);
    FactoryLayout layout;

    const float bar = TopBarHeight(input.scale, input.window_border_size);
    const float top_h = Split(height, TopSplitRatio(bar, height));
    layout.top = {area.x, area.y, width, top_h};

    const float rest_h = height - top_h;
    float share = TimelineFraction(rest_h, input.frame_height, input.window_padding_y, input.scale);
    if (rest_h > 0.0f && input.timeline_wanted_height > 0.0f) {
        share = std::min(input.timeline_wanted_height, share * rest_h) / rest_h;
    }
    const float bottom_h = Split(rest_h, share);
    const float middle_h = rest_h - bottom_h;
    layout.bottom = {area.x, area.y + top_h + middle_h, width, bottom_h};

    const float side = SidePanelWidth(width, input.scale);
    const float left_w = Split(width, SplitRatio(side, width));
    const float centre_w = width - left_w;
    const float right_w = Split(centre_w, SplitRatio(side, centre_w));
    const float middle_y = area.y + top_h;
    layout.left = {area.x, middle_y, left_w, middle_h};
    layout.right = {area.x + width - right_w, middle_y, right_w, middle_h};
    layout.centre = {area.x + left_w, middle_y, centre_w - right_w, middle_h};
    return layout;
}

std::optional<PanelRect> FactoryPanelRect(const FactoryLayout& layout, PanelKind kind) {
    switch (kind) {
        case PanelKind::ReviewSession: return layout.top;
        case PanelKind::MediaSession:
        case PanelKind::SessionReview:
        case PanelKind::Chat: return layout.left;
        case PanelKind::Inspector: return layout.right;
        case PanelKind::Timeline:
        case PanelKind::ContactSheet: return layout.bottom;
        case PanelKind::Viewport: return layout.centre;
        case PanelKind::Console: break;
    }
    return std::nullopt;
}
