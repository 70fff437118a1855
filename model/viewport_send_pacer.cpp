/*
 * Compares each capture with the previous one, to time the settling, and with the last one sent,
 * to see whether anything is new.
 */
#include "model/viewport_send_pacer.h"

bool ViewportSendPacer::ShouldSend(const ViewportState& current, double now) {
    if (!last_captured_ || ViewportStatesDiffer(current, *last_captured_)) {
        last_captured_ = current;
        last_change_time_ = now;
        settle_pending_ = true;
    }
    const bool settled = settle_pending_ && now - last_change_time_ >= kViewportSettleDelay;
    const bool changed = !last_sent_ || ViewportStatesDiffer(current, *last_sent_);
    const bool interval_passed = !last_sent_ || now - last_send_time_ >= kViewportSendInterval;
    const bool send = changed && (interval_passed || settled);
    if (send) {
        last_sent_ = current;
        last_send_time_ = now;
    }
    // Cleared even when nothing was sent, so each pause in movement gives a single settle check.
    if (settled) settle_pending_ = false;
    return send;
}
