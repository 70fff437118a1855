#pragma once
// A row of text chips, each with a small cross that removes it (the e-mail
// addresses waiting to be invited). Chips flow onto new lines when the room
// ends.
#include <array>
#include <string>
#include <vector>

// Draws the chips at the cursor; the index of the chip whose cross was
// pressed this frame (the last when several were), else -1. The caller
// removes that entry. Nothing is drawn for an empty list.
// `remove_boxes`, when given, receives each cross's screen box (x1, y1, x2, y2).
int DrawRemovableChips(const std::vector<std::string>& texts, float scale,
                       std::vector<std::array<float, 4>>* remove_boxes = nullptr);
