#pragma once
// Whether timecodes are counted in drop-frame form. Only 29.97 and 59.94 fps
// have a drop-frame form; there the media's own timecode decides when the file
// says, otherwise the preference "timecode_drop_frame".
#include <cstdint>
#include <map>
#include <string>

// What a clip's metadata says: a "timecode" entry (name in any case) whose last
// ':', ';' or '.' is not its last character gives 0 for ':' and 1 for ';' or
// '.'; else an "smpte:timecode" entry gives bit 6 of its integer value; -1
// when neither says.
int32_t DropFrameFromMetadata(const std::map<std::string, std::string>& metadata);

// The drop-frame flag of a media path: 1 drop-frame, 0 not, -1 unknown. Read
// from the clip record store's metadata, else from the clip on screen when it
// is the current row's media; kept per path until the store's records change.
// Any thread.
int32_t DropFrameOfMedia(const std::string& path);

// True when `fps` is within 0.01 of 30000/1001 or 60000/1001.
bool IsDropFrameRate(double fps);

// The one rule: false at any rate without a drop-frame form; otherwise the
// media's flag when it says (1 or 0), else `fallback`.
bool DropFrameChoice(double fps, int32_t media_flag, bool fallback);

// Whether timecodes at `rate` are drop-frame for the clip on screen: its
// flag when known, else `fallback`; false at a rate without a drop-frame form.
bool UseDropFrameTimecode(double rate, bool fallback);

// The same with the preference as the fallback.
bool DropFrameForRate(double rate);
