#pragma once
// When this seat's laser pointer goes to the other seats of a session: while
// it hovers, when it moves (at most every 0.03 s) and every 0.3 s standing
// still; while pressed, every 0.03 s; and one ending message when it leaves.
// Pure: the viewport feeds the frame's facts, the session sends.
#include <cstdint>

enum class LaserSend : int32_t { kNothing = 0, kShown = 1, kEnded = 2 };

struct LaserSendState {
    bool press_latch = false;  // the held press began with the laser active
    bool shown = false;        // the pointer was last sent as shown
    double last_send = 0.0;
    float last_x = 0.0f, last_y = 0.0f;

    LaserSend Step(bool clicked, bool held, bool active, double now, float u, float v);
    // When the still pointer's next keep-alive is due; -1 while it is not shown.
    double KeepaliveTime() const;
};

// The laser press the viewport's scrub reads: a left click made with the laser
// tool, kept while the button is held.
bool LaserPressLatch(bool& press, bool clicked, bool held, bool laser_tool);

// The hum's speed (0..1) eased toward the pointer's: pixels a second over 1500.
float EaseLaserSpeed(float speed, float distance_pixels, double seconds);
