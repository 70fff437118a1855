#include "ui/media_panel/text_fit.h"

#include <imgui.h>

#include "ui/toolkit/fitted_caption.h"

namespace {

constexpr const char* kEllipsis = "...";

float TextWidth(ImFont* font, float size, const std::string& text) {
    if (text.empty()) return 0.0f;
    ImFont* used = font != nullptr ? font : ImGui::GetFont();
    return used->CalcTextSizeA(size, 1.0e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

}  // namespace

std::string FitTextToWidth(const std::string& text, ImFont* font, float size, float max_width,
                           bool* cut) {
    const FittedCaption fitted = FitCaption(font, size, text, max_width);
    if (cut != nullptr) *cut = fitted.shortened;
    return fitted.shown;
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
