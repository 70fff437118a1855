#pragma once
// The kit's choice controls, drawn by the kit over an invisible button (which
// gives hover and click): the segmented control, the option toggle, the pill
// button, the choice chip, the check row of menus and the two dropdowns.
// Sizes are pixels at scale 1; colours are theme slots. A null font means the
// current font, a font size that is not positive the current size (the choice
// chip takes its size as given).
#include <cstdint>
#include <functional>

#include <imgui.h>

#include "ui/overlay_geometry.h"  // ScreenRect

// Draws an icon into the rectangle min..max in a packed colour; an empty one
// draws nothing.
using IconPainter = std::function<void(ImDrawList*, const ImVec2& min, const ImVec2& max, uint32_t colour)>;

// One of `count` segments; a label is the segment's id and, up to "##", its
// text. `weights` (optional) give each segment's share of the width, the last
// taking what remains; `out_rects` (optional) receive the segments. Returns
// the segment clicked in this frame, or -1. Takes exactly `size`.
int32_t DrawSegmentedControl(const char* const* labels, int32_t count, int32_t selected, ImVec2 size, float scale,
                             const float* weights = nullptr, ScreenRect* out_rects = nullptr);

// The same inside the id scope `id`, for two controls in one window whose
// labels are alike.
int32_t DrawSegmentedControlWithId(const char* id, const char* const* labels, int32_t count, int32_t selected,
                                   ImVec2 size, float scale, ScreenRect* out_rects);

// Whether each label, with its padding, fits its equal share of `width` in
// the current font.
bool SegmentLabelsFitSideBySide(const char* const* labels, int32_t count, float width, float scale);

// The segmented control of `width` when its labels fit side by side, one
// `row_height` tall; otherwise its segments stacked one above another, each
// the full width and a label too long even for that wrapped in its
// segment, so that no label runs into its neighbour or out of its segment.
// Takes the width and the height it needs; `out_rects` as above.
int32_t DrawSegmentedChoice(const char* id, const char* const* labels, int32_t count, int32_t selected, float width,
                            float row_height, float scale, ScreenRect* out_rects);

// A rounded button showing an on state; a size part that is not positive is
// worked out from the text and icon. True when clicked and enabled; the
// caller flips its own state.
bool DrawOptionToggle(const char* id, const char* text, ImVec2 size, bool on, float scale, const IconPainter& icon = {},
                      float icon_size = 0.0f, ImFont* font = nullptr, float font_size = 0.0f, bool enabled = true);
// The width DrawOptionToggle takes when its width is not given.
float OptionToggleWidth(const char* text, float scale, float icon_size = 0.0f, ImFont* font = nullptr,
                        float font_size = 0.0f);

// A full pill at `pos`; `text` is drawn whole. True when clicked.
bool PillButton(const char* id, const char* text, ImVec2 pos, ImVec2 size, bool selected, float border_thickness,
                ScreenRect* out_rect = nullptr);

// Icon, text and a chevron; lit while open or hovered.
bool DrawDropdownButton(const char* id, const char* text, ImVec2 size, bool open, float scale,
                        const IconPainter& icon = {}, float icon_size = 0.0f, ImFont* font = nullptr,
                        float font_size = 0.0f);

// The geometry of DrawSegmentedControl, without drawing: each segment's left
// edge offset from the control's left and its width.
struct SegmentSpan {
    float x = 0.0f;
    float width = 0.0f;
};
void SegmentSpans(int32_t count, float width, float scale, const float* weights, SegmentSpan* out);
