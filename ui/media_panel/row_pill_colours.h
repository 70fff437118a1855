#pragma once
// The small colour table of the playlist rows' pills and RAM dots: nine
// colours per look, so a row's state reads the same on every theme.
#include <cstdint>

// 0 classic, 1 dark, 2 light, 3 neon, for an applied theme id (1 and 3 dark,
// 2 light, 4 neon, anything else classic).
int32_t RowPillThemeGroup(int32_t theme_id);

// A pill's packed colour (ImGui's ABGR): the selected colour when selected,
// otherwise by kind (0 muted, 2 dim, 4 and 8 green, 5 and 9 orange, 10 grey,
// anything else the neutral colour).
uint32_t StatusPillColor(bool selected, int32_t kind, int32_t theme_group);

// The row's RAM state dot (codes of `RowRamState`) on the applied theme.
uint32_t RowRamStateColor(int32_t code);
