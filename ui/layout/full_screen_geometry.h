#pragma once
// Where the full-screen window goes: the monitor under the window, and the
// rectangle it covers there.
#include <cstdint>
#include <vector>

struct ScreenBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The index of the monitor with the largest overlap with `rect` (the first on
// a tie); when none overlaps, the monitor of positive size nearest the
// rectangle's centre; -1 when there is none.
int32_t PickMonitorForRect(const ScreenBox& rect, const std::vector<ScreenBox>& monitors);

// The full-screen rectangle over `monitor`. Presented through the compositor,
// it is one pixel larger than the monitor on the first side (bottom, right,
// top, left) whose added strip touches no listed monitor, so the compositor
// never takes the window for an exact full-screen one; else the monitor itself.
ScreenBox DwmPresentRect(const ScreenBox& monitor, const std::vector<ScreenBox>& monitors, bool through_compositor);
