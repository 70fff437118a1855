#include "foundation/main_loop_wake.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<uint32_t> g_wake_word{0};

// The callback is swapped rarely (start-up, tests) and read on every first
// wake; a shared_ptr copy under a small mutex keeps a running call safe from
// a concurrent replacement.
std::mutex g_callback_mutex;
std::shared_ptr<std::function<void(uint32_t)>> g_callback;

std::shared_ptr<std::function<void(uint32_t)>> CurrentCallback() {
    std::lock_guard<std::mutex> lock(g_callback_mutex);
    return g_callback;
}

}  // namespace

void RequestMainLoopWake(int reason) {
    if (reason < 0 || reason > 31) return;
    RequestMainLoopWakeBits(uint32_t{1} << reason);
}

void RequestMainLoopWakeBits(uint32_t bit) {
    if (bit == 0) return;
    uint32_t before = g_wake_word.load(std::memory_order_relaxed);
    while (!g_wake_word.compare_exchange_weak(before, before | bit, std::memory_order_acq_rel)) {
    }
    if (before != 0) return;
    if (auto callback = CurrentCallback(); callback && *callback) (*callback)(before | bit);
}

void SetMainLoopWakeCallback(std::function<void(uint32_t word)> callback) {
    auto next = callback ? std::make_shared<std::function<void(uint32_t)>>(std::move(callback)) : nullptr;
    std::lock_guard<std::mutex> lock(g_callback_mutex);
    g_callback = std::move(next);
}

uint32_t TakeMainLoopWakeWord() { return g_wake_word.exchange(0, std::memory_order_acq_rel); }

uint32_t PeekMainLoopWakeWord() { return g_wake_word.load(std::memory_order_acquire); }
