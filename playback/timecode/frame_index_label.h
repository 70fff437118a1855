#pragma once
// The frame texts of the timeline panel: a frame's label, the timecode shown
// in tooltips and the length of the playback range, each in frame numbers or
// in timecode as the user chose ("display_in_timecode").
#include <cstdint>
#include <string>

// The timecode of a frame number at the clip's rate, drop-frame where the
// rate has that form and the clip or the preference asks for it.
std::string TimelineTimecode(int64_t number, double fps);

// The label of a frame index: the timecode of start + index with timecode
// display on, else its decimal number.
std::string FrameIndexLabel(int64_t index, int32_t start, double fps);
std::string FrameIndexLabelWith(int64_t index, int32_t start, double fps, bool timecode, bool drop_frame);

// The playback range's length: "selection / count" when the selection is
// shorter than the clip, else the count alone; with timecode display each
// number is a short timecode (the frames field dropped, and a leading "00:"
// hours group too).
std::string FormatRangeLength(int64_t selection, int64_t count, double fps);
std::string RangeLengthTextWith(int64_t selection, int64_t count, double fps, bool timecode, bool drop_frame);

// A timecode without its frames field and without a leading "00:" hours group.
std::string ShortTimecode(int64_t frames, double fps, bool drop_frame);
