#pragma once
// When this seat's laser pointer goes to the other seats of a session: while
// it hovers, when it moves (at most every 0.03 s) and every 0.3 s standing
// still; while pressed, every 0.03 s; and one ending message when it leaves.
// Pure: the viewport feeds the frame's facts, the session sends.
#include <cstdint>

enum class LaserSend : int32_t { kNothing = 0, kShown = 1, kEnded = 2 };

struct LaserSendThrottle {
    bool armed = false;       // the held press began over the picture with the laser
    bool active = false;      // the pointer was last sent as shown
    bool hover_only = false;  // the last point sent was a hover, not a press
    double last_send = 0.0;
    float last_x = 0.0f, last_y = 0.0f;

    // `hovering`: the pointer is over the picture with the laser tool in hand.
    LaserSend Step(bool clicked, bool held, bool hovering, double now, float u, float v);
    // When the still pointer's next keep-alive is due; -1 while it is not shown.
    double NextDue() const;
};

// The laser press the viewport's scrub reads: a left click made with the laser
// tool, kept while the button is held.
bool LatchLaserPress(bool& latch, bool laser_tool, bool clicked, bool held);

// The hum's speed (0..1) eased toward the pointer's: pixels a second over 1500.
float EaseLaserSpeed(float speed, float distance_pixels, double seconds);
