#pragma once
// The laser pointer's step of the viewport: this seat's dot and fading
// trail, its sends to the other seats of a session at their pace, and the
// other seats' pointers with their names.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

struct ImDrawList;
struct LaserBinding;
struct LaserSample;
struct PictureMapping;
struct PlayerLoop;
struct RemoteLaserTrail;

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

// This seat's trail: the pointer's samples of the last 0.3 s.
std::deque<LaserSample>& LocalLaserTrail();

// Another seat's dot and, while it shows inside the clip and the seat has a
// name, the name in a dark box beside it. Called with the lasers' mutex held.
void DrawRemoteLaserPointer(const LaserBinding& binding, const std::string& sender, const RemoteLaserTrail& pointer,
                            const std::map<std::string, std::string>& names, float ui_scale);
