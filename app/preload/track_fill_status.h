#pragma once
// What the paused fill of each track is doing, for the automation snapshot
// and the cache reports: a state code (kFill... of fill_status_texts.h) and a
// figure (the stride while filling). Written by the main thread with release
// order, read by any thread.
#include <atomic>
#include <cstdint>
#include <string>

struct TrackFillStatus {
    std::atomic<int32_t> state{0};
    std::atomic<int32_t> figure{0};

    void Set(int32_t new_state, int32_t new_figure) {
        state.store(new_state, std::memory_order_release);
        figure.store(new_figure, std::memory_order_release);
    }
    // The status as its report text.
    std::string Text() const;
};

// The process's two statuses: track 0 (A) and any other number (B).
TrackFillStatus& TrackFillStatusOf(int32_t track);

// The text of track `track`'s fill (0 A, any other B), as "ram-info" reports it.
std::string TrackFillStateText(int32_t track);
