#pragma once
// The path of the clip on screen on track A.
#include <string>

// While track A shows a movie, a copy of its movie path; otherwise the first
// frame file of track A's frame list; "" when the list is empty.
std::string CurrentClipPath();
