#pragma once
// The viewer's title line and heads-up rows: a line of text fitted to its
// width and drawn in two tones, and the left, centred and right texts of a
// heads-up row. Main thread, inside a frame.
#include <cstdint>
#include <string_view>

struct ImDrawList;
struct ImFont;

inline constexpr int kTitleRestColourSlot = 303;  // the part after the split
inline constexpr float kTitleRestAlpha = 0.62f;
inline constexpr int kHudTextColourSlot = 306;

struct TitleLine {
    ImDrawList* draw = nullptr;
    float x = 0.0f, top = 0.0f;
    float offset = 0.0f;  // from the line's top to the text
    float width = 0.0f;   // the text is fitted to it with an ellipsis
};

// The fitted text cut at `split` (a byte index): the part in the given colour
// and the rest. A split of -1, or one not inside the text, leaves no rest.
struct TwoToneParts {
    std::string_view first, rest;
};
TwoToneParts SplitTwoTone(std::string_view fitted, int32_t split);

// Draws `text` fitted to the line: before `split` in `colour`, the rest in
// slot 303 at 62 percent alpha.
void DrawTwoToneLine(const TitleLine& line, std::string_view text, uint32_t colour, int32_t split);

enum class HudAlign { Left, Centre, Right };

struct HudRow {
    ImDrawList* draw = nullptr;
    ImFont* font = nullptr;  // null: the current font
    float size = 0.0f;       // 0: the current font size
    float left = 0.0f, right = 0.0f;
    float y = 0.0f;
    float padding = 0.0f;
};

// Where a text of `width` starts in the row for its alignment.
float HudTextX(HudAlign align, float left, float right, float padding, float width);

// Draws one text of the row in slot 306 at its alignment's place.
void DrawHudRowText(const HudRow& row, HudAlign align, std::string_view text);
