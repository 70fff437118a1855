#pragma once
// The Essential inspector's colour card: the "Color correction" fold with a
// channel selector, a Reset link and five sliders (exposure, gamma and the
// red, green and blue gains) that edit the grade target's grade in place.
#include <array>
#include <cstdint>

#include "model/grading_params.h"
#include "model/item_rect.h"

struct EssentialColourCardModel {
    float scale = 1.0f;
    bool open = false;
    GradingParams* grade = nullptr;  // null: nothing to grade
    int32_t channel = 0;             // 0..5: RGBA, R, G, B, A, L
};

struct EssentialColourCardOutput {
    bool toggled = false;
    int32_t channel_pressed = -1;
    bool reset_pressed = false;
    bool slider_changed = false;
    ItemRect head, reset;
    std::array<ItemRect, 6> channels{};
    std::array<ItemRect, 5> sliders{};
};

// The channel commands the six segments press, in segment order.
inline constexpr std::array<int32_t, 6> kEssentialChannelCommands{11, 12, 13, 14, 15, 65};
inline constexpr int32_t kResetAllGradingCommand = 48;

void DrawEssentialColourCard(const EssentialColourCardModel& model, EssentialColourCardOutput& out);
