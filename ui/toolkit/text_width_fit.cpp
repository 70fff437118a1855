/*
 * Measures text with ImGui's font metrics and shortens a line that is too wide. The general
 * FitTextWithEllipsis takes its measure as a callback; the short overload passes TextWidth, so it
 * needs a current font. Cuts are tried only at the byte offsets from CharacterStarts, so no valid
 * UTF-8 sequence is split.
 */
#include "ui/toolkit/text_width_fit.h"

#include <cfloat>
#include <vector>

#include <imgui.h>

#include "ui/shaped_line.h"

namespace {

std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) starts.push_back(i);
    }
    return starts;
}

}  // namespace

float TextWidthWith(ImFont* font, float size, std::string_view text) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    return face->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

float TextWidth(std::string_view text) { return TextWidthWith(nullptr, ImGui::GetFontSize(), text); }

const char* EllipsisForCurrentFont() {
    ImFont* font = ImGui::GetFont();
    return font != nullptr && font->FindGlyphNoFallback(0x2026) != nullptr ? "\xE2\x80\xA6" : "...";
}

std::string FitTextWithEllipsis(std::string_view text, float max_width, std::string_view ellipsis,
                                const TextMeasure& width) {
    if (width(text) <= max_width) return std::string(text);
    if (width(ellipsis) > max_width) return {};
    const auto with_ellipsis = [&](std::size_t bytes) {
        return std::string(text.substr(0, bytes)) + std::string(ellipsis);
    };
    const std::vector<std::size_t> starts = CharacterStarts(text);
    // starts[0] is 0, whose prefix (the ellipsis alone) is known to fit.
    std::size_t lo = 0, hi = starts.size();
    // The prefix at lo fits, and hi is either too wide or the end. With four 1-wide letters, a
    // 1-wide ellipsis and room for 3, mid 2 fits, mid 3 does not, and two letters stay.
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (width(with_ellipsis(starts[mid])) <= max_width) lo = mid;
        else
            hi = mid;
    }
    std::size_t kept = starts.empty() ? 0 : starts[lo];
    while (kept > 0 && text[kept - 1] == ' ') --kept;
    return EllipsesReadWithTheirText(with_ellipsis(kept), ellipsis);
}

std::string FitTextWithEllipsis(std::string_view text, float max_width, std::string_view ellipsis) {
    return FitTextWithEllipsis(text, max_width, ellipsis, [](std::string_view part) { return TextWidth(part); });
}
