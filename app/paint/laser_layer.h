#pragma once
// The laser pointer's step of the viewport: this seat's dot and fading
// trail, its sends to the other seats of a session at their pace, and the
// other seats' pointers with their names (its sound: app/playback/laser_hum.h).
#include <cstdint>
#include <deque>
#include <map>
#include <string>

struct ImDrawList;
struct LaserBinding;
struct LaserSample;
struct PictureMapping;
struct MainLoopState;
struct SessionState;
struct RemoteLaserTrail;

// After the drawings and the brush cursor, while the viewport shows the
// picture. `pointer_busy`: the A/B divider or a viewer control has the pointer.
void RunLaserStep(const SessionState& session, const MainLoopState& state, ImDrawList* draw_list,
                  const PictureMapping& mapping, bool hovered, bool pointer_busy);

// Whether the held left press began with the laser (a laser press never scrubs).
bool LaserPressHeld();

// This seat's trail: the pointer's samples of the last 0.3 s.
std::deque<LaserSample>& LocalLaserTrail();

// Another seat's dot and, while it shows inside the clip and the seat has a
// name, the name in a dark box beside it. Called with the lasers' mutex held.
void DrawRemoteLaserPointer(const LaserBinding& binding, const std::string& sender, const RemoteLaserTrail& pointer,
                            const std::map<std::string, std::string>& names, float ui_scale);
