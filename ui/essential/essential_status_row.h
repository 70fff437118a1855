#pragma once
// The row under the Essential transport that decides the shot on screen:
// "Not Approved", "Pending" and "Approved" with a dot, the decision's icon
// and the count of rows holding it; "Next Shot →", which becomes "Finish
// Review" once every shot is decided; and the keys' hint. A pure view.
#include <array>
#include <cstdint>
#include <string>

#include "model/item_rect.h"

struct EssentialStatusRowModel {
    float scale = 1.0f;
    bool shot_on_screen = false;
    int32_t decision = 0;  // of the current row
    int32_t pending_count = 0;
    int32_t approved_count = 0;
    int32_t not_approved_count = 0;
    bool has_next = false;
    std::string hint;
    std::array<std::string, 3> key_labels;  // Not Approved, Pending, Approved; "" unbound
    float centre_x = 0.0f;
    bool all_decided = false;
};

struct EssentialStatusRowOutput {
    int32_t decision_clicked = -1;
    bool next_clicked = false;
    bool has_next = false;
    bool finish_clicked = false;
    bool all_decided = false;
    int32_t current_decision = -1;
    bool hint_shown = false;
    std::array<ItemRect, 3> segments{};  // in display order
    ItemRect next_shot;
    ItemRect hint;
    std::array<ItemRect, 3> hint_caps{};  // each bound key's cap in the hint, in display order
    // Each bound key's cap in its decision button, where the hint finds no room.
    std::array<ItemRect, 3> segment_caps{};
    ItemRect tooltip_key_cap;  // the key's cap in a hovered decision's tooltip
    ItemRect row;
};

// Display order of the decisions: Not Approved, Pending, Approved.
inline constexpr std::array<int32_t, 3> kStatusRowDecisions{2, 0, 1};

// The three key labels joined by " / " (an empty one "Unbound") and
// " decide and move to the next shot".
std::string DecideKeysSentence(const std::array<std::string, 3>& labels);

// Every shot decided: a shot on screen, at least one row, none pending, no
// next one to go to.
bool StatusRowAllDecided(bool shot_on_screen, int32_t rows, int32_t pending, bool has_next);

void DrawEssentialStatusRow(EssentialStatusRowOutput& out, const EssentialStatusRowModel& model);
