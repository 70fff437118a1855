#pragma once
// The Essential inspector's colour card: the "Color correction" fold with a
// channel selector, a Reset link and five sliders (exposure, gamma and the
// red, green and blue gains) that edit the grade target's grade in place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/grading_params.h"
#include "model/item_rect.h"

struct EssentialColourCardModel {
    float scale = 1.0f;
    bool open = false;
    GradingParams* grade = nullptr;  // null: nothing to grade
    int32_t channel = 0;             // 0..5: RGBA, R, G, B, A, L
    // The shot's input colour space; no names: no field.
    const std::vector<std::string>* input_space_names = nullptr;
    int32_t input_space_index = -1;
    bool set_by_hand = false;
    std::string detected_space;  // "" when nothing was detected
    bool may_grade = true;       // false for a seat that does not drive the session
};

struct EssentialColourCardOutput {
    bool toggled = false;
    int32_t channel_pressed = -1;
    bool reset_pressed = false;
    bool slider_changed = false;
    int32_t colour_space_choice = -2;
    std::vector<ItemRect> colour_space_items;  // the open list's entries, automatic first  // -2 no change, -1
                                               // automatic, 0.. a built-in space
    ItemRect head, reset, colour_space;
    std::array<ItemRect, 6> channels{};
    std::array<ItemRect, 5> sliders{};
};

// The channel commands the six segments press, in segment order.
inline constexpr std::array<int32_t, 6> kEssentialChannelCommands{11, 12, 13, 14, 15, 65};
inline constexpr int32_t kResetAllGradingCommand = 48;

// "Auto (detected: ACEScg)"; "unknown" when nothing was detected.
std::string AutoColorSpaceLabel(const std::string& detected);

void DrawEssentialColourCard(const EssentialColourCardModel& model, EssentialColourCardOutput& out);
