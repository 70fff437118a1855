#include "ui/toolkit/wrapped_field_text.h"

#include <imgui.h>

#include <cstring>

namespace {

// The next character's start after `s` (UTF-8: continuation bytes are skipped).
const char* NextCharacter(const char* s, const char* end) {
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
    return s;
}

void AppendWrappedLine(std::string& out, const char* s, const char* end, float width) {
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    while (s < end) {
        const char* wrap = font->CalcWordWrapPositionA(scale, s, end, width);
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
