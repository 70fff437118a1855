/*
 * Keeps the fill statuses for the whole process and words one on demand from the state and figure
 * loaded at that moment.
 */
#include "app/preload/track_fill_status.h"

#include "media/cache/fill_status_texts.h"
#include "platform/main_thread.h"

std::string TrackFillStatus::Text() const {
    return FillStateText(state.load(std::memory_order_acquire), figure.load(std::memory_order_acquire));
}

TrackFillStatus& TrackFillStatusOf(int32_t track) {
    static TrackFillStatus statuses[2];
    DOVRANE_MAIN_THREAD_STATIC(statuses);
    return statuses[track == 0 ? 0 : 1];
}

std::string TrackFillStateText(int32_t track) { return TrackFillStatusOf(track).Text(); }
