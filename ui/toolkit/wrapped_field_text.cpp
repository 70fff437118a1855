#include "ui/toolkit/wrapped_field_text.h"

#include <imgui.h>

#include <algorithm>

#include <cfloat>
#include <cstring>

#include "ui/toolkit/visual_text.h"

namespace {

// The next character's start after `s` (UTF-8: continuation bytes are skipped).
const char* NextCharacter(const char* s, const char* end) {
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
    return s;
}

// A piece of a line as wide as it is drawn (AddVisualText joins Arabic letters).
float WidthOf(ImFont* font, float scale, const char* s, const char* end) {
    return VisualTextSize(font, font->FontSize * scale, std::string_view(s, static_cast<std::size_t>(end - s))).x;
}

bool IsNamePartEnd(char c) { return c == '_' || c == '.' || c == '-' || c == '/'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where a line starting with a word wider than `width` breaks inside it:
// after the last part of a name that fits ("sq010_sh010_" before
// "comp_v002:"); inside a part only when its first one alone is wider, and
// then never between two digits, so that no number is split.
const char* WordBreak(ImFont* font, float scale, const char* s, const char* end, float width) {
    const auto fits = [&](const char* to) { return WidthOf(font, scale, s, to) <= width; };
    const char* part_end = nullptr;
    for (const char* c = s; c < end && *c != ' '; ++c) {
        if (!IsNamePartEnd(*c)) continue;
        if (!fits(c + 1)) break;
        part_end = c + 1;
    }
    if (part_end != nullptr && part_end < end) return part_end;
    const char* wrap = font->CalcWordWrapPositionA(scale, s, end, width);
    const char* kept = wrap;
    while (kept > s && kept < end && IsDigit(kept[-1]) && IsDigit(*kept)) --kept;
    return kept > s ? kept : wrap;
}

// Where a line starting at `s` ends within `width`: after the last whole word
// that fits, words being split at blanks only, so that a host or file name
// ("huggingface.co", "plate_v001.1001.exr") is never broken after a dot;
// inside a word only when the word alone is wider.
const char* LineEnd(ImFont* font, float scale, const char* s, const char* end, float width) {
    const char* fitted = nullptr;
    for (const char* from = s;;) {
        const void* blank = std::memchr(from, ' ', static_cast<std::size_t>(end - from));
        const char* word_end = blank != nullptr ? static_cast<const char*>(blank) : end;
        if (WidthOf(font, scale, s, word_end) > width) break;
        fitted = word_end;
        if (word_end == end) break;
        from = word_end + 1;
    }
    if (fitted != nullptr && fitted > s) return fitted;
    return WordBreak(font, scale, s, end, width);
}

void AppendWrappedLine(std::string& out, const char* s, const char* end, float width) {
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    while (s < end) {
        const char* wrap = LineEnd(font, scale, s, end, width);
        if (wrap <= s) wrap = NextCharacter(s, end);  // always move on, even in a field narrower than one letter
        out.append(s, wrap);
        s = wrap;
        while (s < end && *s == ' ') ++s;
        if (s < end) out += '\n';
    }
}

}  // namespace

std::string WrapTextForField(const std::string& text, float width) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    const char* s = text.c_str();
    const char* const end = s + text.size();
    while (s < end) {
        const void* found = std::memchr(s, '\n', static_cast<std::size_t>(end - s));
        const char* line_end = found != nullptr ? static_cast<const char*>(found) : end;
        AppendWrappedLine(out, s, line_end, width);
        if (line_end == end) break;
        out += '\n';
        s = line_end + 1;
    }
    return out;
}

std::size_t WrappedOffsetOf(const std::string& text, const std::string& wrapped, std::size_t offset) {
    std::size_t i = 0, j = 0;
    while (i < offset && i < text.size() && j < wrapped.size()) {
        if (text[i] == wrapped[j]) {
            ++i;
            ++j;
        } else if (wrapped[j] == '\n') {
            ++j;  // a break the wrapping added
        } else {
            ++i;  // a blank the wrapping dropped at a break
        }
    }
    // A selection that starts right after a break starts on the new line.
    while (j < wrapped.size() && i < text.size() && text[i] != wrapped[j] && wrapped[j] == '\n') ++j;
    return j;
}

void VisualTextWrapped(const std::string& text, float width) {
    const std::string wrapped = WrapTextForField(text, width);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    float widest = 0.0f;
    int lines = 1;
    for (std::size_t from = 0, end; from <= wrapped.size(); from = end + 1, ++lines) {
        end = std::min(wrapped.find('\n', from), wrapped.size());
        widest = std::max(widest, VisualTextSize(font, size, std::string_view(wrapped).substr(from, end - from)).x);
        if (end == wrapped.size()) break;
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    AddVisualText(ImGui::GetWindowDrawList(), font, size, at, widest, ImGui::GetColorU32(ImGuiCol_Text), text, wrapped);
    ImGui::Dummy(ImVec2(widest, size * static_cast<float>(lines)));
}

void DrawWrappedOverLastField(const std::string& text, const std::string& wrapped, float width, float pad_x,
                              float pad_y, uint32_t ink) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(min, max, true);
    AddVisualText(draw, ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(min.x + pad_x, min.y + pad_y), width, ink, text,
                  wrapped);
    draw->PopClipRect();
}

uint32_t FieldTextInk(bool editing, uint32_t ink) { return editing ? ink : (ink & ~IM_COL32_A_MASK); }
