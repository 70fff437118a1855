#include "review/annotations/laser_send.h"

#include <algorithm>

namespace {

constexpr double kLaserSendGap = 0.03;
constexpr double kLaserKeepalive = 0.3;

}  // namespace

LaserSend LaserSendState::Step(bool clicked, bool held, bool active, double now, float u, float v) {
    if (clicked) press_latch = active;
    if (!held) press_latch = false;
    const bool pressed = held && press_latch && active;
    const bool hovering = !held && active;
    if (!pressed && !hovering) {
        if (!shown) return LaserSend::kNothing;
        shown = false;
        return LaserSend::kEnded;
    }
    if (shown) {
        const double since = now - last_send;
        if (since < kLaserSendGap) return LaserSend::kNothing;
        if (hovering && u == last_x && v == last_y && since < kLaserKeepalive) return LaserSend::kNothing;
    }
    last_send = now;
    last_x = u;
    last_y = v;
    shown = true;
    return LaserSend::kShown;
}

double LaserSendState::KeepaliveTime() const { return shown ? last_send + kLaserKeepalive : -1.0; }

bool LaserPressLatch(bool& press, bool clicked, bool held, bool laser_tool) {
    if (clicked) press = laser_tool;
    else if (!held) press = false;
    return press;
}

float EaseLaserSpeed(float speed, float distance_pixels, double seconds) {
    if (!(seconds > 0.0)) return speed;
    const float target = std::min(1.0f, static_cast<float>(distance_pixels / seconds / 1500.0));
    return speed + (target - speed) * 0.35f;
}
