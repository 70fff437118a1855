#include "ui/toolkit/visual_field_text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "ui/shaped_line.h"
#include "ui/toolkit/visual_text.h"

namespace {

// A typed line as it is seen, with the left edge of each seen character
// (and the line's width last) at the font's size.
struct SeenField {
    SeenLine line;
    std::vector<float> edges;
};

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) AppendUtf8(out, c);
    return out;
}

SeenField SeeFieldLine(ImFont* font, float size, const std::u32string& typed) {
    SeenField field{SeeLine(typed, DirectionOfParagraph(Utf8Of(typed))), {0.0f}};
    const float per_pixel = size / font->FontSize;
    for (const char32_t c : field.line.seen)
        field.edges.push_back(field.edges.back() + font->GetCharAdvance(static_cast<ImWchar>(c)) * per_pixel);
    return field;
}

// A caret before a letter read left to right stands at the letter's left
// edge, before one read right to left at its right edge; at the line's end
// it stands past the last letter in that letter's direction.
float CaretOffset(const SeenField& field, std::size_t position) {
    const std::size_t count = field.line.seen_at.size();
    if (count == 0) return 0.0f;
    const bool after = position >= count;
    const std::size_t typed = after ? count - 1 : position;
    const std::size_t cell = field.line.seen_at[typed];
    const bool right_edge = field.line.right_to_left[typed] != after;
    return field.edges[right_edge ? cell + 1 : cell];
}

// The child window a multi-line field scrolls its lines in; null for a one-line field.
ImGuiWindow* ScrolledLinesOf(const char* label, ImGuiID id) {
    char name[256];
    ImFormatString(name, sizeof name, "%s/%s_%08X", ImGui::GetCurrentWindow()->Name, label, id);
    return ImGui::FindWindowByName(name);
}

std::u32string TypedText(const ImGuiInputTextState* state, const char* text) {
    if (state == nullptr) return DecodeUtf8CodePoints(text);
    std::u32string typed;
    for (int i = 0; i < state->CurLenW; ++i) typed.push_back(state->TextW[i]);
    return typed;
}

void DrawSeenLine(ImDrawList* draw, const SeenField& field, ImVec2 at, float size, const VisualField& look,
                  std::size_t first, std::size_t select_from, std::size_t select_to) {
    for (std::size_t typed = 0; typed < field.line.seen_at.size(); ++typed) {
        if (first + typed < select_from || first + typed >= select_to) continue;
        const std::size_t cell = field.line.seen_at[typed];
        draw->AddRectFilled(ImVec2(at.x + field.edges[cell], at.y), ImVec2(at.x + field.edges[cell + 1], at.y + size),
                            look.selection);
    }
    const std::string seen = Utf8Of(field.line.seen);
    draw->AddText(ImGui::GetFont(), size, at, look.ink, seen.data(), seen.data() + seen.size());
}

}  // namespace

VisualField BeginVisualField(const char* text) {
    VisualField field;
    if (text == nullptr || VisualLineText(text, ParagraphDirection::kOfItsText) == text) return field;
    field.drawn_over = true;
    field.ink = ImGui::GetColorU32(ImGuiCol_Text);
    field.selection = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
    ImGui::PushStyleColor(ImGuiCol_Text, field.ink & ~IM_COL32_A_MASK);
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, field.selection & ~IM_COL32_A_MASK);
    return field;
}

void EndVisualField(const VisualField& field, const char* label, const char* text) {
    if (!field.drawn_over) return;
    ImGui::PopStyleColor(2);
    const ImGuiID id = ImGui::GetItemID();
    ImGuiInputTextState* state = ImGui::GetInputTextState(id);
    if (state != nullptr && ImGui::GetActiveID() != id) state = nullptr;
    const ImGuiWindow* lines = ScrolledLinesOf(label, id);
    const ImVec2 pad = ImGui::GetStyle().FramePadding, min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec2 origin(min.x + pad.x - (state != nullptr ? state->ScrollX : 0.0f),
                        min.y + pad.y - (lines != nullptr ? lines->Scroll.y : 0.0f));
    const float size = ImGui::GetFontSize();
    const std::u32string typed = TypedText(state, text);
    std::size_t select_from = 0, select_to = 0, caret = typed.size() + 1;
    const bool blink_on =
        state != nullptr && (!ImGui::GetIO().ConfigInputTextCursorBlink || state->CursorAnim <= 0.0f ||
                             std::fmod(state->CursorAnim, 1.20f) <= 0.80f);
    if (state != nullptr) {
        select_from = static_cast<std::size_t>(std::min(state->Stb.select_start, state->Stb.select_end));
        select_to = static_cast<std::size_t>(std::max(state->Stb.select_start, state->Stb.select_end));
        if (blink_on) caret = static_cast<std::size_t>(state->Stb.cursor);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f), true);
    std::size_t first = 0;
    for (float y = origin.y; first <= typed.size(); y += size) {
        const std::size_t end = std::min(typed.find(U'\n', first), typed.size());
        const SeenField seen = SeeFieldLine(ImGui::GetFont(), size, typed.substr(first, end - first));
        DrawSeenLine(draw, seen, ImVec2(origin.x, y), size, field, first, select_from, select_to);
        if (caret >= first && caret <= end) {
            const float x = std::round(origin.x + CaretOffset(seen, caret - first));
            draw->AddLine(ImVec2(x, y + 0.5f), ImVec2(x, y + size - 1.5f), field.ink);
        }
        first = end + 1;
    }
    draw->PopClipRect();
}

float VisualCaretOffset(ImFont* font, float size, std::string_view line, std::size_t offset) {
    const std::size_t typed = DecodeUtf8CodePoints(line.substr(0, std::min(offset, line.size()))).size();
    return CaretOffset(SeeFieldLine(font, size, DecodeUtf8CodePoints(line)), typed);
}
