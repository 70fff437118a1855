#pragma once
// The channel buttons' labels, in channel view order (0 RGBA, 1 R, 2 G, 3 B,
// 4 A, 5 luma).
inline constexpr const char* kChannelLabels[6] = {"RGBA", "R", "G", "B", "A", "L"};
