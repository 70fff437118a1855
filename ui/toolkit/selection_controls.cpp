#include "ui/toolkit/selection_controls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/kit_scale.h"

namespace {

// The top at which the current font's capitals sit centred in a box of
// `height` at `top`. A line's height holds the room of the descenders and the
// face's line gap, which differ between faces, so centring the line would set
// a short pill's words high; the capitals are what the eye centres.
float CapitalsCentredTop(float top, float height) {
    const ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const ImFontGlyph* capital = font != nullptr ? font->FindGlyphNoFallback(static_cast<ImWchar>('H')) : nullptr;
    if (capital == nullptr || font->FontSize <= 0.0f) return top + (height - size) * 0.5f;
    const float baked = size / font->FontSize;
    return top + height * 0.5f - (capital->Y0 + capital->Y1) * 0.5f * baked;
}

using kit::ScaledS1;

float Outline(float scale) { return std::max(ScaledS1(1.0f, scale), 1.0f); }

ImFont* FontOr(ImFont* font) { return font != nullptr ? font : ImGui::GetFont(); }
float SizeOr(float font_size) { return font_size > 0.0f ? font_size : ImGui::GetFontSize(); }

ImVec2 TextSize(ImFont* font, float font_size, std::string_view text) {
    return font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

void AddText(ImDrawList* list, ImFont* font, float font_size, ImVec2 pos, ImU32 colour, std::string_view text) {
    list->AddText(font, font_size, ImVec2(std::round(pos.x), std::round(pos.y)), colour, text.data(),
                  text.data() + text.size());
}

// The label centred across min..max and placed in the row by its face.
void AddCentredLabel(ImDrawList* list, ImFont* font, float font_size, ImVec2 min, ImVec2 max, ImU32 colour,
                     std::string_view text) {
    const float width = TextSize(font, font_size, text).x;
    const float x = std::round(min.x + (max.x - min.x - width) * 0.5f);
    AddText(list, font, font_size, ImVec2(x, TextRowOffsetY(font, font_size, min.y, max.y)), colour, text);
}

}  // namespace

void SegmentSpans(int32_t count, float width, float scale, const float* weights, SegmentSpan* out) {
    const float inset = ScaledS1(3.0f, scale);
    const float gap = ScaledS1(2.0f, scale);
    const float shared = width - 2.0f * inset - static_cast<float>(count - 1) * gap;
    float x = inset;
    for (int32_t i = 0; i < count; ++i) {
        const float share = weights != nullptr ? weights[i] : 1.0f / static_cast<float>(count);
        const float w = i == count - 1 ? width - inset - x : std::round(share * shared);
        out[i] = SegmentSpan{x, w};
        x += w + gap;
    }
}

namespace {

// A label wrapped to `wrap`, its block centred in min..max.
void AddWrappedLabel(ImDrawList* list, ImVec2 min, ImVec2 max, ImU32 colour, std::string_view text, float wrap) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const ImVec2 block = font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
    const ImVec2 at(std::round(min.x + std::max((max.x - min.x - block.x) * 0.5f, 0.0f)),
                    std::round(min.y + (max.y - min.y - block.y) * 0.5f));
    list->AddText(font, size, at, colour, text.data(), text.data() + text.size(), wrap);
}

// The segments min..max (screen pixels) inside the control's box p..q:
// drawn, hovered and clicked alike however they are laid out. A `wrap`
// above 0 wraps each label to it.
int32_t DrawSegments(const char* const* labels, int32_t count, int32_t selected, ImVec2 p, ImVec2 q,
                     const std::vector<ImVec4>& boxes, float scale, ScreenRect* out_rects, float wrap = 0.0f) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(p, q, ThemeColorU32(3), ScaledS1(8.0f, scale));
    list->AddRect(p, q, ThemeColorU32(6), ScaledS1(8.0f, scale), 0, Outline(scale));
    int32_t clicked = -1;
    for (int32_t i = 0; i < count; ++i) {
        const char* label = labels[i] != nullptr ? labels[i] : "";
        const ImVec4& box = boxes[static_cast<size_t>(i)];
        const ImVec2 min(box.x, box.y);
        ImGui::SetCursorScreenPos(min);
        if (ImGui::InvisibleButton(label, ImVec2(std::max(box.z - box.x, 1.0f), std::max(box.w - box.y, 1.0f))))
            clicked = i;
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 max = ImGui::GetItemRectMax();
        if (out_rects != nullptr) out_rects[i] = ScreenRect{min.x, min.y, max.x, max.y};
        if (i == selected || hovered)
            list->AddRectFilled(min, max, ThemeColorU32(i == selected ? 12 : 91), ScaledS1(6.0f, scale));
        const int32_t ink = i == selected ? 13 : hovered ? 7 : 9;
        if (wrap > 0.0f) AddWrappedLabel(list, min, max, ThemeColorU32(ink), VisibleLabelText(label), wrap);
        else
            AddCentredLabel(list, ImGui::GetFont(), ImGui::GetFontSize(), min, max, ThemeColorU32(ink),
                            VisibleLabelText(label));
    }
    ImGui::SetCursorScreenPos(p);
    ImGui::Dummy(ImVec2(q.x - p.x, q.y - p.y));
    return clicked;
}

}  // namespace

int32_t DrawSegmentedControl(const char* const* labels, int32_t count, int32_t selected, ImVec2 size, float scale,
                             const float* weights, ScreenRect* out_rects) {
    if (count <= 0 || labels == nullptr) return -1;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float inset = ScaledS1(3.0f, scale);
    std::vector<SegmentSpan> spans(static_cast<size_t>(count));
    SegmentSpans(count, size.x, scale, weights, spans.data());
    std::vector<ImVec4> boxes;
    for (const SegmentSpan& span : spans)
        boxes.emplace_back(p.x + span.x, p.y + inset, p.x + span.x + span.width, p.y + size.y - inset);
    return DrawSegments(labels, count, selected, p, ImVec2(p.x + size.x, p.y + size.y), boxes, scale, out_rects);
}

bool SegmentLabelsFitSideBySide(const char* const* labels, int32_t count, float width, float scale) {
    if (count <= 0 || labels == nullptr) return true;
    std::vector<SegmentSpan> spans(static_cast<size_t>(count));
    SegmentSpans(count, width, scale, nullptr, spans.data());
    const float padding = 2.0f * ScaledS1(6.0f, scale);
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view text = VisibleLabelText(labels[i] != nullptr ? labels[i] : "");
        if (TextSize(ImGui::GetFont(), ImGui::GetFontSize(), text).x + padding > spans[static_cast<size_t>(i)].width)
            return false;
    }
    return true;
}

int32_t DrawSegmentedChoice(const char* id, const char* const* labels, int32_t count, int32_t selected, float width,
                            float row_height, float scale, ScreenRect* out_rects) {
    if (SegmentLabelsFitSideBySide(labels, count, width, scale))
        return DrawSegmentedControlWithId(id, labels, count, selected, ImVec2(width, row_height), scale, out_rects);
    if (count <= 0 || labels == nullptr) return -1;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float inset = ScaledS1(3.0f, scale);
    const float gap = ScaledS1(2.0f, scale);
    const float least = std::max(row_height - 2.0f * inset, 1.0f);
    // Narrower still than one label: the label wraps and its segment grows.
    const float wrap = std::max(width - 2.0f * inset - 2.0f * ScaledS1(6.0f, scale), 1.0f);
    std::vector<ImVec4> boxes;
    float top = p.y + inset;
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view text = VisibleLabelText(labels[i] != nullptr ? labels[i] : "");
        const float lines =
            ImGui::GetFont()
                ->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, wrap, text.data(), text.data() + text.size())
                .y;
        const float segment = std::max(least, lines + 2.0f * inset);
        boxes.emplace_back(p.x + inset, top, p.x + width - inset, top + segment);
        top += segment + gap;
    }
    const ImVec2 q(p.x + width, boxes.back().w + inset);
    ImGui::PushID(id);
    const int32_t clicked = DrawSegments(labels, count, selected, p, q, boxes, scale, out_rects, wrap);
    ImGui::PopID();
    return clicked;
}

int32_t DrawSegmentedControlWithId(const char* id, const char* const* labels, int32_t count, int32_t selected,
                                   ImVec2 size, float scale, ScreenRect* out_rects) {
    ImGui::PushID(id);
    const int32_t clicked = DrawSegmentedControl(labels, count, selected, size, scale, nullptr, out_rects);
    ImGui::PopID();
    return clicked;
}

float OptionToggleWidth(const char* text, float scale, float icon_size, ImFont* font, float font_size) {
    const float text_width = TextSize(FontOr(font), SizeOr(font_size), text != nullptr ? text : "").x;
    return std::round(2.0f * ScaledS1(10.0f, scale) + (icon_size > 0.0f ? ScaledS1(6.0f, scale) + icon_size : 0.0f) +
                      text_width);
}

bool DrawOptionToggle(const char* id, const char* text, ImVec2 size, bool on, float scale, const IconPainter& icon,
                      float icon_size, ImFont* font, float font_size, bool enabled) {
    ImFont* face = FontOr(font);
    const float face_size = SizeOr(font_size);
    const std::string_view label = text != nullptr ? text : "";
    const ImVec2 measured = TextSize(face, face_size, label);
    const float gap = icon && !label.empty() ? ScaledS1(6.0f, scale) : 0.0f;
    const float icon_width = icon ? icon_size : 0.0f;
    if (size.x <= 0.0f) size.x = OptionToggleWidth(text, scale, icon_width, face, face_size);
    if (size.y <= 0.0f) size.y = std::round(ScaledS1(12.0f, scale) + measured.y);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = enabled && ImGui::IsItemHovered();
    if (!enabled) ImGui::EndDisabled();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = ScaledS1(8.0f, scale);
    list->AddRectFilled(min, max, ThemeColorU32(on ? 15 : hovered ? 91 : 2), rounding);
    list->AddRect(min, max, ThemeColorU32(on ? 11 : 6), rounding, 0, Outline(scale));
    float x = std::round((min.x + max.x - (gap + icon_width + measured.x)) * 0.5f);
    const float cy = (min.y + max.y) * 0.5f;
    if (icon) {
        const ImU32 ink = ThemeColorU32(!enabled ? 10 : on ? 11 : 17);
        icon(list, ImVec2(x, std::round(cy - icon_size * 0.5f)),
             ImVec2(x + icon_size, std::round(cy + icon_size * 0.5f)), ink);
        x += gap + icon_size;
    }
    AddText(list, face, face_size, ImVec2(x, TextRowOffsetY(face, face_size, min.y, max.y)),
            ThemeColorU32(enabled ? 7 : 10), label);
    return clicked && enabled;
}

bool PillButton(const char* id, const char* text, ImVec2 pos, ImVec2 size, bool selected, float border_thickness,
                ScreenRect* out_rect) {
    ImGui::SetCursorScreenPos(pos);
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    if (out_rect != nullptr) *out_rect = ScreenRect{min.x, min.y, max.x, max.y};
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = size.y * 0.5f;
    if (selected) {
        list->AddRectFilled(min, max, ThemeColorU32(12), rounding);
        if (hovered) list->AddRectFilled(min, max, ThemePackedColourScaledAlpha(7, 0.1f), rounding);
    } else {
        list->AddRectFilled(min, max, ThemeColorU32(hovered ? 29 : 3), rounding);
        list->AddRect(min, max, ThemeColorU32(6), rounding, 0, border_thickness > 1.0f ? border_thickness : 1.0f);
    }
    const ImVec2 measured = ImGui::CalcTextSize(text, nullptr, false);
    const ImVec2 at(std::round(min.x + (size.x - measured.x) * 0.5f), std::round(CapitalsCentredTop(min.y, size.y)));
    list->AddText(at, ThemeColorU32(selected ? 13 : 7), text);
    return clicked;
}

bool DrawDropdownButton(const char* id, const char* text, ImVec2 size, bool open, float scale, const IconPainter& icon,
                        float icon_size, ImFont* font, float font_size) {
    ImFont* face = FontOr(font);
    const float face_size = SizeOr(font_size);
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    const bool lit = open || hovered;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = ScaledS1(8.0f, scale);
    list->AddRectFilled(min, max, ThemeColorU32(hovered ? 91 : 3), rounding);
    list->AddRect(min, max, ThemeColorU32(lit ? 11 : 6), rounding, 0, Outline(scale));
    const ImU32 ink = ThemeColorU32(lit ? 7 : 8);
    const float cy = (min.y + max.y) * 0.5f;
    float x = std::round(min.x + ScaledS1(10.0f, scale));
    if (icon && icon_size > 0.0f) {
        const float top = std::round(cy - icon_size * 0.5f);
        icon(list, ImVec2(x, top), ImVec2(x + icon_size, top + icon_size), ink);
        x += ScaledS1(6.0f, scale) + icon_size;
    }
    if (text != nullptr && text[0] != '\0') {
        AddText(list, face, face_size, ImVec2(x, TextRowOffsetY(face, face_size, min.y, max.y)), ink, text);
        x += ScaledS1(6.0f, scale) + TextSize(face, face_size, text).x;
    }
    DrawDropdownChevron(list, ImVec2(std::round(ScaledS1(7.0f, scale) * 0.5f + x), std::round(cy)), ink, scale);
    return clicked;
}
