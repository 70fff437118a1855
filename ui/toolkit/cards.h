#pragma once
// Cards: rounded framed groups whose frame lies behind their content; the
// round avatar with initials, the fitting of avatars into a row, and the
// labelled meter row of the memory settings.
#include <cstdint>
#include <functional>
#include <vector>

#include <imgui.h>

#include "model/item_rect.h"

// Opens a card in the current window, its contents kept round(12 s) inside
// its left and right borders; every BeginCard is matched by one EndCard with
// the same scale in the same window.
void BeginCard(const char* id, float scale);
// Closes the card, draws its frame behind the content and returns the frame.
ItemRect EndCard(float scale);

// A filled circle of `colour` with the initials centred in it (the font at
// 0.72 of the unscaled size; current when null); reserves diameter x diameter.
// Returns where the initials went.
ImVec2 DrawCardTitle(const char* initials, const ImVec4& colour, float diameter, ImFont* font);

struct FitRow {
    std::vector<int32_t> shown;
    int32_t left_out = 0;
};

// Which of the `ordered` items fit in a row of `width`: all when they fit,
// else the first n - 1 of the n places (the last keeps room for a "+N"
// marker the caller draws), none when only one place fits.
FitRow FitItemsInRow(const std::vector<int32_t>& ordered, float width, float item_width, float gap);

// The two filled segments of a meter track from x0 over `width`: the first
// fraction clamped to 0..1, the second to what the first leaves.
struct MeterSegments {
    float first_end = 0.0f;
    float second_end = 0.0f;
};
MeterSegments MeterSegmentsFor(float x0, float width, float first_fraction, float second_fraction);

// What a settings card gives its rows: its scale, its font and the mark of
// the preferences search (given the label and the scale; its result is the row's).
struct SettingCard {
    float scale = 1.0f;
    ImFont* font = nullptr;
    std::function<bool(const char* label, float scale)> mark_item;
};

// The labelled meter row of the memory settings card: label, value on the
// right (or on the next line when narrow), a two-segment meter, an optional
// hint and a tooltip over the row.
bool DrawSettingLabel(const SettingCard& card, const char* label, const char* value, float first_fraction,
                      int first_slot, float second_fraction, int second_slot, const char* hint, const char* tooltip);
