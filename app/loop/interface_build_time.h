#pragma once
// How long each interface frame takes to build, from the start of the frame
// to the draw lists' hand-over before the swap: the count, the last, the
// longest of the last 240 frames and the total, in milliseconds. Main thread.
#include <nlohmann/json_fwd.hpp>

void StartUiBuildTimer();
void StopUiBuildTimer();
// The last frame's build time and the longest of the last 240, in ms.
double LastUiBuildMs();
double MaxUiBuildMs();
// {"count", "last", "recent_max", "total"}.
nlohmann::json InterfaceBuildTimesJson();
