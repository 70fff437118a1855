/*
 * Turns pointer input on the contact sheet into strokes, erasures or text notes, paints them, and
 * runs the bar that sets tool, colour, size and opacity. A press, drag and release pass through
 * StartStroke, ExtendStroke and EndStroke, which build `in_progress` and hand it to Commit. Points
 * are stored in sheet units: ContactSheetPointerPoint maps the mouse into them and ToScreen maps
 * them back for painting. The bar's controls write to one shared settings object that the next
 * stroke or note reads. While drawing, the bar also measures itself, for its own width in the next
 * frame and for the JSON report.
 */
#include "app/contact_sheet/contact_sheet_paint.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_notes.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_value_slider.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr int kSeparatorColour = 5;
constexpr int kOutlineColour = 6;

constexpr std::array<std::array<float, 4>, 6> kSwatches = {
    {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0.4f, 0.7f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}}};

// The order is that of the numbers passed to Record: 0 to 3 for the first four tools, 4 shape, 5
// eraser, 6 colour, 7 and 8 the sliders, 9 to 11 history and clear, 12 close. A control put in
// between shifts the names, the numbers and kControls together.
constexpr const char* kControlNames[] = {"select", "brush",   "text", "arrow", "shape", "eraser", "color",
                                         "size",   "opacity", "undo", "redo",  "clear", "close"};
constexpr int kControls = 13;

// `size` is what the next frame will ask for, while `rect` is where the bar stood in this one;
// they can differ for a frame when the controls change width.
struct DrawnPaintBar {
    int32_t frame = -1;
    ContactSheetRect rect;
    std::array<ContactSheetRect, kControls> controls{};
    ImVec2 size;  // as its controls measured last frame
};

DrawnPaintBar& Bar() {
    static DrawnPaintBar bar;
    DOVRANE_MAIN_THREAD_STATIC(bar);
    return bar;
}

// A scale of zero or less falls back to 1, so that the bar and its buttons never shrink to
// nothing.
float Scale() {
    const float s = UiScale();
    return s > 0.0f ? s : 1.0f;
}

// The inverse of ContactSheetPointerPoint; change both together. With origin 100, scroll -20 and
// zoom 2, sheet x 30 lands on 100 - 20 + 60 = 140.
ImVec2 ToScreen(const ContactSheetCanvasView& view, const StrokePoint& q) {
    return ImVec2(view.origin_x + view.scroll_x + view.zoom * q.x, view.origin_y + view.scroll_y + view.zoom * q.y);
}

uint32_t PaintColourU32(const std::array<float, 4>& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c[0], c[1], c[2], c[3]));
}

// A new stroke in the paint colour, size and opacity.
Stroke NewStroke(int32_t type, int32_t shape, const ImVec2& p, size_t points) {
    const ContactSheetPaintSettings& paint = TheContactSheetPaintSettings();
    Stroke stroke = MakeDefaultStroke();
    // The opacity becomes the alpha of the stroke's colour, so later changes to the settings leave
    // existing strokes as they are.
    stroke.color = {paint.colour[0], paint.colour[1], paint.colour[2], paint.opacity};
    stroke.size = paint.size;
    stroke.type = type;
    stroke.shape_type = shape;
    // All points start at the press. Arrows and shapes get two, so that ExtendStroke can move the
    // second while the first stays as the anchor.
    stroke.points.assign(points, StrokePoint{p.x, p.y, 1.0f});
    return stroke;
}

void StartStroke(int32_t tool, const ImVec2& p) {
    ContactSheetDrawings& drawings = TheContactSheetDrawings();
    switch (tool) {
        case kCsToolBrush: drawings.in_progress = NewStroke(kStrokeBrush, 0, p, 1); break;
        case kCsToolArrow: drawings.in_progress = NewStroke(kStrokeArrow, 0, p, 2); break;
        // Rectangle and circle share one stroke type and differ in `shape_type`: 0 for the
        // rectangle, 1 for the circle, which is what DrawCanvasStroke tests.
        case kCsToolRectangle: drawings.in_progress = NewStroke(kStrokeShape, 0, p, 2); break;
        case kCsToolCircle: drawings.in_progress = NewStroke(kStrokeShape, 1, p, 2); break;
        // Other tools return before `drawing` is set, so ExtendStroke and EndStroke have nothing
        // to act on.
        default: return;
    }
    drawings.drawing = true;
}

void ExtendStroke(int32_t tool, const ImVec2& p) {
    ContactSheetDrawings& drawings = TheContactSheetDrawings();
    if (!drawings.drawing) return;
    std::vector<StrokePoint>& points = drawings.in_progress.points;
    if (tool == kCsToolBrush) {
        // Compares squared distances, so a new point must lie more than 2 sheet units from the
        // last. From (10, 10), a move to (11, 11) gives 2 and is dropped; (12, 11) gives 5 and is
        // kept. This thins out the points of a slow stroke.
        const bool far =
            points.empty() || std::pow(p.x - points.back().x, 2.0f) + std::pow(p.y - points.back().y, 2.0f) > 4.0f;
        if (far) points.push_back({p.x, p.y, 1.0f});
    } else if (!points.empty()) {
        // Arrows and shapes do not grow: their end point follows the pointer.
        points.back() = {p.x, p.y, 1.0f};
    }
}

void EndStroke(int32_t tool) {
    ContactSheetDrawings& drawings = TheContactSheetDrawings();
    if (!drawings.drawing) return;
    // A brush stroke may be committed with a single point, which DrawCanvasStroke paints as a dot;
    // the other kinds need both ends.
    if (tool == kCsToolBrush || drawings.in_progress.points.size() >= 2) drawings.Commit();
}

void DrawCanvasStroke(ImDrawList* draw, const ContactSheetCanvasView& view, const Stroke& stroke) {
    const std::vector<StrokePoint>& q = stroke.points;
    if (q.empty()) return;
    // Width follows the zoom but stays at 1.5 pixels or more, so thin strokes remain visible on a
    // small sheet: size 1 at zoom 0.5 gives 1.5, not 0.5.
    const float t = std::max(view.zoom * stroke.size, 1.5f);
    const uint32_t colour = PaintColourU32(stroke.color);
    if (stroke.type == kStrokeBrush) {
        // A lone point has no segment to draw, so it becomes a disc as wide as the line would be.
        if (q.size() == 1) draw->AddCircleFilled(ToScreen(view, q[0]), t / 2, colour);
        for (size_t i = 1; i < q.size(); ++i) draw->AddLine(ToScreen(view, q[i - 1]), ToScreen(view, q[i]), colour, t);
        return;
    }
    if (q.size() < 2) return;
    const ImVec2 p0 = ToScreen(view, q[0]), p1 = ToScreen(view, q[1]);
    if (stroke.type == kStrokeArrow) {
        draw->AddLine(p0, p1, colour, t);
        // The head is a triangle with its tip at p1 and its other corners `l` back along the line,
        // turned 0.45 radians to either side. From (0, 0) to (100, 0) at zoom 1, `l` is 16 and
        // those corners lie near (85.6, 7) and (85.6, -7).
        const float a = std::atan2(p1.y - p0.y, p1.x - p0.x);
        const float l = std::max(16.0f * view.zoom, 12.0f);
        draw->AddTriangleFilled(p1, ImVec2(p1.x - l * std::cos(a - 0.45f), p1.y - l * std::sin(a - 0.45f)),
                                ImVec2(p1.x - l * std::cos(a + 0.45f), p1.y - l * std::sin(a + 0.45f)), colour);
    } else if (stroke.type == kStrokeShape && stroke.shape_type == 0) {
        // The drag may run up or to the left, so the corners are sorted into upper left and lower
        // right for AddRect.
        draw->AddRect(ImVec2(std::min(p0.x, p1.x), std::min(p0.y, p1.y)),
                      ImVec2(std::max(p0.x, p1.x), std::max(p0.y, p1.y)), colour, 0.0f, 0, t);
    } else if (stroke.type == kStrokeShape) {
        // An ellipse that fills the rectangle spanned by the drag, as 32 points. For (0, 0) to
        // (40, 20) the centre is (20, 10) and the radii 20 and 10; point 8, a quarter turn, is
        // (20, 20). The closed flag joins the last point to the first.
        std::array<ImVec2, 32> ring;
        const ImVec2 c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
        for (size_t i = 0; i < ring.size(); ++i) {
            const float angle = 2 * kPi * static_cast<float>(i) / 32.0f;
            ring[i] = ImVec2(c.x + std::abs(p1.x - p0.x) / 2 * std::cos(angle),
                             c.y + std::abs(p1.y - p0.y) / 2 * std::sin(angle));
        }
        draw->AddPolyline(ring.data(), 32, colour, ImDrawFlags_Closed, t);
    }
}

// The text tool: a click on a note opens it (the last one drawn there), else a new note.
void TextToolClick(const ImVec2& p, const ImVec2& screen) {
    // BeginNoteEdit would replace the index of an open edit without closing it.
    if (ContactSheetNoteBeingEdited()) return;
    // Drawn note boxes are in screen pixels, so the hit test takes `screen`, while a new note is
    // stored in sheet units and takes `p`.
    const int32_t hit = ContactSheetNoteAt(screen.x, screen.y);
    if (hit >= 0) BeginNoteEdit(hit);
    else
        AddTextNoteAt(p.x, p.y);
}

// A tool button: rounded ground (lit while chosen or hovered) with a drawn glyph.
using Glyph = void (*)(ImDrawList*, ImVec2 c, float r, uint32_t ink, float line);

// The glyph functions share one signature so that GlyphButton can call them through a pointer: `c`
// is the centre, `r` the half size, and y grows downwards. This one is an S-shaped curve from
// lower left to upper right.
void BrushGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    d->AddBezierCubic(ImVec2(c.x - r, c.y + r * 0.6f), ImVec2(c.x - r * 0.3f, c.y - r), ImVec2(c.x + r * 0.3f, c.y + r),
                      ImVec2(c.x + r, c.y - r * 0.6f), ink, line);
}
void TextGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    d->AddLine(ImVec2(c.x - r * 0.7f, c.y - r * 0.8f), ImVec2(c.x + r * 0.7f, c.y - r * 0.8f), ink, line);
    d->AddLine(ImVec2(c.x, c.y - r * 0.8f), ImVec2(c.x, c.y + r * 0.8f), ink, line);
}
void ArrowGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    // The tip is also the right-angled corner of the filled head, which keeps the head in line
    // with the diagonal shaft.
    const ImVec2 tip(c.x + r * 0.8f, c.y - r * 0.8f);
    d->AddLine(ImVec2(c.x - r * 0.8f, c.y + r * 0.8f), tip, ink, line);
    d->AddTriangleFilled(tip, ImVec2(tip.x - r * 0.7f, tip.y), ImVec2(tip.x, tip.y + r * 0.7f), ink);
}
// A filled shape has no use for the line width, but the parameter stays so that the function fits
// the Glyph type.
void SelectGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float) {
    d->AddTriangleFilled(ImVec2(c.x - r * 0.5f, c.y - r * 0.9f), ImVec2(c.x - r * 0.5f, c.y + r * 0.6f),
                         ImVec2(c.x + r * 0.6f, c.y + r * 0.2f), ink);
}
void EraserGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    d->AddQuad(ImVec2(c.x - r * 0.9f, c.y + r * 0.2f), ImVec2(c.x - r * 0.1f, c.y - r * 0.7f),
               ImVec2(c.x + r * 0.9f, c.y + r * 0.1f), ImVec2(c.x + r * 0.1f, c.y + r * 0.9f), ink, line);
}
void UndoGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    // The arc starts at 1.1 pi, on the left just above the centre. `end` repeats that point by
    // hand: 0.95 is close to the size of cos(1.1 pi), and 0.7 times the sine gives about 0.2. A
    // change to the arc's start or radius must be carried over there.
    d->PathArcTo(c, r * 0.7f, kPi * 1.1f, kPi * 2.2f);
    d->PathStroke(ink, 0, line);
    const ImVec2 end(c.x - r * 0.7f * 0.95f, c.y - r * 0.2f);
    d->AddTriangleFilled(ImVec2(end.x - r * 0.35f, end.y - r * 0.1f), ImVec2(end.x + r * 0.35f, end.y - r * 0.1f),
                         ImVec2(end.x, end.y + r * 0.45f), ink);
}
void RedoGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    // The mirror image of UndoGlyph: an angle t there becomes pi - t here, so 1.1 to 2.2 pi turns
    // into 0.8 to 1.9 pi, and the arrow head sits at the arc's end on the right.
    d->PathArcTo(c, r * 0.7f, kPi * 0.8f, kPi * 1.9f);
    d->PathStroke(ink, 0, line);
    const ImVec2 end(c.x + r * 0.7f * 0.95f, c.y - r * 0.2f);
    d->AddTriangleFilled(ImVec2(end.x - r * 0.35f, end.y - r * 0.1f), ImVec2(end.x + r * 0.35f, end.y - r * 0.1f),
                         ImVec2(end.x, end.y + r * 0.45f), ink);
}
void TrashGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    d->AddLine(ImVec2(c.x - r * 0.8f, c.y - r * 0.6f), ImVec2(c.x + r * 0.8f, c.y - r * 0.6f), ink, line);
    d->AddLine(ImVec2(c.x - r * 0.25f, c.y - r * 0.85f), ImVec2(c.x + r * 0.25f, c.y - r * 0.85f), ink, line);
    d->AddRect(ImVec2(c.x - r * 0.55f, c.y - r * 0.6f), ImVec2(c.x + r * 0.55f, c.y + r * 0.85f), ink, 2.0f, 0, line);
}
void CloseGlyph(ImDrawList* d, ImVec2 c, float r, uint32_t ink, float line) {
    const float a = r * 0.5f;
    d->AddLine(ImVec2(c.x - a, c.y - a), ImVec2(c.x + a, c.y + a), ink, line);
    d->AddLine(ImVec2(c.x - a, c.y + a), ImVec2(c.x + a, c.y - a), ink, line);
}

// Returns true when clicked and enabled.
bool GlyphButton(const char* id, const char* tip, float side, bool on, bool enabled, Glyph glyph, float s) {
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    // The button comes before `enabled` in the test on purpose: the other way round, a disabled
    // button would not be submitted, the row would close up, and Record would take the rectangle
    // of the item before it.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(side, side)) && enabled;
    const bool hovered = enabled && ImGui::IsItemHovered();
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 p1(p0.x + side, p0.y + side);
    // The ground goes down before the glyph, which would otherwise be covered.
    if (on || hovered)
        d->AddRectFilled(p0, p1, ImGui::GetColorU32(on ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered),
                         std::round(6 * s));
    const uint32_t ink = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    glyph(d, ImVec2((p0.x + p1.x) / 2, (p0.y + p1.y) / 2), 10 * s, ink, std::max(1.5f * s, 1.0f));
    // Asks ImGui again instead of using `hovered`, so a greyed-out button still shows its tip.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tip);
    return clicked;
}

// Reads the rectangle of the last ImGui item, so it has to be called after its own control and
// before the next one is submitted.
void Record(int control) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    Bar().controls[static_cast<size_t>(control)] = {a.x, a.y, b.x, b.y};
}

void Separator(float s, float height) {
    ImGui::SameLine(0, std::round(6 * s));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The half pixel puts the line on the middle of a pixel column, so a line one pixel wide is
    // not smeared over two: 10.3 becomes 10.5.
    const float x = std::round(at.x) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y + 6 * s), ImVec2(x, at.y + height - 6 * s),
                                        ThemeColorU32(kSeparatorColour), std::max(s, 1.0f));
    // Drawing on the draw list takes up no room in the layout; the Dummy reserves the width and
    // gives the SameLine calls something to follow.
    ImGui::Dummy(ImVec2(1, height));
    ImGui::SameLine(0, std::round(6 * s));
}

// Draws over the item submitted last, so it must follow the shape button directly. Both outlines
// span 0.44 of the side: for a side of 32, the circle has a radius of about 7 and the rectangle
// runs from about 9 to 23.
void ShapeGlyphOf(int32_t last_shape, float side, float s) {
    const ImVec2 p0 = ImGui::GetItemRectMin();
    const uint32_t ink = ImGui::GetColorU32(ImGuiCol_Text);
    const float line = std::max(1.5f * s, 1.0f);
    ImDrawList* d = ImGui::GetWindowDrawList();
    if (last_shape == kCsToolCircle)
        d->AddCircle(ImVec2(p0.x + side / 2, p0.y + side / 2), 0.22f * side, ink, 24, line);
    else
        d->AddRect(ImVec2(p0.x + 0.28f * side, p0.y + 0.28f * side), ImVec2(p0.x + 0.72f * side, p0.y + 0.72f * side),
                   ink, 0, 0, line);
}

// For the shape button, whose picture depends on the last shape used. A Glyph is not given that,
// so the button draws its ground and ShapeGlyphOf adds the picture.
void NoGlyph(ImDrawList*, ImVec2, float, uint32_t, float) {}

void ToolControls(ContactSheetPaintSettings& paint, float side, float s) {
    struct ToolEntry {
        const char* id;
        const char* tip;
        int32_t tool;
        Glyph glyph;
    };
    const ToolEntry entries[] = {{"##CsPaintSelect", "Select", kCsToolSelect, SelectGlyph},
                                 {"##CsPaintBrush", "Brush", kCsToolBrush, BrushGlyph},
                                 {"##CsPaintText", "Text Note", kCsToolText, TextGlyph},
                                 {"##CsPaintArrow", "Arrow", kCsToolArrow, ArrowGlyph}};
    // The loop index doubles as the control number, so the order of `entries` has to match the
    // first four names in kControlNames.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine(0, std::round(4 * s));
        const ToolEntry& entry = entries[i];
        // Select is set outright, since it is the resting state; the other tools go through
        // ToggledPaintTool with the current tool.
        if (GlyphButton(entry.id, entry.tip, side, paint.tool == entry.tool, true, entry.glyph, s))
            paint.tool = entry.tool == kCsToolSelect ? kCsToolSelect : ToggledPaintTool(paint.tool, entry.tool);
        Record(i);
    }
    ImGui::SameLine(0, std::round(4 * s));
    const bool shape = paint.tool == kCsToolRectangle || paint.tool == kCsToolCircle;
    // A click while either shape is active goes back to Select; otherwise it brings back the shape
    // used last.
    if (GlyphButton("##CsPaintShape", "Shape (right-click: Rectangle or Circle)", side, shape, true, NoGlyph, s))
        paint.tool = shape ? kCsToolSelect : paint.last_shape;
    ShapeGlyphOf(paint.last_shape, side, s);
    Record(4);
    // Still asks about the shape button, because ShapeGlyphOf and Record add no item of their own.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("##CsPaintShapeMenu");
    if (ImGui::BeginPopup("##CsPaintShapeMenu")) {
        // Sets both fields, so the choice is active at once and a later plain click on the button
        // returns to it.
        if (ImGui::MenuItem("Rectangle", nullptr, paint.last_shape == kCsToolRectangle))
            paint.tool = paint.last_shape = kCsToolRectangle;
        if (ImGui::MenuItem("Circle", nullptr, paint.last_shape == kCsToolCircle))
            paint.tool = paint.last_shape = kCsToolCircle;
        ImGui::EndPopup();
    }
    ImGui::SameLine(0, std::round(4 * s));
    if (GlyphButton("##CsPaintEraser", "Eraser", side, paint.tool == kCsToolEraser, true, EraserGlyph, s))
        paint.tool = ToggledPaintTool(paint.tool, kCsToolEraser);
    Record(5);
}

void ColourControl(ContactSheetPaintSettings& paint, float side, float s) {
    // Taken before the button moves the cursor; the disc and the small triangle are then drawn
    // over the button from this corner.
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##CsPaintColor", ImVec2(std::round(50 * s), side)))
        ImGui::OpenPopup("##CsPaintColorPopover");
    Record(6);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Color: click for the palette");
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 c(p0.x + 18 * s, p0.y + side / 2);
    d->AddCircleFilled(c, 10 * s, PaintColourU32({paint.colour[0], paint.colour[1], paint.colour[2], 1.0f}));
    d->AddCircle(c, 10 * s, ThemeColorU32(kOutlineColour));
    const float tx = p0.x + std::round(50 * s) - 12 * s;
    d->AddTriangleFilled(ImVec2(tx - 4 * s, c.y - 2 * s), ImVec2(tx + 4 * s, c.y - 2 * s), ImVec2(tx, c.y + 3 * s),
                         ImGui::GetColorU32(ImGuiCol_Text));
    // Pushed for the popover's own padding. The pop stands outside the `if`, so the style stack
    // balances whether or not the popover is open.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(12 * s), std::round(8 * s)));
    if (ImGui::BeginPopup("##CsPaintColorPopover")) {
        // The picker writes the first three values of the colour in place. Setting `colour_picked`
        // stops OfferContactSheetPaintColour from overwriting the user's choice.
        if (ImGui::ColorPicker3("##CsColor", paint.colour.data(),
                                ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs))
            paint.colour_picked = true;
        for (size_t i = 0; i < kSwatches.size(); ++i) {
            if (i > 0) ImGui::SameLine(0, std::round(6 * s));
            const std::string id = "##CsC" + std::to_string(i);
            const std::array<float, 4>& c4 = kSwatches[i];
            if (ImGui::ColorButton(id.c_str(), ImVec4(c4[0], c4[1], c4[2], c4[3]), ImGuiColorEditFlags_NoTooltip,
                                   ImVec2(20 * s, 20 * s))) {
                paint.colour = {c4[0], c4[1], c4[2], 1.0f};
                paint.colour_picked = true;
            }
        }
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar();
}

void ValueControls(ContactSheetPaintSettings& paint, float side, float s) {
    // Measured with fixed sample texts, not the present value, so the sliders keep their width and
    // the controls after them do not shift during a drag.
    const float size_w = std::round(6 * s + ImGui::CalcTextSize("Size").x + ImGui::CalcTextSize("100.0").x + 16 * s);
    const float opacity_w =
        std::round(6 * s + ImGui::CalcTextSize("Opacity").x + ImGui::CalcTextSize("100 %").x + 16 * s);
    ImVec2 at = ImGui::GetCursorScreenPos();
    const PaintSliderGeometry size{at.x, at.y, size_w, side, "Size", 3, 1.0f};
    PaintValueSlider("Size##CsPaint", paint.size, 1.0f, 60.0f, "%.0f", &size);
    Record(7);
    ImGui::SameLine(0, std::round(4 * s));
    // Read again after SameLine, because the geometry handed to the slider holds an absolute
    // position.
    at = ImGui::GetCursorScreenPos();
    const PaintSliderGeometry opacity{at.x, at.y, opacity_w, side, "Opacity", 4, 100.0f};
    PaintValueSlider("Opacity##CsPaint", paint.opacity, 0.1f, 1.0f, "%.0f", &opacity);
    Record(8);
}

void HistoryControls(ContactSheetDrawings& drawings, float side, float s) {
    // Undo and redo are looked up again for each button as it is drawn, so a click on Undo can
    // already light Redo in the same frame.
    if (GlyphButton("##CsPaintUndo", "Undo", side, false, drawings.CanUndo(), UndoGlyph, s)) drawings.Undo();
    Record(9);
    ImGui::SameLine(0, std::round(4 * s));
    if (GlyphButton("##CsPaintRedo", "Redo", side, false, drawings.CanRedo(), RedoGlyph, s)) drawings.Redo();
    Record(10);
    ImGui::SameLine(0, std::round(4 * s));
    if (GlyphButton("##CsPaintClear", "Clear Contact Sheet Drawings", side, false, !drawings.Empty(), TrashGlyph, s)) {
        drawings.Clear();
        EndContactSheetNoteEdit();
    }
    Record(11);
}

json PaintRectJson(const ContactSheetRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); }

}  // namespace

// The one store of strokes and notes for input, painting and the report. The reference itself
// stays good, but references to single notes or points inside it do not survive an insertion or
// removal.
ContactSheetDrawings& TheContactSheetDrawings() {
    static ContactSheetDrawings drawings;
    DOVRANE_MAIN_THREAD_STATIC(drawings);
    return drawings;
}

ContactSheetPaintSettings& TheContactSheetPaintSettings() {
    // The lambda runs once, on the first call, so the starting colour is the theme's at that
    // moment. Later theme colours arrive through OfferContactSheetPaintColour.
    static ContactSheetPaintSettings paint = [] {
        ContactSheetPaintSettings start;
        const ThemeColour& colour = CurrentThemePalette().style[kThemeContactSheetPaintColour];
        start.colour = {colour.r, colour.g, colour.b, 1.0f};
        return start;
    }();
    DOVRANE_MAIN_THREAD_STATIC(paint);
    return paint;
}

// Follows the offered colour until the user picks one in the bar; after that, offers are ignored.
void OfferContactSheetPaintColour(const ThemeColour& colour) {
    ContactSheetPaintSettings& paint = TheContactSheetPaintSettings();
    if (!paint.colour_picked) paint.colour = {colour.r, colour.g, colour.b, 1.0f};
}

ImVec2 ContactSheetPointerPoint(const ContactSheetCanvasView& view) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // A zoom of zero or less would divide by zero or mirror the point, so it counts as 1.
    const float z = view.zoom > 0.0f ? view.zoom : 1.0f;
    return ImVec2((mouse.x - view.origin_x - view.scroll_x) / z, (mouse.y - view.origin_y - view.scroll_y) / z);
}

void ContactSheetPaintInput(const ContactSheetCanvasView& view, const ContactSheetRect& region) {
    const int32_t tool = TheContactSheetPaintSettings().tool;
    // With Select, or while a note is edited, no surface is laid down, which leaves the pointer to
    // the items beneath and to the note's text field.
    if (tool == kCsToolSelect || ContactSheetNoteBeingEdited()) return;
    ImGui::SetCursorScreenPos(ImVec2(region.x0, region.y0));
    // ImGui does not accept a button of zero size, so an empty or inverted region still gives 1 by
    // 1.
    ImGui::InvisibleButton("##CsPaintSurface",
                           ImVec2(std::max(1.0f, region.x1 - region.x0), std::max(1.0f, region.y1 - region.y0)));
    const ImVec2 p = ContactSheetPointerPoint(view);
    if (tool == kCsToolEraser) {
        // Dividing by the zoom keeps the eraser's reach at 16 screen pixels: zoom 2 gives 8 sheet
        // units. The floor of 0.01 bounds it at 1600. It erases on each frame the button is held.
        if (ImGui::IsItemActive()) TheContactSheetDrawings().EraseNear(p.x, p.y, 16.0f / std::max(view.zoom, 0.01f));
        return;
    }
    if (tool == kCsToolText) {
        // Acts on the click and not while held, so one press opens or makes a single note.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) TextToolClick(p, ImGui::GetIO().MousePos);
        return;
    }
    // The press must be handled first: it resets `in_progress`, which the drag then extends.
    // Dragging starts past ImGui's threshold, so a slight tremor during a click adds nothing.
    if (ImGui::IsItemActivated()) StartStroke(tool, p);
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) ExtendStroke(tool, p);
    if (ImGui::IsItemDeactivated() && ImGui::IsItemHovered()) EndStroke(tool);
}

// Later calls paint on top: finished strokes, then the one being drawn, then the notes. The note
// call also runs the text field, so it is needed even when nothing has changed.
void DrawContactSheetPaintOver(const ContactSheetCanvasView& view) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ContactSheetDrawings& drawings = TheContactSheetDrawings();
    for (const Stroke& stroke : drawings.Strokes()) DrawCanvasStroke(draw, view, stroke);
    if (drawings.drawing) DrawCanvasStroke(draw, view, drawings.in_progress);
    DrawContactSheetTextNotes(view, draw);
}

void DrawContactSheetPaintBar(const ContactSheetRect& canvas) {
    if (TheContactSheetCanvas().paint_bar_open) DrawSkinnedContactSheetPaintBar(canvas);
}

void DrawSkinnedContactSheetPaintBar(const ContactSheetRect& canvas) {
    DrawnPaintBar& bar = Bar();
    // A reference to the flag itself: the close button clears it, this frame is still finished,
    // and DrawContactSheetPaintBar skips the bar from the next one on.
    bool& open = TheContactSheetCanvas().paint_bar_open;
    const float s = Scale();
    const float side = std::round(32 * s);
    const float pad = std::round(6 * s);
    // A child of the sheet, so that it always lies over the cards for the
    // pointer too; centred at the bottom, sized by its controls of the last frame.
    if (bar.size.x <= 0.0f) bar.size = ImVec2(std::round(700 * s), side + 2 * pad);
    // Centred, with its lower edge 10 scaled pixels above the canvas bottom. At scale 1, a canvas
    // 1000 wide and 800 high with a bar of 700 by 44 puts the corner at (150, 746).
    ImGui::SetCursorScreenPos(
        ImVec2(std::round((canvas.x0 + canvas.x1 - bar.size.x) / 2), canvas.y1 - 10 * s - bar.size.y));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 8 * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(pad, pad));
    ImVec4 ground = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    ground.w = 0.95f;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ground);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_AlwaysUseWindowPadding;
    // False means that nothing inside would be visible, so the controls are skipped. EndChild and
    // the pops below are due in either case.
    if (ImGui::BeginChild("Contact Sheet Paint Over", bar.size, true, kFlags)) {
        ContactSheetPaintSettings& paint = TheContactSheetPaintSettings();
        ToolControls(paint, side, s);
        Separator(s, side);
        ColourControl(paint, side, s);
        Separator(s, side);
        ValueControls(paint, side, s);
        Separator(s, side);
        HistoryControls(TheContactSheetDrawings(), side, s);
        Separator(s, side);
        if (GlyphButton("##CsPaintClose", "Close the Paint bar", side, false, true, CloseGlyph, s)) open = false;
        Record(12);
        const ImVec2 a = ImGui::GetWindowPos();
        // Needs the close button to be the last item, since its right edge sets the width. With
        // the window at 150, the button ending at 790 and a pad of 6, the next frame's bar is 646
        // wide.
        bar.size = ImVec2(ImGui::GetItemRectMax().x - a.x + pad, side + 2 * pad);
        bar.rect = {a.x, a.y, a.x + ImGui::GetWindowSize().x, a.y + ImGui::GetWindowSize().y};
        // Stamped here, inside the `if`, so a bar that was not drawn grows stale and drops out of
        // the report.
        bar.frame = ImGui::GetFrameCount();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

void ContactSheetPaintMenuEntries(float x, float y) {
    ImGui::MenuItem("Paint Over Toolbar", nullptr, &TheContactSheetCanvas().paint_bar_open);
    // Greyed out during an edit, as a new note would take over the edit state. `x` and `y` are
    // passed on as the note's sheet position.
    if (ImGui::MenuItem("Add Text Note Here", nullptr, false, !ContactSheetNoteBeingEdited())) AddTextNoteAt(x, y);
    if (ImGui::MenuItem("Clear All Drawings & Notes", nullptr, false, !TheContactSheetDrawings().Empty())) {
        // Closes the edit so that no index is left pointing into the list being cleared.
        EndContactSheetNoteEdit();
        TheContactSheetDrawings().Clear();
    }
}

json ContactSheetPaintJson() {
    const ContactSheetDrawings& drawings = TheContactSheetDrawings();
    const ContactSheetPaintSettings& paint = TheContactSheetPaintSettings();
    json strokes = json::array();
    // Each inner pair starts with a string, which is what makes nlohmann build an object here and
    // not an array of arrays.
    for (const Stroke& stroke : drawings.Strokes())
        strokes.push_back({{"type", stroke.type},
                           {"shape_type", stroke.shape_type},
                           {"points", stroke.points.size()},
                           {"size", stroke.size},
                           {"color", stroke.color}});
    json answer = {{"tool", ContactSheetPaintToolName(paint.tool)},
                   {"color", paint.colour},
                   {"size", paint.size},
                   {"opacity", paint.opacity},
                   {"strokes", strokes},
                   {"drawing", drawings.drawing},
                   {"undo", drawings.UndoDepth()},
                   {"redo", drawings.RedoDepth()},
                   {"notes", ContactSheetNotesJson()}};
    const DrawnPaintBar& bar = Bar();
    // The same two-frame limit as in ContactSheetNotesJson; the context is tested before
    // GetFrameCount needs it.
    const bool current =
        bar.frame >= 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - bar.frame <= 2;
    json bar_json;
    if (current) {
        json controls = json::object();
        for (int i = 0; i < kControls; ++i)
            controls[kControlNames[i]] = PaintRectJson(bar.controls[static_cast<size_t>(i)]);
        bar_json = {{"rect", PaintRectJson(bar.rect)}, {"skinned", true}, {"controls", controls}};
    }
    // The key is present either way: without a recent drawing `bar_json` was never filled and goes
    // out as null.
    answer["bar"] = bar_json;
    return answer;
}
