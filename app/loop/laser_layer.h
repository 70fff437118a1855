#pragma once
// The laser pointer's step of the viewport: this seat's dot and fading
// trail, its sends to the other seats of a session at their pace, and the
// other seats' pointers with their names.
#include <atomic>
#include <cstdint>

struct ImDrawList;
struct PictureMapping;
struct PlayerLoop;

// After the drawings and the brush cursor, while the viewport shows the
// picture. `pointer_busy`: the A/B divider or a viewer control has the pointer.
void RunLaserStep(const PlayerLoop& loop, ImDrawList* draw_list, const PictureMapping& mapping, bool hovered,
                  bool pointer_busy);

// Whether the held left press began with the laser (a laser press never scrubs).
bool LaserPressHeld();

// The sound device's add-on: while the hum setting is on and the pointer
// shows, a hum whose pitch and loudness follow its speed.
void MixLaserHum(float* out, int32_t frames, int32_t channels, int32_t rate, float volume);

// For the sound device: the pointer's speed 0..1 and whether it shows.
std::atomic<float>& LaserSpeed();
std::atomic<bool>& LaserActiveForSound();
