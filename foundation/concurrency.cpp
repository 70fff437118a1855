#include "foundation/concurrency.h"

#include "foundation/parallel_pool.h"

// ---- RateWindow -------------------------------------------------------------------

void RateWindow::Advance(double now) {
    if (!samples.empty() && now < samples.back().time) {
        samples.clear();
        sum = 0;
        return;
    }
    // The comparison is false for a time that is not a number, which ends the loop.
    while (!samples.empty() && now - samples.front().time >= kLengthSeconds) {
        sum -= samples.front().amount;
        samples.pop_front();
    }
}

bool RateWindow::TrySpend(double now, uint64_t amount) {
    Advance(now);
    if (!samples.empty() && limit < sum + amount) return false;
    samples.push_back({now, amount});
    sum += amount;
    return true;
}

double RateWindow::EarliestSendTime(double now, uint64_t amount) {
    Advance(now);
    if (samples.empty() || limit >= sum + amount) return now;
    uint64_t left = sum;
    for (const Sample& sample : samples) {
        if (sample.amount == left || limit >= left - sample.amount + amount) return sample.time + kLengthSeconds;
        left -= sample.amount;
    }
    return now;
}

// ---- RunParallelFor -----------------------------------------------------------------

void RunParallelFor(uint64_t count, const std::function<void(uint64_t)>& body) {
    detail::SharedParallelPool().Run(count, body);
}

uint32_t ParallelForRoom() { return detail::SharedParallelPool().Room(); }
