#include "app/playback/laser_hum.h"

#include <algorithm>

#include "review/laser_pointer_hum.h"
#include "settings/preference_store.h"

std::atomic<float>& LaserSpeed() {
    static std::atomic<float> speed{0.0f};
    return speed;
}

std::atomic<bool>& LaserActiveForSound() {
    static std::atomic<bool> active{false};
    return active;
}

void MixLaserHum(float* out, int32_t frames, int32_t channels, int32_t rate, float volume) {
    // The audio thread's own: the hum's phase and envelope run on from buffer to buffer.
    static LaserHumState hum;
    const bool active = Preferences().laser_sound.Load() && LaserActiveForSound().load(std::memory_order_relaxed);
    const float speed = LaserSpeed().load(std::memory_order_relaxed);
    LaserPointerHum(hum, out, frames, channels, active, speed, std::clamp(volume, 0.0f, 1.0f), rate);
}
