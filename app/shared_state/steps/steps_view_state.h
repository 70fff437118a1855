#pragma once
// Whether the Steps view is on and how it shows a step, kept below the
// features that ask it (compare's A/B toggle, the keyboard). Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How the stack display shows a step against the clock step.
using StepsLook = int32_t;
inline constexpr StepsLook kStepsLookStack = 0, kStepsLookWipe = 1, kStepsLookDifference = 2;
// 0 the stack display, 1 the layout display (the grid).
using StepsDisplay = int32_t;

struct StepsViewState {
    bool active = false;
    bool leaving = false;
    bool asked = false;
    StepsLook look = kStepsLookStack;
    StepsDisplay display = 0;
    std::string asked_path;
    double asked_at_ms = 0.0;
    int64_t asked_frame = 0;  // the interface frame of the ask
    int32_t reasks = 0;
    int32_t last_mode = 0;
    bool ready = true;
    uint64_t seen_playlist_change = ~0ull;
    // The A/B settings the view borrowed, given back when it closes.
    bool saved = false;
    bool compare_on = false;
    int32_t compare_view = 0;
    bool difference = false;
    std::string b_path;
    bool b_pinned = false;
    bool sound_a = true;
    bool sound_b = true;
    // Where the bar was last drawn, for the state report.
    int64_t bar_frame = -1000;
    std::vector<std::array<float, 4>> bar_buttons;
    std::array<float, 4> bar_plus{};
    std::array<float, 4> bar_grid{};
    bool bar_menu_open = false;
    std::array<float, 4> bar_popup{};
    bool bar_popup_shown = false;
};

StepsViewState& TheStepsView();

// The view is on and shown.
bool StepsViewActive();

// "Toggle A/B Compare Mode" while the view is on: swaps the stack look and
// the wipe (the difference goes back to the stack look).
void StepsKeyToggleLook();
