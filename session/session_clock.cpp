/*
 * Keeps one pointer to the clock in use, which starts at and falls back to a motionless clock, so
 * CurrentSessionClock always has an object to refer to.
 */
#include "session/session_clock.h"

namespace {

class StillClock final : public SessionClock {
public:
    double InterfaceSeconds() const override { return 0.0; }
    double WindowSeconds() const override { return 0.0; }
    bool Running() const override { return false; }
};

const StillClock kStillSessionClock;
const SessionClock* g_session_clock = &kStillSessionClock;

}  // namespace

const SessionClock& CurrentSessionClock() { return *g_session_clock; }

void UseSessionClock(const SessionClock* clock) { g_session_clock = clock ? clock : &kStillSessionClock; }
