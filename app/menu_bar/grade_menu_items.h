#pragma once
// What the Color menu's grade entries do: the edit track (A, B, or both with
// B following A), the stage switches, and the white-balance and offset
// fields. They act on the live grades of the tracks at once. Main thread.
#include <cstdint>

#include "app/menu_bar/model/main_menu_model.h"

struct MainLoopState;
struct GradingParams;

GradeMenuFacts GradeMenuFactsOf(const MainLoopState& state, bool track_b_has_source);

// The fields of the white-balance stage and the offsets, with their reset,
// writing `grade` alone. True when a value changed.
bool DrawWhiteBalanceMenu(GradingParams& grade);
