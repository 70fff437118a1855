#include "ui/toolkit/visual_field_text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "ui/shaped_line.h"
#include "ui/shaped_screen_text.h"
#include "ui/toolkit/visual_text.h"

namespace {

// A typed line as it is seen, with where each seen character is drawn (the
// cluster it is drawn in, shaped as the line is drawn) at the font's size.
struct SeenField {
    SeenLine line;
    std::vector<DrawnCell> cells;
    bool right_to_left = false;  // the paragraph's direction
    float Width() const { return cells.empty() ? 0.0f : cells.back().right; }
    std::size_t ClusterOf(std::size_t typed) const { return cells[line.seen_at[typed]].cluster; }
    // Whether a caret may stand before typed character `position`: not
    // inside a cluster, between a consonant and its vowel sign.
    bool Stop(std::size_t position) const {
        const std::size_t count = line.seen_at.size();
        return position == 0 || position >= count || ClusterOf(position - 1) != ClusterOf(position);
    }
    std::size_t StopAfter(std::size_t position) const {
        const std::size_t count = line.seen_at.size();
        do ++position;
        while (position < count && !Stop(position));
        return std::min(position, count);
    }
    std::size_t StopBefore(std::size_t position) const {
        if (position == 0) return 0;
        do --position;
        while (position > 0 && !Stop(position));
        return position;
    }
};

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) AppendUtf8(out, c);
    return out;
}

SeenField SeeFieldLine(ImFont* font, float size, const std::u32string& typed) {
    const ParagraphDirection direction = DirectionOfParagraph(Utf8Of(typed));
    SeenField field{SeeLine(typed, direction), {}, direction == ParagraphDirection::kRightToLeft};
    field.cells = DrawnCells(font, size, Utf8Of(field.line.seen));
    return field;
}

// A caret before a letter read left to right stands at the left edge of the
// cluster it is drawn in, before one read right to left at its right edge;
// at the line's end it stands past the last letter in that letter's direction.
float CaretOffset(const SeenField& field, std::size_t position) {
    const std::size_t count = field.line.seen_at.size();
    if (count == 0) return 0.0f;
    const bool after = position >= count;
    const std::size_t typed = after ? count - 1 : position;
    const DrawnCell& cell = field.cells[field.line.seen_at[typed]];
    return field.line.right_to_left[typed] != after ? cell.right : cell.left;
}

// The typed position a caret may stand at nearest to `x` from the line's left end.
std::size_t PositionNearest(const SeenField& field, float x) {
    std::size_t nearest = 0;
    for (std::size_t position = 1; position <= field.line.seen_at.size(); ++position)
        if (field.Stop(position) &&
            std::fabs(CaretOffset(field, position) - x) < std::fabs(CaretOffset(field, nearest) - x))
            nearest = position;
    return nearest;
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

// The field's lines as they are seen, each with the typed position it starts at.
struct FieldLine {
    std::size_t first = 0, end = 0;
    SeenField seen;
};

std::vector<FieldLine> FieldLines(const std::u32string& typed, float size) {
    std::vector<FieldLine> lines;
    for (std::size_t first = 0; first <= typed.size();) {
        const std::size_t end = std::min(typed.find(U'\n', first), typed.size());
        lines.push_back({first, end, SeeFieldLine(ImGui::GetFont(), size, typed.substr(first, end - first))});
        first = end + 1;
    }
    return lines;
}

// Where the field's lines stand across: between the ends of its room, a
// right-to-left paragraph's line ending at the right as shown text does
// (the text stays where it was when the field is clicked into); a line
// wider than the room starts at its left, the field scrolled to show it.
struct FieldRoom {
    float left = 0.0f, right = 0.0f;
    float LineLeft(const SeenField& seen) const {
        return seen.right_to_left && seen.Width() <= right - left ? right - seen.Width() : left;
    }
    float Overflow(const std::vector<FieldLine>& lines) const {
        float widest = 0.0f;
        for (const FieldLine& line : lines) widest = std::max(widest, LineLeft(line.seen) + line.seen.Width());
        return std::max(0.0f, widest - right);
    }
};

// The field's scroll across, kept with its window while it is typed in: it
// follows the caret where it is seen, not where the typed order puts it. A
// field not typed in shows the start of its first line, the right end of a
// right-to-left one.
float ScrollAcross(ImGuiID id, bool typed_in, const std::vector<FieldLine>& lines, const FieldRoom& room,
                   std::size_t caret) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID key = ImHashStr("seen scroll", 0, id);
    const float overflow = room.Overflow(lines);
    float scroll = lines.front().seen.right_to_left ? overflow : 0.0f;
    if (!typed_in || ImGui::IsItemActivated()) {
        storage.SetFloat(key, scroll);
        return scroll;
    }
    scroll = storage.GetFloat(key, scroll);
    for (const FieldLine& line : lines) {
        if (caret < line.first || caret > line.end) continue;
        const float x = room.LineLeft(line.seen) + CaretOffset(line.seen, caret - line.first);
        scroll = std::clamp(scroll, x - room.right + 1.0f, x - room.left);
    }
    scroll = std::clamp(scroll, 0.0f, overflow);
    storage.SetFloat(key, scroll);
    return scroll;
}

// The typed position under the pointer: the line by its height, the place
// along it by where its carets are seen.
std::size_t PositionUnder(ImVec2 pointer, const std::vector<FieldLine>& lines, const FieldRoom& room, ImVec2 origin,
                          float size) {
    const auto row =
        static_cast<std::size_t>(std::clamp((pointer.y - origin.y) / size, 0.0f, static_cast<float>(lines.size() - 1)));
    const FieldLine& line = lines[row];
    return line.first + PositionNearest(line.seen, pointer.x - room.LineLeft(line.seen) - (origin.x - room.left));
}

// A click or a drag in a field typed in puts the caret (and the selection's
// moving end) where the pointer is over the seen letters; the library placed
// it by the typed order. A double click's selection is the library's.
void PlaceCaretByPointer(ImGuiInputTextState& state, ImGuiID id, const std::vector<FieldLine>& lines,
                         const FieldRoom& room, ImVec2 origin, float size) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (io.MouseDoubleClicked[0] || state.SelectedAllMouseLock || !frame.Contains(io.MouseClickedPos[0])) return;
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID anchor = ImHashStr("seen anchor", 0, id);
    const bool clicked = io.MouseClicked[0] && frame.Contains(io.MousePos);
    const bool dragged = !clicked && io.MouseDown[0] && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f);
    if (!clicked && !dragged) return;
    const int at = static_cast<int>(PositionUnder(io.MousePos, lines, room, origin, size));
    if (clicked && !io.KeyShift) storage.SetInt(anchor, at);
    state.Stb.select_start = clicked && io.KeyShift ? state.Stb.select_start : storage.GetInt(anchor, at);
    state.Stb.cursor = state.Stb.select_end = at;
    state.Stb.has_preferred_x = 0;
    state.CursorAnimReset();
}

// The line that typed position `position` of the field stands on.
const FieldLine& LineAt(const std::vector<FieldLine>& lines, std::size_t position) {
    for (const FieldLine& line : lines)
        if (position <= line.end) return line;
    return lines.back();
}

// Right and Left move the caret by a cluster as the letters are drawn, and
// Delete takes the cluster after it: the library steps one character, into a
// consonant's vowel sign or a conjunct. The caret (or the selection's moving
// end) is put one character short of the next stop, so the library's step
// lands on it. Backspace takes one character, the last typed (a vowel sign
// off its consonant), as these scripts are usually edited, so a mistyped
// sign is typed again alone. With Ctrl or Alt the library moves by words,
// which end between clusters.
void KeepKeysOnClusters(ImGuiInputTextState& state, const std::vector<FieldLine>& lines) {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return;
    const auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
    ImStb::STB_TexteditState& stb = state.Stb;
    const bool selected = stb.select_start != stb.select_end;
    const int moving = io.KeyShift && selected ? stb.select_end : stb.cursor;
    const FieldLine& line = LineAt(lines, static_cast<std::size_t>(moving));
    const std::size_t local = static_cast<std::size_t>(moving) - line.first;
    const auto step_to = [&](int before_stop) {
        if (io.KeyShift) {
            stb.select_start = selected ? stb.select_start : moving;
            stb.select_end = before_stop;
        }
        stb.cursor = before_stop;
    };
    if (pressed(ImGuiKey_RightArrow) && (io.KeyShift || !selected)) {
        const int before_stop = static_cast<int>(line.first + line.seen.StopAfter(local)) - 1;
        if (before_stop > moving) step_to(before_stop);
    } else if (pressed(ImGuiKey_LeftArrow) && (io.KeyShift || !selected)) {
        const int after_stop = static_cast<int>(line.first + line.seen.StopBefore(local)) + 1;
        if (after_stop < moving) step_to(after_stop);
    } else if (pressed(ImGuiKey_Delete) && !io.KeyShift && !selected && local < line.seen.line.seen_at.size()) {
        stb.select_start = moving;
        stb.select_end = stb.cursor = static_cast<int>(line.first + line.seen.StopAfter(local));
    }
}

// A caret or selection end the library moved up or down a line, placed by
// its own letter widths, goes to the start of the cluster it fell in. A caret
// that typing leaves inside a cluster (a virama typed between two
// consonants joins them) stays where the next letter is to go.
void SnapToClusters(ImGuiInputTextState& state, const std::vector<FieldLine>& lines) {
    const auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
    if (!pressed(ImGuiKey_UpArrow) && !pressed(ImGuiKey_DownArrow) && !pressed(ImGuiKey_PageUp) &&
        !pressed(ImGuiKey_PageDown))
        return;
    for (int* position : {&state.Stb.cursor, &state.Stb.select_start, &state.Stb.select_end}) {
        const FieldLine& line = LineAt(lines, static_cast<std::size_t>(*position));
        const std::size_t local = static_cast<std::size_t>(*position) - line.first;
        if (!line.seen.Stop(local)) *position = static_cast<int>(line.first + line.seen.StopBefore(local));
    }
}

void DrawSeenLine(ImDrawList* draw, const SeenField& field, ImVec2 at, float size, const VisualField& look,
                  std::size_t first, std::size_t select_from, std::size_t select_to) {
    std::size_t last_shaded = std::string::npos;
    for (std::size_t typed = 0; typed < field.line.seen_at.size(); ++typed) {
        if (first + typed < select_from || first + typed >= select_to) continue;
        const DrawnCell& cell = field.cells[field.line.seen_at[typed]];
        if (cell.cluster == last_shaded) continue;  // a cluster's letters share one box
        last_shaded = cell.cluster;
        draw->AddRectFilled(ImVec2(at.x + cell.left, at.y), ImVec2(at.x + cell.right, at.y + size), look.selection);
    }
    const std::string seen = Utf8Of(field.line.seen);
    const TextAlreadySeen already_seen;
    draw->AddText(ImGui::GetFont(), size, at, look.ink, seen.data(), seen.data() + seen.size());
}

// The field `id`'s edit state while it has the keyboard; null otherwise.
ImGuiInputTextState* TypedInState(ImGuiID id) {
    ImGuiInputTextState* state = ImGui::GetInputTextState(id);
    return state != nullptr && ImGui::GetActiveID() == id ? state : nullptr;
}

}  // namespace

VisualField BeginVisualField(const char* label, const char* text) {
    VisualField field;
    if (text == nullptr || (!NeedsShaping(text) && VisualLineText(text, ParagraphDirection::kOfItsText) == text))
        return field;
    field.drawn_over = true;
    if (ImGuiInputTextState* state = TypedInState(ImGui::GetID(label)))
        KeepKeysOnClusters(*state, FieldLines(TypedText(state, text), ImGui::GetFontSize()));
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
    ImGuiInputTextState* state = TypedInState(id);
    const ImGuiWindow* scrolled = ScrolledLinesOf(label, id);
    const ImVec2 pad = ImGui::GetStyle().FramePadding, min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float size = ImGui::GetFontSize();
    const std::u32string typed = TypedText(state, text);
    const std::vector<FieldLine> lines = FieldLines(typed, size);
    const FieldRoom room{min.x + pad.x, (scrolled != nullptr ? scrolled->InnerRect.Max.x : max.x) - pad.x};
    const float top = min.y + pad.y - (scrolled != nullptr ? scrolled->Scroll.y : 0.0f);
    if (state != nullptr) SnapToClusters(*state, lines);
    if (state != nullptr)
        PlaceCaretByPointer(*state, id, lines, room,
                            ImVec2(room.left - ScrollAcross(id, true, lines, room, state->Stb.cursor), top), size);
    const float scroll =
        ScrollAcross(id, state != nullptr, lines, room, state != nullptr ? state->Stb.cursor : typed.size());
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
    float y = top;
    for (const FieldLine& line : lines) {
        const float left = room.LineLeft(line.seen) - scroll;
        DrawSeenLine(draw, line.seen, ImVec2(left, y), size, field, line.first, select_from, select_to);
        if (caret >= line.first && caret <= line.end) {
            const float x = std::round(left + CaretOffset(line.seen, caret - line.first));
            draw->AddLine(ImVec2(x, y + 0.5f), ImVec2(x, y + size - 1.5f), field.ink);
        }
        y += size;
    }
    draw->PopClipRect();
}

float VisualCaretOffset(ImFont* font, float size, std::string_view line, std::size_t offset) {
    const std::size_t typed = DecodeUtf8CodePoints(line.substr(0, std::min(offset, line.size()))).size();
    return CaretOffset(SeeFieldLine(font, size, DecodeUtf8CodePoints(line)), typed);
}
