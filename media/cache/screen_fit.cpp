/*
 * Turns the picture size and the box it is drawn in into the smallest decode tier that still
 * covers the screen. The scale is computed purely from its input; the published view facts are a
 * separate store, copied in and out under one mutex.
 */
#include "media/cache/screen_fit.h"
#include "platform/main_thread.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace {

constexpr std::array<float, 4> kTierScalesSmallestFirst = {0.125f, 0.25f, 0.5f, 1.0f};

struct Box {
    int32_t width = 0;
    int32_t height = 0;
    bool Known() const { return width > 0 && height > 0; }
};

// The ratio at which the picture shows now: the zoom, or its fit in the box
// the picture is laid out in (the viewer, or the monitor in full screen).
double ShownRatio(const ScreenFitInput& in) {
    if (in.zoom > 0.0) return in.zoom;
    const Box viewer{in.viewer_width, in.viewer_height};
    const Box monitor{in.monitor_width, in.monitor_height};
    // The monitor stands in only in full screen while the viewer's size is not known yet.
    const Box box = viewer.Known() || !in.fullscreen || !monitor.Known() ? viewer : monitor;
    if (!box.Known()) return 0.0;
    const double w = in.quarter_turn ? in.height : in.width;
    const double h = in.quarter_turn ? in.width : in.height;
    return std::min(box.height / h, box.width / w);
}

Box TargetBox(const ScreenFitInput& in) {
    const Box monitor{in.monitor_width, in.monitor_height};
    if (in.fullscreen && monitor.Known()) return monitor;
    // Each side takes its own maximum, so a viewer of 800x1200 and a monitor of 1920x1080 give
    // 1920x1200.
    return {std::max(in.viewer_width, in.monitor_width), std::max(in.viewer_height, in.monitor_height)};
}

std::mutex& ViewMutex() {
    static std::mutex mutex;
    return mutex;
}

ScreenViewFacts& ViewFacts() {
    static ScreenViewFacts facts;
    DOVRANE_MAIN_THREAD_STATIC(facts);
    return facts;
}

}  // namespace

float ScreenProxyScale(const ScreenFitInput& in) {
    // Must come first, since the ratios below divide by both sides.
    if (in.width <= 0 || in.height <= 0) return 1.0f;
    const double shown = ShownRatio(in);
    if (in.scopes_open || in.full_quality_forced || shown >= 0.999999) return 1.0f;
    const Box target = TargetBox(in);
    if (!target.Known()) return 1.0f;
    const double fit =
        std::min(static_cast<double>(target.height) / in.height, static_cast<double>(target.width) / in.width);
    // The small margin absorbs rounding: a 3840x2160 picture on a 1920x1080 target fits at 0.5 and
    // needs 0.499999, so tier 0.5 is taken. A fit of 0.3 also moves up to 0.5.
    const double needed = std::max(in.zoom, fit) - 0.000001;
    for (const float scale : kTierScalesSmallestFirst) {
        if (scale >= needed) return scale;
    }
    return 1.0f;
}

void PublishScreenViewFacts(const ScreenViewFacts& facts) {
    std::lock_guard lock(ViewMutex());
    ViewFacts() = facts;
}

ScreenViewFacts PublishedScreenViewFacts() {
    std::lock_guard lock(ViewMutex());
    return ViewFacts();
}
