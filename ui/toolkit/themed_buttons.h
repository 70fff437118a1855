#pragma once
// The widget kit's buttons: the accent button, the outlined button and its
// toggle form, the three-variant text button with its width rule, the button
// in caller-given colours, the rounded field style, and the measures of text
// buttons and pills. Main thread, inside a frame, drawing into the current
// window. Labels may carry a hidden part after "##": only the visible part is
// measured and drawn, the whole label is the identifier. Sizes are pixels at
// scale 1 times the interface scale.
#include <cstdint>

#include <imgui.h>

#include "model/item_rect.h"

// IconLabelButton's variants; any other value is a plain text button.
inline constexpr int kButtonPrimary = 0;
inline constexpr int kButtonSecondary = 1;
inline constexpr int kButtonDanger = 2;

// A library button in the accent colours; never true while disabled.
bool PrimaryButton(const char* label, const ImVec2& size, bool enabled = true);
// A window's main action: PrimaryButton while it can run; while it cannot,
// the outlined button at the disabled alpha, so that a disabled "Export 0
// files" no longer reads as the button to press.
bool MainActionButton(const char* label, const ImVec2& size, bool enabled);
// A transparent button with a one-pixel border.
bool OutlineButton(const char* label, const ImVec2& size);
// The outlined button with a filled face and primary text while selected.
bool OutlineToggleButton(const char* label, const ImVec2& size, bool selected);

// The cursor moved right so that an item of `width` ends at the content
// edge; never left of where it stands. Every dialog keeps its closing button
// there, so Close is found on one side whichever dialog is open.
void AlignNextItemRight(float width);
// A plain button of `label`, standing at the content edge as above.
bool ButtonAtRight(const char* label, float width = 0.0f);

// A dialog's closing pair, where every dialog keeps it: at the content edge,
// the dialog's own action rightmost (greyed while it cannot run) and Cancel
// before it. Plain buttons, each as wide as its label.
struct DialogButtonsDrawn {
    bool cancel = false;  // clicked in this frame
    bool act = false;     // clicked in this frame while enabled
    ItemRect cancel_rect, act_rect;
};
DialogButtonsDrawn CancelAndActionAtRight(const char* cancel_label, const char* act_label, bool act_enabled = true);

// Pushes the rounded field style for the next text field, number field or
// combo box of the given row height; PopPillButtonStyle after the field.
void PushPillButtonStyle(float height, float scale);
void PopPillButtonStyle();

// A button drawn by the kit itself in one of the variants. `font` null means
// the current font; the text is drawn at round(scale x font_size).
bool IconLabelButton(const char* label, const ImVec2& size, int variant, float scale, bool enabled = true,
                     ImFont* font = nullptr, float font_size = 13.0f);
// The width that makes IconLabelButton of the same font size fit its label:
// round(text width + 2 x round(scale x pad_x)).
float IconLabelButtonWidth(const char* label, float scale, ImFont* font, float font_size, float pad_x);

// A button in caller-given packed colours; `out_rect` (may be null) receives
// its rectangle. A transparent fill shows slot 2 while hovered; a transparent
// border draws no outline.
bool CustomColorButton(const char* id, const char* label, const ImVec2& size, uint32_t fill, uint32_t text_colour,
                       uint32_t border, float rounding, bool enabled = true, ItemRect* out_rect = nullptr);

// The width of a pill holding a status mark, a text and a chevron.
float PillWidthForText(const char* text, ImFont* font, float font_size, float scale);
