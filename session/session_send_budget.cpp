/*
 * Limits sends by count per burst window and by bytes, with one shared budget so that all its
 * users draw on the same allowance.
 */
#include "platform/main_thread.h"
#include "session/session_send_budget.h"

void SessionSendBudget::StartBurstIfDue(double now) {
    if (burst_start < 0.0 || now - burst_start >= kBurstSeconds || now < burst_start) {
        burst_start = now;
        burst_count = 0;
    }
}

bool SessionSendBudget::TakeBurstSlot(double now) {
    StartBurstIfDue(now);
    if (!BurstHasRoom()) return false;
    ++burst_count;
    return true;
}

void SessionSendBudget::LimitBytesFor(bool drives) {
    bytes.limit = drives ? kPilotSendBytesPerSecond : kSeatSendBytesPerSecond;
}

bool SessionSendBudget::TrySend(double now, uint64_t message_bytes) {
    StartBurstIfDue(now);
    // The burst is tested first, so a full one spends no bytes.
    if (!BurstHasRoom() || !bytes.TrySpend(now, message_bytes)) return false;
    ++burst_count;
    return true;
}

double SessionSendBudget::RetryTime(double now, uint64_t message_bytes) {
    StartBurstIfDue(now);
    // With four sends since 10.0, a fifth at 10.08 is told 10.1, past the 0.099 s window.
    return BurstHasRoom() ? bytes.EarliestSendTime(now, message_bytes) : NextBurstTime();
}

SessionSendBudget& SharedSessionSendBudget() {
    static SessionSendBudget budget;
    DOVRANE_MAIN_THREAD_STATIC(budget);
    return budget;
}
