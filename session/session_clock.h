#pragma once
// The two clocks a session step reads: the interface's seconds, which the
// room's messages carry and the proposals' and rounds' timers count in, and
// the window system's seconds, which the transport, the seeks and the loop's
// wake-ups use. The player installs its real clocks when it wires the
// session; before that, and in a test that installs none, both read 0, as a
// step run without an interface must never touch the interface's own clock.
// Main thread only.
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual double InterfaceSeconds() const = 0;
    virtual double WindowSeconds() const = 0;
    // False for the still clock in place while none is installed: a wake-up
    // asked on it would be at a time the loop never reads.
    virtual bool Running() const { return true; }
};

// The clock the session steps read now.
const SessionClock& CurrentSessionClock();
// Makes `clock` the one the steps read (it must outlive its use); null puts
// the still clock back.
void UseSessionClock(const SessionClock* clock);
