#pragma once
// Whether timecodes are counted in drop-frame form. Only 29.97 and 59.94 fps
// have a drop-frame form; there the clip's own timecode decides when the file
// says, otherwise the user's preference.
#include <cstdint>
#include <functional>
#include <string>

// The drop-frame flag of a clip's own timecode: 1 drop-frame, 0 non-drop, -1
// when the file does not say (or for an empty path). Asked of the per-clip
// record store through the installed reader (-1 without one) and cached per
// path key until ForgetClipDropFrameFlags.
int32_t ClipDropFrameFlag(const std::string& path);

// The per-clip record store installs how to read a clip's flag (1, 0 or -1),
// and empties the cache whenever its records change.
void SetClipDropFrameReader(std::function<int32_t(const std::string& path)> reader);
void ForgetClipDropFrameFlags();

// True when `fps` is within 0.01 of 30000/1001 or 60000/1001.
bool IsDropFrameRate(double fps);

// The choice for a rate given the clip's flag: false at any rate without a
// drop-frame form; otherwise the flag when the clip says, else `fallback`.
bool DropFrameChoice(double fps, int32_t clip_flag, bool fallback);

// The choice for the clip on screen (the current row's media path). Callers
// pass the preference "timecode_drop_frame" as `fallback`. Main thread.
bool UseDropFrameTimecode(double fps, bool fallback);
