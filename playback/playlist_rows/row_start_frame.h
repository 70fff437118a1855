#pragma once
// Renumbering the current row's frames from the timeline's start number. The
// playlist lives on a higher floor: it installs the writer that stores the
// number under its lock and marks the playlist changed when it differs.
#include <cstdint>
#include <functional>

inline constexpr int32_t kNoStartFrame = -1;
inline constexpr int32_t kMaxStartFrame = 10000000;

// Kept within -1 (no start frame set) .. 10000000.
int32_t ClampStartFrameNumber(int64_t start);

using RowStartFrameWriter = std::function<void(int32_t start)>;
void SetRowStartFrameWriter(RowStartFrameWriter writer);

// Hands the clamped number to the installed writer; nothing without one.
void SetRowStartFrameNumber(int64_t start);
