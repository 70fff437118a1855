/*
 * Gives pictures strictly rising time stamps and releases their encoded access units evenly.
 * MediaClock::Stamp decides whether a picture follows the clip's frame rate or just its read time,
 * Mark keeps that decision under the stamp, and the worker thread looks it up with IsPaced once
 * the unit has come in through Push. Paced units wait in Handle until their stamp plus a delay
 * that Observe learns from recent lateness; the others are sent at once. One mutex and one
 * condition variable serve the queue, its limit and the shutdown.
 */
#include "stream-companion/pacer.h"

#include "stream-companion/companion_log.h"

#include <algorithm>

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// With last_ at 1000 ms, a candidate of 1000 or 990 becomes 1001. A zero last_ means no stamp was
// given yet, so anything passes.
PaceTime MediaClock::Guarded(PaceTime candidate) const {
    return last_ != PaceTime{} && candidate <= last_ ? last_ + milliseconds(1) : candidate;
}

PaceTime MediaClock::Stamp(PaceTime now, bool repeat, const ShmFrameInfo& info, bool& paced) {
    const double fps = info.clip_fps;
    PaceTime stamp;
    if (info.is_paused || info.frame_index < 0 || fps < 1 || fps > 480) {
        active_ = false;
        stamp = Guarded(now);
        paced = false;
    } else if (repeat || (active_ && info.frame_index == last_frame_)) {
        stamp = Guarded(now);
        paced = false;
    } else if (active_) {
        // At 25 fps the period is 40 ms, so a step of 2 expects last_ + 80 ms. The distance is
        // absolute, and a jump of more than 6 frames counts as a single period.
        const int64_t step = std::llabs(info.frame_index - last_frame_);
        last_frame_ = info.frame_index;
        const nanoseconds period(static_cast<int64_t>(1e9 / fps));
        const PaceTime expected = last_ + (step <= 6 ? period * step : period);
        const nanoseconds diff = now - expected;
        if (diff < -milliseconds(70) || diff > milliseconds(70)) {
            ++resyncs;
            stamp = Guarded(now);
        } else {
            // Five percent of the error, at most 2 ms either way: 20 ms late adds 1 ms, 60 ms late
            // adds 2 ms.
            const nanoseconds correction =
                std::clamp<nanoseconds>(nanoseconds(static_cast<int64_t>(static_cast<double>(diff.count()) * 0.05)),
                                        -milliseconds(2), milliseconds(2));
            stamp = Guarded(expected + correction);
        }
        paced = true;
    } else {
        active_ = true;
        last_frame_ = info.frame_index;
        stamp = Guarded(now);
        paced = true;
    }
    last_ = stamp;
    return stamp;
}

Pacer::Pacer(Send send, std::function<PaceTime()> now) : send_(std::move(send)), now_(std::move(now)) {
    task_ = WorkerPool::StartLoops({.thread_name = "qj-pacer"}, [this](const std::atomic<bool>&, size_t) { Run(); });
    if (task_) return;
    // Without its thread nothing would take the queue: every unit goes out at once, unpaced.
    CompanionLog("pacer: no thread could start, access units go out unpaced");
    quit_ = true;
}

void Pacer::Mark(PaceTime stamp, bool paced) {
    std::lock_guard lock(mu_);
    if (marks_.size() >= 16) marks_.pop_front();
    marks_.emplace_back(PaceMs(stamp), paced);
}

bool Pacer::IsPaced(int64_t stamp) {
    std::lock_guard lock(mu_);
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (marks_[i].first != stamp) continue;
        const bool paced = marks_[i].second;
        // Older marks go with the match, so lookups have to come in the order of the marks.
        marks_.erase(marks_.begin(), marks_.begin() + static_cast<long>(i) + 1);
        return paced;
    }
    return false;
}

void Pacer::Push(const EncodedAU& au, PaceTime out) {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return quit_ || in_.size() < 64; });
    if (quit_) {
        lock.unlock();
        send_(au, out);
        return;
    }
    in_.push_back({au, out});
    cv_.notify_all();
}

void Pacer::Close() {
    {
        std::lock_guard lock(mu_);
        if (quit_) return;
        quit_ = true;
    }
    cv_.notify_all();
    JoinAndRelease(task_);
}

void Pacer::Observe(nanoseconds sample) {
    if (late_.size() >= 96) late_.pop_front();
    late_.push_back(sample);
    if (late_.size() < 12) return;
    std::vector<nanoseconds> sorted(late_.begin(), late_.end());
    std::sort(sorted.begin(), sorted.end());
    const nanoseconds p95 = sorted[sorted.size() * 95 / 100];
    const nanoseconds target = std::clamp<nanoseconds>(p95 + milliseconds(8), milliseconds(15), milliseconds(150));
    // Climbs by at most 4 ms per sample and falls by at most 1 ms: from 40 ms it goes to 44 for a
    // target of 60, and to 39 for a target of 20.
    if (delay_ < target) delay_ += std::min<nanoseconds>(target - delay_, milliseconds(4));
    if (delay_ > target) delay_ -= std::min<nanoseconds>(delay_ - target, milliseconds(1));
    delay_ms = std::chrono::duration_cast<milliseconds>(delay_).count();
}

void Pacer::Handle(const Item& item) {
    const PaceTime capture{milliseconds(item.au.capture)};
    if (!item.au.matched || !IsPaced(item.au.capture)) {
        send_(item.au, item.out);
        return;
    }
    Observe(item.out - capture);
    const nanoseconds wait = capture + delay_ - now_();
    if (wait > nanoseconds(0)) {
        ++held;
        std::unique_lock lock(mu_);
        // The predicate ignores wake-ups meant for the queue, so only quit_ ends this wait early.
        cv_.wait_for(lock, wait, [this] { return quit_; });
    } else {
        ++overdue;
    }
    send_(item.au, item.out);
}

void Pacer::Run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return quit_ || !in_.empty(); });
            if (quit_) break;
            item = std::move(in_.front());
            in_.pop_front();
        }
        cv_.notify_all();
        Handle(item);
    }
    // Handle has already sent the unit it held, so the rest follows in queue order.
    std::deque<Item> rest;
    {
        std::lock_guard lock(mu_);
        rest.swap(in_);
    }
    for (const Item& item : rest) send_(item.au, item.out);
}
