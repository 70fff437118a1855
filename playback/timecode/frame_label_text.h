#pragma once
// The label of a frame number on the timeline: its timecode while the user
// shows timecodes ("display_in_timecode"), else its decimal number.
#include <cstdint>
#include <string>

// The timecode uses the drop-frame choice (DropFrameChoice) of the current
// row's media. Main thread.
std::string FrameLabelText(int32_t frame, double fps);
