#pragma once
// Frame numbers as SMPTE-style timecodes.
#include <cstdint>
#include <string>

// "HH:MM:SS:FF" for a frame index at a frame rate. Frames are counted at the
// rate rounded to whole frames (29.97 counts as 30). With `drop_frame` at a
// rate within 0.01 of 30000/1001 or 60000/1001, frame numbers 0 and 1 (or 0 to 3) are skipped at
// the start of every minute except each tenth, so the timecode follows the
// clock, and the frames follow ";" ("HH:MM:SS;FF"); at other rates, a true 30
// or 60 among them, the flag changes nothing. A rate that is not a positive
// number, or rounds to 0, counts as 24. A negative frame is written with a leading "-". Hours
// do not wrap at 24.
std::string FormatTimecode(int64_t frame, double fps, bool drop_frame);
