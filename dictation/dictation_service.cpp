#include "dictation/dictation_service.h"

#include <iterator>
#include <utility>

namespace DictationThread {

void Service::AddPhrase(Phrase phrase) {
    std::lock_guard<std::mutex> lock(mutex_);
    phrases_.push_back(std::move(phrase));
    phrases_ready_.store(true, std::memory_order_release);
}

bool Service::TakePhrases(std::vector<Phrase>& into) {
    if (!phrases_ready_.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    into.insert(into.end(), std::make_move_iterator(phrases_.begin()), std::make_move_iterator(phrases_.end()));
    phrases_.clear();
    phrases_ready_.store(false, std::memory_order_release);
    return true;
}

void Service::SetChangeCallback(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_ = std::move(callback);
}

void Service::NotifyChanged() {
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        callback = changed_;
    }
    // Outside the lock: the callback may take locks of its own.
    if (callback) callback();
}

void Service::BeginStopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
}

bool Service::IsStopping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

}  // namespace DictationThread
