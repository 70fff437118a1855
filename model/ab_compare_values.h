#pragma once
// Small values of the A/B compare that records and the playback floor share:
// the wipe line's position and angle as every outside source must give them,
// and the three words of the compare views.
#include <cstdint>
#include <string_view>

// 0.5 when `x` is not finite, else `x` limited to [0, 1]. Every wipe position
// that comes from outside (automation, session file, session message) passes here.
float ClampWipePosition(float x);

// The wipe angle kept in [0, 360): 0 for an angle that is not finite, else the
// angle modulo 360 made non-negative (-90 gives 270, 725 gives 5).
float WrapDegrees(float angle);

// "a" for view 0, "b" for view 2, "wipe" for any other value.
const char* AbViewName(int32_t view);

// The view of one of those three words (letter case ignored): true and 0, 2 or 1 in
// `view`; false with `view` untouched for any other text.
bool ParseAbView(std::string_view word, int32_t& view);

// A stored view counts only while stored compare was on; otherwise the wipe (1).
int32_t ViewWhenCompare(bool ab_mode, int32_t view);
