/*
 * Decides for each frame whether the pointer is sent, ended or left alone, and keeps the small
 * press and speed values that go with it. Step changes the last point and time only when it
 * returns kShown, so both limits count from the last real send.
 */
#include "review/annotations/laser_send.h"

#include <algorithm>

namespace {

constexpr double kLaserSendGap = 0.03;
constexpr double kLaserKeepalive = 0.3;

}  // namespace

LaserSend LaserSendThrottle::Step(bool clicked, bool held, bool hovering, double now, float u, float v) {
    if (clicked) armed = hovering;
    // Comes after the click test, so a click already released in the same frame leaves nothing
    // armed.
    if (!held) armed = false;
    const bool pressing = held && armed && hovering;
    const bool hover_point = !held && hovering;
    if (!pressing && !hover_point) {
        if (!active) return LaserSend::kNothing;
        active = false;
        return LaserSend::kEnded;
    }
    if (active) {
        const double since = now - last_send;
        if (since < kLaserSendGap) return LaserSend::kNothing;
        if (hover_point && u == last_x && v == last_y && since < kLaserKeepalive) return LaserSend::kNothing;
    }
    last_send = now;
    last_x = u;
    last_y = v;
    hover_only = hover_point;
    active = true;
    return LaserSend::kShown;
}

double LaserSendThrottle::NextDue() const { return active ? last_send + kLaserKeepalive : -1.0; }

bool LatchLaserPress(bool& latch, bool laser_tool, bool clicked, bool held) {
    if (clicked) latch = laser_tool;
    else if (!held)
        latch = false;
    return latch;
}

float EaseLaserSpeed(float speed, float distance_pixels, double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) return speed;
    // 750 pixels in one second aim at 0.5; from rest one call moves the speed to 0.175.
    const float target = std::min(1.0f, static_cast<float>(distance_pixels / seconds / 1500.0));
    return speed + (target - speed) * 0.35f;
}
