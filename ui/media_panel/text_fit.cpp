#include "ui/media_panel/text_fit.h"

#include <imgui.h>

namespace {

constexpr const char* kEllipsis = "...";

float TextWidth(ImFont* font, float size, const std::string& text) {
    if (text.empty()) return 0.0f;
    ImFont* used = font != nullptr ? font : ImGui::GetFont();
    return used->CalcTextSizeA(size, 1.0e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// Drops the last whole UTF-8 character (a lone continuation run counts as one).
void DropLastCharacter(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsContinuationByte(text[end - 1])) --end;
    text.resize(end > 0 ? end - 1 : 0);
}

}  // namespace

std::string FitTextToWidth(const std::string& text, ImFont* font, float size, float max_width,
                           bool* cut) {
    if (cut != nullptr) *cut = false;
    if (text.empty() || TextWidth(font, size, text) <= max_width) return text;
    if (cut != nullptr) *cut = true;
    const float ellipsis_width = TextWidth(font, size, kEllipsis);
    std::string rest = text;
    while (!rest.empty()) {
        DropLastCharacter(rest);
        if (TextWidth(font, size, rest) + ellipsis_width <= max_width) break;
    }
    return rest + kEllipsis;
}

std::string FitLabelToWidth(const std::string& text, ImFont* font, float size, float max_width) {
    if (TextWidth(font, size, text) <= max_width) return text;
    std::string rest = text;
    while (!rest.empty()) {
        rest.pop_back();
        if (TextWidth(font, size, rest + kEllipsis) <= max_width) return rest + kEllipsis;
    }
    return kEllipsis;
}
