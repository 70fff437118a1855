/*
 * Gathers wake reasons from many threads in one atomic word, and one frame's redraw requests in
 * plain main-thread variables. A request merges its bits, rouses a sleeper if a bit was new, and
 * calls the callback only if the word was empty. Taking the word empties it, which arms the
 * callback again.
 */
#include "foundation/main_loop_wake.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::atomic<uint32_t> g_wake_word{0};
std::atomic<MainLoopWakeCallback> g_callback_slot{nullptr};

// Wakes a main thread in SleepUnlessWoken when a bit comes into the word.
std::mutex g_sleep_mutex;
std::condition_variable g_sleep_wake;

// Main-thread only: the requests of the frame being built.
FrameRedrawRequests g_frame_requests;
// Negative means that no wake-up time is pending.
double g_wake_at = -1.0;

}  // namespace

std::atomic<MainLoopWakeCallback>* MainLoopWakeCallbackSlot() { return &g_callback_slot; }

void RequestMainLoopWake(int reason) {
    if (reason < 0 || reason > 31) return;
    RequestMainLoopWakeBits(uint32_t{1} << reason);
}

void RequestMainLoopWakeBits(uint32_t bit) {
    if (bit == 0) return;
    uint32_t before = g_wake_word.load(std::memory_order_relaxed);
    // A failed exchange reloads `before`, so after the loop it holds the word this call replaced,
    // and of several threads racing on an empty word just one sees 0. With 0x8 and then 0x2, the
    // first call passes 0x8 to the callback; the second leaves 0xA and calls nothing.
    while (!g_wake_word.compare_exchange_weak(before, before | bit, std::memory_order_acq_rel)) {}
    if ((before | bit) != before) {
        // Taking the lock orders the notice after a sleeper's check of the word.
        std::lock_guard<std::mutex> lock(g_sleep_mutex);
        g_sleep_wake.notify_all();
    }
    if (before != 0) return;
    if (MainLoopWakeCallback callback = g_callback_slot.load(std::memory_order_acquire)) callback(before | bit);
}

uint32_t TakeMainLoopWakeWord() { return g_wake_word.exchange(0, std::memory_order_acq_rel); }

void SleepUnlessWoken(double seconds, uint32_t bits) {
    // Written as a negation so that NaN returns here too.
    if (!(seconds > 0.0)) return;
    // The one-hour cap keeps a huge or infinite wait from overflowing the clock's integer
    // duration.
    const auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(seconds, 3600.0)));
    std::unique_lock<std::mutex> lock(g_sleep_mutex);
    // The predicate is tested before the first wait, so a bit already in the word ends the call at
    // once.
    g_sleep_wake.wait_for(lock, span, [bits] { return (g_wake_word.load(std::memory_order_acquire) & bits) != 0; });
}

uint32_t PeekMainLoopWakeWord() { return g_wake_word.load(std::memory_order_acquire); }

const char* WakeReasonName(int reason) {
    static constexpr const char* kNames[] = {"none",  "ipc",   "session",  "decode",    "thumbnail", "cache",
                                             "other", "input", "playback", "scheduled", "safety"};
    if (reason < 0 || reason >= static_cast<int>(std::size(kNames))) return "?";
    return kNames[reason];
}

void RequestAnimation(std::string_view name) {
    g_frame_requests.animation = true;
    g_frame_requests.animation_name.assign(name);
}

void RequestRedrawAt(double window_system_time) {
    if (!std::isfinite(window_system_time)) return;  // a NaN would stick and hide later requests
    if (g_wake_at < 0.0 || g_wake_at > window_system_time) g_wake_at = window_system_time;
}

FrameRedrawRequests TakeFrameRedrawRequests() {
    FrameRedrawRequests taken = std::exchange(g_frame_requests, FrameRedrawRequests{});
    taken.wake_time = std::exchange(g_wake_at, -1.0);
    return taken;
}
