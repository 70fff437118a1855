#pragma once
// The primary monitor's current video mode, stored at start-up when the
// window system reports one; 0 by 0 when unknown. Read from any thread.
#include <cstdint>

void StorePrimaryMonitorSize(int32_t width, int32_t height);
