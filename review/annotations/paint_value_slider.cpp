/*
 * Shows a paint value in a box that can be dragged, wheeled or typed into. PaintValueSlider places
 * the box, runs the mouse steps while idle, draws the value and, while typing, lays a text field
 * over it. A single shared edit record holds the typing, so one slider at a time can be typed
 * into, and its id tells which. The live size takes a detour: it is converted to pixels, passed
 * through the same slider and converted back only if it changed. The number functions draw nothing
 * and can be called on their own.
 */
#include "review/annotations/paint_value_slider.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "review/annotations/paint_settings.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr float kDefaultAspect = 16.0f / 9.0f;

struct PictureOnScreen {
    float width = 0.0f, height = 0.0f;
};

PictureOnScreen& Picture() {
    static PictureOnScreen picture;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(picture);
    return picture;
}

float OnScreenAspect() {
    const PictureOnScreen& p = Picture();
    // Until a picture of at least 2 by 2 pixels has been set, the aspect is 16/9.
    return p.width >= 2.0f && p.height >= 2.0f ? p.width / p.height : kDefaultAspect;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `format` must take exactly one double; longer text is cut to 31 characters and a terminator.
void FormatInto(char (&text)[32], const char* format, float number) {
    std::snprintf(text, sizeof text, format, static_cast<double>(number));
}

// Back to idle; `how` the end, or null to leave the last end as it was.
void Reset(TypedValueEdit& edit, const char* how) {
    // Id 0 is the idle mark. The frame numbers stay, so the last end can still be looked up after
    // the reset.
    edit.id = 0;
    edit.text[0] = '\0';
    edit.value_before = 0.0f;
    edit.focus_pending = false;
    edit.clamp_shown = false;
    edit.field_name.clear();
    if (how) edit.last_end = how;
}

void Ended(TypedValueEdit& edit, const char* how, int64_t frame) {
    Reset(edit, how);
    edit.end_frame = frame;
}

}  // namespace

TypedValueEdit& TypedValue() {
    static TypedValueEdit edit;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(edit);
    return edit;
}

// True in the frame the field was last drawn and in the one after, so code that runs before the
// slider in a frame still sees the typing. A field drawn in frame 10 counts in 11, no longer in
// 12.
bool TypingPaintValue(const TypedValueEdit& edit, int64_t now) { return edit.id != 0 && edit.typed_frame + 1 >= now; }

TypedNumber ParseTypedNumber(std::string_view text, float min, float max) {
    std::string copy(text);
    // A decimal comma is accepted: "2,5" is passed on as "2.5".
    std::replace(copy.begin(), copy.end(), ',', '.');
    const char* start = copy.c_str();
    while (IsBlank(*start)) ++start;
    // Only a decimal number: no hexadecimal, no "inf" or "nan" words.
    if (*start == '\0' || std::strpbrk(start, "xXiInN") != nullptr) return {};
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(start, &end);
    if (end == start) return {};
    while (IsBlank(*end)) ++end;
    // An exponent such as "1e2" is allowed, but "1e999" becomes infinity and is refused below,
    // like text with anything but blanks after the number.
    const float number = static_cast<float>(read);
    if (*end != '\0' || !std::isfinite(number)) return {};
    // std::clamp needs its upper limit no lower than its lower one; with `max` below `min` the
    // result is `min`.
    const float clamped = std::clamp(number, min, std::max(min, max));
    // The last member tells that a limit changed the number: "150" within 1 to 100 gives 100 and
    // true.
    return {true, clamped, clamped != number};
}

float DraggedPaintValue(float value, float min, float max, float dx) {
    // A drag of 100 pixels crosses the whole range, so over 1 to 100 a move of 10 pixels adds 9.9.
    return std::clamp(value + (max - min) / 100.0f * dx, min, std::max(min, max));
}

float WheeledPaintValue(float value, float min, float max, float notches, bool size_kind) {
    if (notches == 0.0f || !std::isfinite(notches) || !std::isfinite(value)) return value;
    float step = 0.0f;
    float lower = min;
    if (size_kind) {
        // Sizes change by a tenth per notch, so 20 goes to 22. Below 2.5 a tenth is less than the
        // least step of 0.25, so 2 goes to 2.25. copysign gives that least step the wheel's
        // direction, even when the value is 0 and the proportional step vanishes.
        step = value * std::pow(1.1f, notches) - value;
        const float least = 0.25f * std::fabs(notches);
        if (std::fabs(step) < least) step = std::copysign(least, notches);
        lower = std::max(0.25f, min);
    } else {
        // A fortieth of the range per notch, 0.025 over 0 to 1; ranges narrower than 0.2 get the
        // least step of 0.005.
        step = std::max(0.005f, (max - min) * 0.025f) * notches;
    }
    return std::clamp(value + step, lower, std::max(lower, max));
}

float PlateSizeFrom1080p(float shown, float aspect, float min, float max) {
    if (!std::isfinite(aspect) || aspect <= 0.0f) aspect = kDefaultAspect;
    // The picture's larger side is 800 plate units and max(1, aspect) * 1080 pixels. At 16/9 that
    // is 1920 pixels, so 72 shown pixels make a size of 30; for a picture taller than wide it is
    // 1080, so 27 make 20.
    return std::clamp(shown * 800.0f / (std::max(1.0f, aspect) * 1080.0f), min, std::max(min, max));
}

void StartTypedValue(TypedValueEdit& edit, uint32_t id, const char* name, float value, const char* format, float m) {
    // Comes first because it clears the fields set below; null keeps the way the previous edit
    // ended.
    Reset(edit, nullptr);
    edit.id = id;
    edit.value_before = value;
    edit.focus_pending = true;
    StartTypedAhead(edit.typed);
    edit.field_name = name;
    // The text holds the value times `m`: with 100 and "%.0f", 0.5 appears as "50". Reading the
    // text divides by `m` again.
    FormatInto(edit.text, format, m * value);
}

void EscapeTypedValue(TypedValueEdit& edit, float& value, int64_t frame) {
    // Must precede Ended, whose reset zeroes `value_before`.
    value = edit.value_before;
    Ended(edit, "escape", frame);
    edit.escape_frame = frame;
}

void EnterTypedValue(TypedValueEdit& edit, float& value, float min, float max, const char* format, float m,
                     int64_t frame) {
    const TypedNumber read = ParseTypedNumber(edit.text, min * m, max * m);
    if (!read.ok) {
        // Not a number: the field stays, showing the value again.
        FormatInto(edit.text, format, m * value);
        edit.focus_pending = true;
        return;
    }
    // The value takes the limit at once, even if the field stays open. With 0 to 1 and a
    // multiplier of 100, "150" sets 1 and shows "100"; the next Enter reads 100 within the limits
    // and ends the edit.
    value = read.number / m;
    if (read.clamped && !edit.clamp_shown) {
        // Shown clamped and marked once; a second Enter accepts it.
        FormatInto(edit.text, format, read.number);
        edit.focus_pending = true;
        edit.clamp_shown = true;
        return;
    }
    Ended(edit, "enter", frame);
}

void LeaveTypedValue(TypedValueEdit& edit, float& value, float min, float max, float m, int64_t frame) {
    const TypedNumber read = ParseTypedNumber(edit.text, min * m, max * m);
    // Text that is no number leaves the value as it is. Unlike Enter, leaving closes the field in
    // either case, so a clamped number is taken without being marked.
    if (read.ok) value = read.number / m;
    Ended(edit, "left", frame);
}

void SetPaintPictureOnScreen(float width, float height) { Picture() = {width, height}; }

namespace {

struct SliderBox {
    ImVec2 min, max;
    // Typed units per unit of the value; never 0, as typed numbers are divided by it.
    float multiplier = 1.0f;
    bool hovered = false;
    uint32_t id = 0;
};

const char* KindName(int32_t kind) { return kind == 3 ? "Size" : kind == 4 ? "Opacity" : "Softness"; }

// Step 2: starting to type, the drag and the wheel, while not typed into.
void RunIdleSlider(const char* name, float& value, float min, float max, const char* format, const SliderBox& box,
                   bool clicked, bool size_kind) {
    ImGuiIO& io = ImGui::GetIO();
    // Returns once typing starts, so the same click cannot also drag the value.
    if ((box.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) || (clicked && io.KeyCtrl)) {
        StartTypedValue(TypedValue(), box.id, name, value, format, box.multiplier);
        return;
    }
    // IsItemActive asks about the last item, so this must run before anything is submitted after
    // the box. Holding Ctrl stops the drag, so a small slip during a Ctrl-click leaves the value
    // alone.
    if (!io.KeyCtrl && ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left) && io.MouseDelta.x != 0.0f)
        value = DraggedPaintValue(value, min, max, io.MouseDelta.x);
    if (box.hovered && io.MouseWheel != 0.0f) value = WheeledPaintValue(value, min, max, io.MouseWheel, size_kind);
}

void DrawBoxWithGeometry(const PaintSliderGeometry& g, const SliderBox& box, float value, bool typing, float s) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(box.min, box.max, ThemeColorU32(box.hovered ? 91 : 90), 6.0f * s);
    if (typing) return;
    const std::string shown = FormatPaintValue(g.kind, value);
    // Label and value are centred as one run. In a box 100 wide, a label of 30 and a value of 24
    // with a gap of 6 start 20 from the left, and the value follows at 56.
    const float gap = g.label ? 6.0f * s + ImGui::CalcTextSize(g.label).x : 0.0f;
    const float x0 = std::round((g.w - gap - ImGui::CalcTextSize(shown.c_str()).x) / 2.0f + g.x);
    const float y = TextRowOffsetY(nullptr, ImGui::GetFontSize(), box.min.y, box.max.y);
    if (g.label) AddTextSnapped(list, nullptr, ImGui::GetFontSize(), ImVec2(x0, y), ThemeColorU32(8), g.label);
    AddTextSnapped(list, nullptr, ImGui::GetFontSize(), ImVec2(x0 + gap, y), ThemeColorU32(7), shown.c_str());
    if (!box.hovered) return;
    // The tooltip is a window of its own and takes its padding from the style in force when it
    // opens.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(12.0f * s), std::round(8.0f * s)));
    ImGui::SetTooltip("%s: drag left or right, double-click to type", KindName(g.kind));
    ImGui::PopStyleVar();
}

void DrawBoxWithoutGeometry(const char* name, const char* format, const SliderBox& box, float value, bool typing,
                            float s) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(box.min, box.max, ThemeColorU32(box.hovered ? 327 : 326), 6.0f);
    // Leaves out a "##" suffix, which belongs to the id and not to the shown name.
    const char* name_end = ImGui::FindRenderedTextEnd(name);
    list->AddText(nullptr, 13.0f * s, ImVec2(box.min.x + 8.0f * s, box.min.y + 4.0f * s), ThemeColorU32(328), name,
                  name_end);
    // The name stays visible while typing; only the number makes way for the field.
    if (typing) return;
    char text[32];
    FormatInto(text, format, value);
    list->AddText(nullptr, 15.0f * s, ImVec2(box.min.x + 8.0f * s, box.min.y + 19.0f * s), ThemeColorU32(329), text);
}

// Steps 5 and 6: the text field and the three ends of typing.
void RunTypedField(const char* name, float& value, float min, float max, const char* format,
                   const PaintSliderGeometry* g, const SliderBox& box, float s) {
    TypedValueEdit& edit = TypedValue();
    const int64_t frame = ImGui::GetFrameCount();
    const float width = box.max.x - box.min.x;
    ImVec2 at(box.min.x + 4.0f * s, box.min.y + 17.0f * s);
    ImVec2 padding(4.0f * s, s);
    if (g) {
        // `v` puts the text in the middle of the box and `t` is the field's padding; starting the
        // field at v - t keeps its text on the same line. With a height of 28, a font of 14 and
        // scale 1, v is 7, t is 4 and the field starts 3 below the top.
        const float v = std::floor((g->h - ImGui::GetFontSize()) / 2.0f);
        const float t = std::max(v - 3.0f * s, s);
        at = ImVec2(box.min.x + 4.0f * s, box.min.y + v - t);
        padding = ImVec2(4.0f * s, t);
    }
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    // Gives "##typed" a different id under each slider's name.
    ImGui::PushID(name);
    ImGui::SetNextItemWidth(width - 8.0f * s);
    // Asked for once per request and directly before the field, because the call applies to the
    // next item.
    if (std::exchange(edit.focus_pending, false)) ImGui::SetKeyboardFocusHere();
    ReplayTypedAhead(edit.typed);
    const bool entered = ImGui::InputText("##typed", edit.text, sizeof edit.text,
                                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    KeepTypedAhead(edit.typed, ImGui::IsItemActive());
    const bool left = ImGui::IsItemDeactivated();
    if (edit.clamp_shown)
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ThemeColorU32(45), 3.0f,
                                            0, std::max(s, 1.0f));
    ImGui::PopID();
    ImGui::PopStyleVar();
    // PaintValueSlider compares this with the current frame and drops an edit that missed one. An
    // edit whose focus is still pending is exempt, as its field may not have been drawn yet.
    edit.typed_frame = frame;
    // Escape and Enter can also deactivate the field, so both are tested before plain leaving.
    // Otherwise Escape would keep the typed number, and Enter on bad text would close the field.
    if (left && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) EscapeTypedValue(edit, value, frame);
    else if (entered)
        EnterTypedValue(edit, value, min, max, format, box.multiplier, frame);
    else if (left)
        LeaveTypedValue(edit, value, min, max, box.multiplier, frame);
}

// The layout cursor as an item left it.
struct LayoutCursor {
    ImVec2 pos, prev_line, line_size, prev_line_size;
    float base_offset = 0.0f, prev_base_offset = 0.0f;
};

LayoutCursor SaveLayoutCursor() {
    const ImGuiWindowTempData& dc = ImGui::GetCurrentWindow()->DC;
    return {dc.CursorPos,    dc.CursorPosPrevLine,      dc.CurrLineSize,
            dc.PrevLineSize, dc.CurrLineTextBaseOffset, dc.PrevLineTextBaseOffset};
}

// The typed field moves the cursor to a place inside the box; without this the next item would be
// laid out from there.
void RestoreLayoutCursor(const LayoutCursor& after) {
    ImGuiWindowTempData& dc = ImGui::GetCurrentWindow()->DC;
    dc.CursorPos = after.pos;
    dc.CursorPosPrevLine = after.prev_line;
    dc.CurrLineSize = after.line_size;
    dc.PrevLineSize = after.prev_line_size;
    dc.CurrLineTextBaseOffset = after.base_offset;
    dc.PrevLineTextBaseOffset = after.prev_base_offset;
}

// The live size is shown and typed as pixels of the picture seen 1080 lines high.
bool SizeConversion(const char* name, float& size, float min, float max, const char* format,
                    const PaintSliderGeometry* geometry) {
    const float aspect = OnScreenAspect();
    float shown = PlateSizeTo1080p(size, aspect);
    // Compared in shown pixels, so an untouched slider never writes the size back. Converting
    // there and back every frame could shift it by rounding.
    const float before = shown;
    PaintValueSlider(name, shown, PlateSizeTo1080p(min, aspect), PlateSizeTo1080p(max, aspect), format, geometry, true);
    if (shown == before) return false;
    // Limited again in plate units, which also catches rounding at the ends of the range.
    size = PlateSizeFrom1080p(shown, aspect, min, max);
    return true;
}

}  // namespace

bool PaintValueSlider(const char* name, float& value, float min, float max, const char* format,
                      const PaintSliderGeometry* geometry, bool inner) {
    // The live size is recognised by its address, so a copy of it is shown without conversion.
    // `inner` marks the converted call and, when there is no geometry, makes the wheel step in the
    // manner of sizes.
    if (!inner && &value == &LivePaint().size) return SizeConversion(name, value, min, max, format, geometry);
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    const float before = value;
    TypedValueEdit& edit = TypedValue();
    const int64_t frame = ImGui::GetFrameCount();
    SliderBox box;
    box.id = ImGui::GetID(name);
    box.multiplier = geometry && geometry->multiplier != 0.0f ? geometry->multiplier : 1.0f;
    // A field whose slider went away for a frame or more is dropped.
    if (edit.id == box.id && edit.typed_frame + 1 < frame && !edit.focus_pending) Ended(edit, "left", frame);
    if (geometry) ImGui::SetCursorScreenPos(ImVec2(geometry->x, geometry->y));
    const ImVec2 size = geometry ? ImVec2(geometry->w, geometry->h) : ImVec2(105.0f * s, 40.0f * s);
    // While typed into, the box takes no clicks, so a click in the field stays there.
    const bool clicked = edit.id == box.id ? (ImGui::Dummy(size), false) : ImGui::InvisibleButton(name, size);
    // Keeps the wheel from also scrolling the window around the box.
    ImGui::SetItemUsingMouseWheel();
    box.min = ImGui::GetItemRectMin();
    box.max = ImGui::GetItemRectMax();
    box.hovered = ImGui::IsItemHovered();
    // What follows the slider sees its box as the last item and goes on after it, also while typing.
    const ImGuiLastItemData button = GImGui->LastItemData;
    const LayoutCursor after = SaveLayoutCursor();
    if (edit.id != box.id)
        RunIdleSlider(name, value, min, max, format, box, clicked, geometry ? geometry->kind == 3 : inner);
    // Asked again after the idle step, which may have just started typing; the field then opens in
    // the same frame.
    const bool typing = edit.id == box.id;
    if (geometry) DrawBoxWithGeometry(*geometry, box, value, typing, s);
    else
        DrawBoxWithoutGeometry(name, format, box, value, typing, s);
    if (typing) RunTypedField(name, value, min, max, format, geometry, box, s);
    // Put back after the field, so a caller's IsItemHovered or similar asks about the box and not
    // the text field.
    GImGui->LastItemData = button;
    RestoreLayoutCursor(after);
    return value != before;
}
