#pragma once
// What the Color menu's grade entries do: the edit track (A, B, or both with
// B following A), the stage switches, and the white-balance and offset
// fields. They act on the live grades of the tracks at once. Main thread.
#include <cstdint>

#include "app/shared/main_menu_model.h"

struct MainLoopState;
struct GradingParams;

GradeMenuFacts GradeMenuFactsOf(const MainLoopState& state, bool track_b_has_source);

// 0 track A, 1 track B, 2 tracks A+B; B and A+B only while B has a source.
void ChooseEditTrack(MainLoopState& state, int32_t target, bool track_b_has_source);

// Flips one stage: A's bit for A, B's for B; with A+B, A's bit flips and
// B's takes the same new state.
void FlipGradeStage(const MainLoopState& state, int32_t stage);

// The fields of the white-balance stage and the offsets, with their reset,
// writing `grade` alone. True when a value changed.
bool DrawWhiteBalanceMenu(GradingParams& grade);
