/*
 * Keeps the laser pointers and trails of the other seats for the current session.
 * ApplyLaserPointer checks a received point, limits its size and takes the lock, lets
 * UpdateLaserState store the pointer, then extends or removes the sender's trail. UpdateLaserState
 * changes the same maps without locking, so its caller has to hold lasers.mutex.
 */
#include "app/session/session_lasers.h"

#include <algorithm>
#include <cmath>

// A size of 10 sent from a picture 1080 high becomes 5 on one 540 high. The negated comparison
// also catches a NaN height, which would pass a test for <= 0.
float ScaleLaserSize(float size, float sender_plate_height, float local_picture_height) {
    if (!(sender_plate_height > 0.0f) || !std::isfinite(local_picture_height) || local_picture_height < 1.0f)
        return size;
    return size * local_picture_height / sender_plate_height;
}

bool UpdateLaserState(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender,
                      float x, float y, bool active, float size, uint32_t color, double time) {
    // Pointers of an earlier session are dropped with the first point of a new one.
    if (lasers.session_id != current_session_id) {
        lasers.pointers.clear();
        lasers.trails.clear();
        lasers.session_id = current_session_id;
    }
    // At the limit only new senders are refused; known ones keep updating.
    if (lasers.pointers.size() >= kMostLaserPointers && lasers.pointers.count(sender) == 0) return false;
    LaserPointerState& pointer = lasers.pointers[sender];
    ++pointer.message_count;
    pointer.x = x;
    pointer.y = y;
    pointer.active = active;
    pointer.size = size;
    pointer.color = color;
    pointer.time = time;
    return true;
}

bool ApplyLaserPointer(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender,
                       float x, float y, bool active, float size, uint32_t color, double time) {
    // A peer's numbers are not trusted: a pointer off the number line is dropped.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size)) return false;
    size = std::clamp(size, kLeastLaserSize, kLargestLaserSize);
    std::lock_guard<std::mutex> lock(lasers.mutex);
    if (!UpdateLaserState(lasers, current_session_id, sender, x, y, active, size, color, time)) return false;
    // The trail goes, but the pointer entry stays, marked inactive.
    if (!active) {
        lasers.trails.erase(sender);
        return true;
    }
    RemoteLaserTrail& trail = lasers.trails[sender];
    trail.x = x;
    trail.y = y;
    trail.size = size;
    trail.color = color;
    trail.time = time;
    trail.samples.push_back({x, y, time});
    while (trail.samples.size() > kMaxLaserTrailSamples) trail.samples.pop_front();
    return true;
}
