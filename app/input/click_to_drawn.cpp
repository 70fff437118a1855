/*
 * Keeps the latest mouse button releases and frame presentation times in two fixed rings, where a
 * new entry overwrites the oldest once the ring is full. A release enters without frame numbers,
 * takes its read frame from the first frame that ends, presented or not, and its drawn frame from
 * the next one presented after that. FramesToDrawn then turns the wait into display frames.
 */
#include "app/input/click_to_drawn.h"
#include "platform/main_thread.h"

void ClickToDrawnLog::NoteReleaseRead(int32_t button, double arrived) {
    ring_[next_] = ClickToDrawn{button, arrived};
    next_ = (next_ + 1) % kKept;
    if (count_ < kKept) ++count_;
}

void ClickToDrawnLog::NoteFramePresented(int64_t frame, double at, double slept_before) {
    for (std::size_t i = 0; i < count_; ++i) {
        ClickToDrawn& click = ring_[i];
        if (click.drawn_frame >= 0) continue;
        if (click.read_frame < 0) {
            click.read_frame = frame;  // the frame that read it is the one presented now
            continue;
        }
        if (frame <= click.read_frame) continue;
        click.slept = slept_before;
        click.drawn_frame = frame;
        click.drawn_at = at;
    }
}

void ClickToDrawnLog::NoteFrameLeftUndrawn(int64_t frame) {
    for (std::size_t i = 0; i < count_; ++i)
        if (ring_[i].read_frame < 0) ring_[i].read_frame = frame;
}

const ClickToDrawn& ClickToDrawnLog::At(std::size_t i) const {
    // Until the ring fills, slot 0 is the oldest; after ten releases next_ is 2, so At(0) reads
    // slot 2. i must stay below Count().
    const std::size_t oldest = count_ < kKept ? 0 : next_;
    return ring_[(oldest + i) % kKept];
}

void ClickToDrawnLog::NotePresentedAt(double steady_seconds) {
    presents_[next_present_] = steady_seconds;
    next_present_ = (next_present_ + 1) % kPresentsKept;
    if (present_count_ < kPresentsKept) ++present_count_;
}

std::vector<double> ClickToDrawnLog::PresentedTimes() const {
    std::vector<double> times;
    const std::size_t oldest = present_count_ < kPresentsKept ? 0 : next_present_;
    for (std::size_t i = 0; i < present_count_; ++i) times.push_back(presents_[(oldest + i) % kPresentsKept]);
    return times;
}

ClickToDrawnLog& PlayerClickLog() {
    static ClickToDrawnLog log;
    DOVRANE_MAIN_THREAD_STATIC(log);
    return log;
}

double FramesToDrawn(const ClickToDrawn& click, double refresh_rate) {
    if (click.drawn_at < 0.0) return -1.0;
    return (click.drawn_at - click.arrived) * refresh_rate;
}
