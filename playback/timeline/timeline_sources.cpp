/*
 * Keeps one set of reader callbacks for the process and answers queries by calling the matching
 * reader at that moment, with a fallback while it is empty. SetTimelineSources replaces the whole
 * set, so a reader left out of the new one returns to its fallback.
 */
#include "playback/timeline/timeline_sources.h"

#include <cmath>
#include <utility>

#include "platform/main_thread.h"
#include "settings/preference_store.h"

namespace {

constexpr double kUnknownClipFps = 24.0;

TimelineSources& Sources() {
    static TimelineSources sources;
    DOVRANE_MAIN_THREAD_STATIC(sources);
    return sources;
}

}  // namespace

void SetTimelineSources(TimelineSources sources) { Sources() = std::move(sources); }

const TimelineSources& CurrentTimelineSources() { return Sources(); }

double ShownClipFps() {
    if (!Sources().shown_clip_fps) return kUnknownClipFps;
    const double fps = Sources().shown_clip_fps();
    // Infinity would pass the test for positive, hence the separate finite test; NaN, zero and
    // negative rates give 24 too.
    return std::isfinite(fps) && fps > 0.0 ? fps : kUnknownClipFps;
}

const AbCompareState* LiveCompareState() { return Sources().compare_state ? Sources().compare_state() : nullptr; }

bool TimelineFullScreen() { return Sources().full_screen && Sources().full_screen(); }

bool TimelineShowsEditView() { return Sources().edit_view && Sources().edit_view(); }

int32_t TimelineStartNumber() {
    if (Sources().start_number) return Sources().start_number();
    return Preferences().default_start_number;
}
