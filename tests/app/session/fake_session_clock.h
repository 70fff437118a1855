#pragma once
// A session clock a test moves itself: each clock reads the seconds it is
// pointed at (0 when pointed at none). It is the one the steps read while it
// lives, and puts the still clock back when it goes.
#include "session/session_clock.h"

class FakeSessionClock final : public SessionClock {
public:
    explicit FakeSessionClock(const double* interface_seconds, const double* window_seconds = nullptr)
        : interface_(interface_seconds), window_(window_seconds) {
        UseSessionClock(this);
    }
    ~FakeSessionClock() override { UseSessionClock(nullptr); }
    FakeSessionClock(const FakeSessionClock&) = delete;
    FakeSessionClock& operator=(const FakeSessionClock&) = delete;

    void FollowWindow(const double* seconds) { window_ = seconds; }
    double InterfaceSeconds() const override { return interface_ ? *interface_ : 0.0; }
    double WindowSeconds() const override { return window_ ? *window_ : 0.0; }
    bool Running() const override { return window_ != nullptr; }

private:
    const double* interface_;
    const double* window_;
};
