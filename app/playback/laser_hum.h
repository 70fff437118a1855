#pragma once
// The laser pointer's sound: while the hum setting is on and the pointer
// shows, the sound device mixes in a hum whose pitch and loudness follow the
// pointer's speed. The viewport's laser step writes the two figures on the
// main thread; the sound device reads them on its own.
#include <atomic>
#include <cstdint>

// The sound device's add-on.
void MixLaserHum(float* out, int32_t frames, int32_t channels, int32_t rate, float volume);

// For the sound device: the pointer's speed 0..1 and whether it shows.
std::atomic<float>& LaserSpeed();
std::atomic<bool>& LaserActiveForSound();
