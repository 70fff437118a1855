#include "ui/toolkit/fitted_caption.h"

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <vector>

#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/text_width_fit.h"

std::string_view VisibleLabelText(std::string_view label) {
    const std::size_t hidden = label.find("##");
    return hidden == std::string_view::npos ? label : label.substr(0, hidden);
}

FittedCaption FitCaption(ImFont* font, float font_size, std::string_view text, float max_width) {
    FittedCaption fitted;
    fitted.shown = TextCutToWidth(font, font_size, text, std::max(max_width, 0.0f));
    fitted.shortened = fitted.shown != text;
    return fitted;
}

namespace {

constexpr std::string_view kMiddleMark = "\xE2\x80\xA6";  // "…"

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character starts of `text`, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i])) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

bool IsWordEnd(char c) { return c == '_' || c == '.' || c == '-' || c == ' ' || c == '/'; }

// Where the name's version ("_v003", ".v2", "-v12") begins; npos without one.
std::size_t VersionStart(std::string_view text) {
    for (std::size_t i = text.size(); i-- > 1;) {
        const char c = text[i];
        if ((c == 'v' || c == 'V') && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            (text[i - 1] == '_' || text[i - 1] == '.' || text[i - 1] == '-' || text[i - 1] == ' '))
            return i - 1;
    }
    return std::string_view::npos;
}

// Where the end that a cut keeps begins: the version when the name has one,
// else the last third of its characters.
std::size_t KeptEndStart(std::string_view text, const std::vector<std::size_t>& starts) {
    if (const std::size_t version = VersionStart(text); version != std::string_view::npos) return version;
    const std::size_t characters = starts.size() - 1;
    return starts[characters - characters / 3];
}

std::size_t SharedStartLength(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

// The start of the word of `name` holding byte `shared` (the first that
// differs from the most alike name of another shot); 0 when there is no earlier word.
std::size_t DistinctStartOf(std::string_view name, std::size_t shared) {
    std::size_t start = std::min(shared, name.size());
    while (start > 0 && !IsWordEnd(name[start - 1])) --start;
    return start;
}

// The longest start of `text` within `max_width`, in whole characters; 0 when not even one fits.
std::size_t LongestStartWithin(std::string_view text, float max_width,
                               const std::function<float(std::string_view)>& width) {
    const std::vector<std::size_t> starts = CharacterStarts(text);
    std::size_t lo = 0, hi = starts.size() - 1;  // starts[lo] fits; find the last that does
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (width(text.substr(0, starts[mid])) <= max_width) lo = mid;
        else hi = mid - 1;
    }
    return starts[lo];
}

}  // namespace

std::vector<std::size_t> DistinctNameStarts(const std::vector<std::string>& names) {
    // In sorted order the names alike in more than their version stand next
    // to each one, and the most alike of the others just past them.
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    std::vector<std::size_t> starts(names.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::string& name = names[order[k]];
        const std::size_t version = VersionStart(name);
        // The shared start with the nearest name of another shot, -1 when there is none.
        const auto other_shot = [&](std::size_t j) -> std::ptrdiff_t {
            const std::string& other = names[order[j]];
            const std::size_t shared = SharedStartLength(name, other);
            if (other == name || (version != std::string_view::npos && shared >= version)) return -1;
            return static_cast<std::ptrdiff_t>(shared);
        };
        std::ptrdiff_t shared = 0;
        for (std::size_t j = k; j-- > 0;)
            if (const std::ptrdiff_t s = other_shot(j); s >= 0) {
                shared = s;
                break;
            }
        for (std::size_t j = k + 1; j < order.size(); ++j)
            if (const std::ptrdiff_t s = other_shot(j); s >= 0) {
                shared = std::max(shared, s);
                break;
            }
        starts[order[k]] = DistinctStartOf(name, static_cast<std::size_t>(shared));
    }
    return starts;
}

FittedCaption FitNameWith(std::string_view text, float max_width,
                          const std::function<float(std::string_view)>& width, std::size_t distinct_start) {
    FittedCaption fitted;
    if (width(text) <= max_width) {
        fitted.shown = std::string(text);
        return fitted;
    }
    fitted.shortened = true;
    if (distinct_start > 0 && distinct_start < text.size() && !IsContinuationByte(text[distinct_start])) {
        const float room = max_width - width(kMiddleMark);
        const std::string_view tail = text.substr(distinct_start);
        const FittedCaption rest = FitNameWith(tail, room, width);
        // Too narrow for the distinct part with its end whole: the plain cut
        // keeps at least the version.
        const std::string_view end = tail.substr(KeptEndStart(tail, CharacterStarts(tail)));
        if (rest.shown.size() > end.size() && std::string_view(rest.shown).ends_with(end)) {
            fitted.shown = std::string(kMiddleMark) + rest.shown;
            return fitted;
        }
    }
    const std::vector<std::size_t> starts = CharacterStarts(text);
    std::size_t end_start = KeptEndStart(text, starts);
    const auto with = [&](std::size_t head, std::size_t tail_from) {
        return std::string(text.substr(0, head)) + std::string(kMiddleMark) + std::string(text.substr(tail_from));
    };
    // The end is kept whole while one character of the start still fits
    // before it; past that it loses its own first characters.
    auto start_at = std::find(starts.begin(), starts.end(), end_start);
    while (start_at + 1 < starts.end() && width(with(starts[1], *start_at)) > max_width) ++start_at;
    end_start = *start_at;
    std::size_t best = 0;
    for (std::size_t lo = 1, hi = std::lower_bound(starts.begin(), starts.end(), end_start) - starts.begin(); lo <= hi;) {
        const std::size_t mid = (lo + hi) / 2;
        if (width(with(starts[mid], end_start)) <= max_width) {
            best = mid;
            lo = mid + 1;
        } else {
            if (mid == 0) break;
            hi = mid - 1;
        }
    }
    fitted.shown = best > 0 ? with(starts[best], end_start) : with(0, end_start);
    if (width(fitted.shown) > max_width) fitted.shown.clear();  // not even the mark fits
    return fitted;
}

FittedNameLines FitNameOnTwoLinesWith(std::string_view text, float max_width,
                                      const std::function<float(std::string_view)>& width,
                                      std::size_t distinct_start) {
    for (float room = 2.0f * max_width; room > max_width;) {
        const FittedCaption fitted = FitNameWith(text, room, width, distinct_start);
        const std::string_view shown = fitted.shown;
        if (width(shown) <= max_width) return {fitted.shown, "", fitted.shortened};
        const std::size_t widest = LongestStartWithin(shown, max_width, width);
        if (widest == 0) break;
        std::size_t at_word = widest;
        while (at_word > 0 && !IsWordEnd(shown[at_word - 1])) --at_word;
        // Inside a word only where that keeps the name whole.
        for (const std::size_t split : {at_word, fitted.shortened ? std::size_t{0} : widest}) {
            if (split == 0 || width(shown.substr(split)) > max_width) continue;
            return {std::string(shown.substr(0, split)), std::string(shown.substr(split)), fitted.shortened};
        }
        // The second line is still too long: cut the name by what it overflows.
        room -= std::max(width(shown.substr(at_word > 0 ? at_word : widest)) - max_width, 1.0f);
    }
    const FittedCaption fitted = FitNameWith(text, max_width, width, distinct_start);
    return {fitted.shown, "", fitted.shortened};
}

FittedCaption FitName(ImFont* font, float font_size, std::string_view text, float max_width,
                      std::size_t distinct_start) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    return FitNameWith(
        text, std::max(max_width, 0.0f), [&](std::string_view t) { return TextWidthWith(face, font_size, t); },
        distinct_start);
}

FittedCaption DrawFittedCaption(ImDrawList* draw_list, ImFont* font, float font_size, const CaptionBox& box,
                                uint32_t colour, std::string_view text) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    const float width = box.max.x - box.min.x;
    FittedCaption fitted = box.name ? FitName(face, font_size, text, width, box.distinct_start) : FitCaption(face, font_size, text, width);
    if (draw_list == nullptr || face == nullptr || fitted.shown.empty()) return fitted;
    const ImVec2 size = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, fitted.shown.c_str());
    const float align = std::clamp(box.align_x, 0.0f, 1.0f);
    const ImVec2 at(std::round(box.min.x + std::max(width - size.x, 0.0f) * align),
                    std::round(box.min.y + (box.max.y - box.min.y - size.y) * 0.5f));
    draw_list->PushClipRect(box.min, box.max, true);
    draw_list->AddText(face, font_size, at, colour, fitted.shown.c_str());
    draw_list->PopClipRect();
    if (fitted.shortened && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        ImGui::IsMouseHoveringRect(box.min, box.max)) {
        const std::string whole(text);
        ImGui::SetTooltip("%s", whole.c_str());
    }
    return fitted;
}
