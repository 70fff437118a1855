#pragma once
// Words and names that some preferences store in place of numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "auto" gives 0, "off" gives 1, ASCII letter case ignored; any other text
// (the empty text included) is refused and `mode` is left as it was.
bool ParseAutoOffMode(std::string_view text, int32_t& mode);

// The memory notices a user may dismiss for good, as bits of one 32-bit set.
inline constexpr int kDismissedAlphaBit = 3;
inline constexpr int kDismissedLayersBit = 4;
inline constexpr int kDismissedRamFitBit = 7;

// The names of the set bits in bit order: "alpha", "layers" and "ram_fit";
// other bits have no name and give nothing.
std::vector<std::string> DismissedNoticeNames(uint32_t dismissed);
// The bit a name stands for (exact comparison), or -1.
int DismissedNoticeBit(std::string_view name);
