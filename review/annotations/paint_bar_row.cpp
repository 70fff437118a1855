/*
 * Keeps the state the bar's drawing code shares within a frame: the report, where items are
 * recorded, the line-start flag, the right edge and the form. Each lives in a function static
 * handed out by reference, so callers set it before drawing and the helpers below read it. Item
 * recording and wrapping work from the last ImGui item, so their place between the drawing calls
 * matters.
 */
#include "review/annotations/paint_bar_row.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>

#include <imgui.h>

#include "platform/main_thread.h"
#include "ui/theme_style.h"
#include "ui/toolkit/layout_helpers.h"

PaintBarReport& PaintBarReportBeingDrawn() {
    static PaintBarReport report;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

namespace {

int64_t& ListsCloseFrame() {
    static int64_t frame = -100;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

int64_t& ListOpenFrame() {
    static int64_t frame = -100;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

}  // namespace

void ClosePaintBarLists() { ListsCloseFrame() = ImGui::GetFrameCount(); }

int64_t PaintBarListOpenFrame() { return ListOpenFrame(); }

// Call it between BeginPopup and EndPopup, since it closes the popup being drawn; the caller still
// ends the popup either way. A close asked for in frame 100 acts on lists drawn in frames 100 and
// 101, and a list drawn in 102 stays open.
void NoteOpenPaintBarList(const char* name) {
    // The bar may be drawn before or after the Escape is read in a frame.
    if (ImGui::GetFrameCount() <= ListsCloseFrame() + 1) {
        ImGui::CloseCurrentPopup();
        return;
    }
    ListOpenFrame() = ImGui::GetFrameCount();
    PaintBarReportBeingDrawn().open_popovers.push_back(name);
}

std::vector<PaintBarItem>*& PaintBarNoteTarget() {
    static std::vector<PaintBarItem>* target = nullptr;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(target);
    return target;
}

void ShowPaintToolTooltip(const std::string& text) {
    ImGui::SetTooltip("%s", text.c_str());
    PaintBarReportBeingDrawn().tool_tooltip = text;
}

// Call it right after the item, before another one replaces the last item's rectangle.
void NotePaintBarItem(const std::string& item, const char* group) {
    std::vector<PaintBarItem>* target = PaintBarNoteTarget() ? PaintBarNoteTarget() : &PaintBarReportBeingDrawn().items;
    target->push_back({item, group, LastItemRect()});
}

bool& PaintBarLineStart() {
    static bool start = true;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(start);
    return start;
}

// "Clear All##x" becomes "clear_all", and "##size" becomes "size".
std::string PaintBarItemName(const char* label) {
    std::string name(label, strcspn(label, "#"));
    // tolower is undefined for negative values, which bytes of UTF-8 text can be where char is
    // signed.
    for (char& c : name) c = static_cast<char>(c == ' ' ? '_' : std::tolower(static_cast<unsigned char>(c)));
    return name.empty() ? std::string(label + strspn(label, "#")) : name;
}

float& PaintBarRowRightEdge() {
    static float edge = 0.0f;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(edge);
    return edge;
}

bool& PaintBarRowsWrap() {
    static bool wrap = true;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(wrap);
    return wrap;
}

PaintBarForm& DrawnPaintBarForm() {
    static PaintBarForm form;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(form);
    return form;
}

float PaintBarButtonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void PaintBarSameLineOrWrap(float next_width, float gap) {
    // The first item uses up the flag and stays where the cursor is, as it has no neighbour to
    // follow.
    if (std::exchange(PaintBarLineStart(), false)) return;
    const float edge = PaintBarRowRightEdge();
    const float spacing = gap < 0.0f ? ImGui::GetStyle().ItemSpacing.x : gap;
    const float next_x = ImGui::GetItemRectMax().x + spacing;
    // Left off the line, the next item starts the next one by itself.
    if (PaintBarRowsWrap() && edge > 0.0f && next_x + next_width > edge) return;
    ImGui::SameLine(0.0f, spacing);
}

float PaintBarGroupGap(bool names) {
    return names ? ImGui::GetStyle().ItemSpacing.x : std::round(4.0f * (UiScale() > 0.0f ? UiScale() : 1.0f));
}
