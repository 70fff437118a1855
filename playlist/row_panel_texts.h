#pragma once
// Small texts and conditions the panels and the main loop share about rows:
// a position in a count, the version part of a name, and the two conditions
// under which the loop draws its waiting spinner and its pulsing hint.
#include <cstdint>
#include <string>

// "0 / 0" for a count of 0 or less; "- / N" for a position outside 0..N-1;
// else "position+1 / N".
std::string PositionOfCountText(int32_t position, int32_t count);

// The name's last version token ("v" and its digits after "_", "." or "-",
// or at the start); the whole name when it holds none.
std::string VersionTokenOrWhole(const std::string& name);

// (a or b) and panel and (kind is -1 or 4).
bool HintCondition(bool a, bool b, bool panel, int32_t kind);
