#include "foundation/toasts.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<bool> toasts_enabled{true};

}  // namespace

void ToastQueue::Push(std::string text, const ToastColour& colour, double now, float duration) {
    ToastEntry entry;
    entry.text = std::move(text);
    entry.shown_at = now;
    entry.duration = duration;
    entry.colour = colour;
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&entry](const ToastEntry& shown) {
        return shown.text == entry.text && shown.colour == entry.colour;
    });
    entries_.push_back(std::move(entry));
}

std::size_t ToastQueue::RemoveExpired(double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::erase_if(entries_, [now](const ToastEntry& entry) { return now - entry.shown_at > entry.duration; });
}

std::vector<ToastEntry> ToastQueue::Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

bool ToastQueue::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.empty();
}

ToastQueue& Toasts() {
    // Leaked on purpose: threads may still raise notices while statics are destroyed.
    static ToastQueue* const queue = new ToastQueue();
    return *queue;
}

double ToastClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PushToast(std::string_view text, const ToastColour& colour) {
    if (!ToastsEnabled()) return;
    Toasts().Push(std::string(text), colour, ToastClockSeconds());
}

void SetToastsEnabled(bool enabled) { toasts_enabled.store(enabled, std::memory_order_relaxed); }

bool ToastsEnabled() { return toasts_enabled.load(std::memory_order_relaxed); }
