/*
 * Draws captions, hints and cut-to-width labels, and lends out fonts at other sizes for a while.
 * Captions go through CaptionText and LayOutCaption, which places them byte by byte with added
 * spacing. Hints go through ImGui's own text calls between a push and a pop of font and colour.
 * Font pushes change the shared font's scale and remember the old one on a stack, so each push
 * needs its PopFontScaled, in reverse order. Cutting is done in TextCutToWidth, and the drawing
 * functions above it return the text they showed.
 */
#include "ui/toolkit/caption_text.h"

#include "ui/base_font_size.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "foundation/utf8_prefix.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/shaped_line.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/kit_scale.h"
#include "ui/toolkit/text_width_fit.h"

namespace {

constexpr float kLetterSpacingEm = 0.14f;
constexpr int kCaptionSlot = 9;
constexpr int kHintSlot = 8;

// Borrowed, not owned: the font must outlive its use here, or be reset to null, which selects the
// current font.
ImFont* g_caption_mono_font = nullptr;

struct ScaledFontPush {
    ImFont* font;
    float saved_scale;
};
// Innermost push last. The same face may appear several times, each entry holding the scale in
// force before that push.
std::vector<ScaledFontPush> g_scaled_pushes;

ImFont* FontOrCurrent(ImFont* font) { return font != nullptr ? font : ImGui::GetFont(); }

ImVec4 SlotColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return ImVec4(c.r, c.g, c.b, c.a);
}

float ByteWidth(ImFont* font, float size, const char* byte) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, byte, byte + 1).x;
}

// Draws (when a list is given) one byte at a time from x, each followed by
// the letter spacing; returns the final x.
float LayOutCaption(ImDrawList* draw_list, ImFont* font, float size, ImVec2 start, const std::string& caption) {
    float x = start.x;
    const uint32_t colour = draw_list != nullptr ? ThemeColorU32(kCaptionSlot) : 0u;
    // The spacing also follows the last byte, so callers take one spacing off the end to get the
    // visible width. Without a draw list the loop only measures.
    for (const char& byte : caption) {
        if (draw_list != nullptr) draw_list->AddText(font, size, ImVec2(x, start.y), colour, &byte, &byte + 1);
        x += ByteWidth(font, size, &byte) + kLetterSpacingEm * size;
    }
    return x;
}

void PushHintStyle(float factor, int slot) {
    PushFontScaled(nullptr, factor);
    ImGui::PushStyleColor(ImGuiCol_Text, SlotColour(slot));
}

void PopHintStyle() {
    ImGui::PopStyleColor();
    PopFontScaled();
}

}  // namespace

void PushFontScaled(ImFont* font, float factor) {
    const float global = ImGui::GetIO().FontGlobalScale > 0.0f ? ImGui::GetIO().FontGlobalScale : 1.0f;
    // The global scale is multiplied in here because PushFontAtPixelSize divides it out again;
    // without it the text would ignore that setting.
    PushFontAtPixelSize(font, UnscaledFontSize() * factor * global);
}

void PushFontAtPixelSize(ImFont* font, float pixels) {
    ImFont* face = FontOrCurrent(font);
    const float global = ImGui::GetIO().FontGlobalScale > 0.0f ? ImGui::GetIO().FontGlobalScale : 1.0f;
    // Saved before the change. On a nested push of the same face this is the outer push's scale,
    // so unwinding in order returns to the first one.
    g_scaled_pushes.push_back({face, face->Scale});
    // ImGui draws at font size x scale x global scale, so this solves for the scale: 16 pixels
    // from a 20-pixel font at global scale 1 gives 0.8. It must precede PushFont, which takes the
    // current size from the scale.
    if (face->FontSize > 0.0f) face->Scale = pixels / (face->FontSize * global);
    ImGui::PushFont(face);
}

void PopFontScaled() {
    // A pop without a matching push leaves ImGui's font stack alone.
    if (g_scaled_pushes.empty()) return;
    const ScaledFontPush push = g_scaled_pushes.back();
    g_scaled_pushes.pop_back();
    push.font->Scale = push.saved_scale;  // before PopFont, so the restored font is measured at its own scale
    ImGui::PopFont();
}

ImFont* CaptionFont() { return g_caption_mono_font != nullptr ? g_caption_mono_font : ImGui::GetFont(); }

void SetCaptionMonoFont(ImFont* font) { g_caption_mono_font = font; }

// Strips colons and spaces from the end only, then raises ASCII letters: "Layers: " becomes
// "LAYERS". Bytes of other characters pass unchanged, whatever the locale.
std::string CaptionText(std::string_view text) {
    std::string caption(text);
    while (!caption.empty() && (caption.back() == ':' || caption.back() == ' ')) caption.pop_back();
    for (char& c : caption) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return caption;
}

bool DrawSectionCaption(const char* text) {
    const float font_size = ImGui::GetFontSize();
    const float e = std::round(font_size * 0.85f);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // Centres the smaller caption in a normal text line: a font size of 16 gives a caption of 14,
    // moved down by 1.
    const ImVec2 start(cursor.x, cursor.y + std::round((font_size - e) / 2));
    const std::string caption = CaptionText(text != nullptr ? text : "");
    const float end = LayOutCaption(ImGui::GetWindowDrawList(), CaptionFont(), e, start, caption);
    const float width = end - kLetterSpacingEm * e - start.x;
    // The draw list does not move the cursor, so the dummy item reserves the line. An empty
    // caption has a negative width here, which the minimum of 1 corrects.
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), font_size));
    return true;
}

float DrawSpacedCaption(ImDrawList* draw_list, ImVec2 pos, const char* text, ImFont* font, float scale) {
    const std::string caption = CaptionText(text != nullptr ? text : "");
    if (caption.empty()) return 0.0f;
    const float size = kit::ScaledS1(10.0f, scale);
    const float end =
        LayOutCaption(draw_list, FontOrCurrent(font), size, ImVec2(std::round(pos.x), std::round(pos.y)), caption);
    // The text starts at the rounded position but the width counts from the given one, so adding
    // it to the caller's `pos.x` lands on the drawn end.
    return std::round(end - kLetterSpacingEm * size - pos.x);
}

void CaptionRow(const char* caption, const char* secondary, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const float caption_height = kit::ScaledS1(10.0f, s);
    DrawSpacedCaption(draw_list, at, caption, CaptionFont(), s);
    if (secondary != nullptr && *secondary != '\0') {
        const float size = std::round(10.0f * s);
        const float secondary_width = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, secondary).x;
        // Right-aligned to the content region: a width of 200 and a text of 40 start it at 160. It
        // shares the caption's top and uses the current font.
        AddTextSnapped(draw_list, nullptr, size, ImVec2(at.x + width - secondary_width, at.y),
                       ThemeColorU32(kThemeDimText), secondary);
    }
    ImGui::Dummy(ImVec2(width, caption_height + std::round(6.0f * s)));
}

void DrawHintText(const char* text) {
    PushHintStyle(0.80f, kHintSlot);
    ImGui::TextUnformatted(text != nullptr ? text : "");
    PopHintStyle();
}

void DrawSmallColoredText(const char* text, int slot) {
    PushHintStyle(0.85f, slot);
    // A wrap position of 0 wraps at the edge of the window's content; DrawHintText sets none, and
    // DrawWrappedHintText takes the caller's.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text != nullptr ? text : "");
    ImGui::PopTextWrapPos();
    PopHintStyle();
}

void DrawWrappedHintText(const char* text, int slot, float wrap_x) {
    PushHintStyle(0.86f, slot);
    ImGui::PushTextWrapPos(wrap_x);
    ImGui::TextUnformatted(text != nullptr ? text : "");
    ImGui::PopTextWrapPos();
    PopHintStyle();
}

float TextRowOffsetY(ImFont* font, float font_size, float top, float bottom) {
    ImFont* face = FontOrCurrent(font);
    const float f = std::floor(font_size + 0.5f);
    float source_size = 0.0f;
    float glyph_offset = 0.0f;
    // The glyph offset is set at the font's source size, so it is scaled by the ratio below and
    // taken off, or the text would be shifted by it. A font without such data counts as having no
    // offset.
    if (face != nullptr && face->ConfigDataCount > 0 && face->ConfigData != nullptr) {
        source_size = face->ConfigData[0].SizePixels;
        glyph_offset = face->ConfigData[0].GlyphOffset.y;
    }
    const float ratio = source_size > 0.0f ? f / source_size : 1.0f;
    // Worked through for size 13 in a row from 0 to 20 with no offset: floor(10 + 3.55 + 0.5) is
    // 14, ceil(10.05) is 11, so the result is 3. Each term is rounded by itself to keep the text
    // on whole pixels.
    return std::floor((bottom - top) * 0.5f + top + f * 355.0f / 1300.0f + 0.5f) - std::ceil(f * 1005.0f / 1300.0f) -
           std::floor(ratio * glyph_offset + 0.5f);
}

void AddTextSnapped(ImDrawList* draw_list, ImFont* font, float font_size, ImVec2 pos, uint32_t colour,
                    const char* text) {
    if (draw_list == nullptr) return;
    draw_list->AddText(FontOrCurrent(font), font_size, ImVec2(std::round(pos.x), std::round(pos.y)), colour,
                       text != nullptr ? text : "");
}

namespace {

bool IsNumberDigit(char c) { return c >= '0' && c <= '9'; }

// A cut inside a number ("712 MB · 10" of "712 MB · 1024 px") would show a
// wrong value: the cut moves back before the whole number (its digits and
// the marks inside it, "1,024", "00:00:42:03") and the spaces before it.
void DropCutNumber(std::string& kept, std::string_view text) {
    // `kept` must be a prefix of `text`, as its length is used to find the first character cut
    // off. Equal lengths mean that nothing was cut.
    if (kept.empty() || kept.size() >= text.size() || !IsNumberDigit(kept.back())) return;
    const char next = text[kept.size()];
    // A mark belongs to the number only when a digit follows it: a cut after "3" in "3, final"
    // keeps the 3, while one in "3,5" drops it.
    const bool inside = IsNumberDigit(next) || ((next == '.' || next == ',' || next == ':') &&
                                                kept.size() + 1 < text.size() && IsNumberDigit(text[kept.size() + 1]));
    if (!inside) return;
    while (!kept.empty() &&
           (IsNumberDigit(kept.back()) || kept.back() == '.' || kept.back() == ',' || kept.back() == ':'))
        kept.pop_back();
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
}

// A cut that ends on the mark between two parts ("1001 ·", "712 MB ·",
// "sq010_") reads as a whole text with a stray mark: the cut gives way to
// the end of the last whole part.
void DropTrailingSeparator(std::string& kept) {
    constexpr std::string_view kDot = "\xC2\xB7";  // "·"
    constexpr std::string_view kMarks = " _-/|,;:";
    // Repeats because marks and spaces alternate: "712 MB ·" loses the dot, then the space. The
    // dot is two bytes in UTF-8, so it is compared whole, apart from the single-byte marks.
    for (;;) {
        if (!kept.empty() && kMarks.find(kept.back()) != std::string_view::npos) {
            kept.pop_back();
        } else if (kept.size() >= kDot.size() && std::string_view(kept).substr(kept.size() - kDot.size()) == kDot) {
            kept.resize(kept.size() - kDot.size());
        } else {
            return;
        }
    }
}

}  // namespace

std::string TextCutToWidth(ImFont* font, float font_size, std::string_view text, float width, std::string_view ellipsis,
                           CutOverflow overflow) {
    ImFont* face = FontOrCurrent(font);
    // Callers size a slot to the text's own width and hand back right − left,
    // which floating point can leave a hair below it (the viewer's "1920×1080"
    // came out "1920×10..." at some window widths): within a hundredth of a
    // pixel the text fits.
    constexpr float kSlack = 0.01f;
    // The slack applies to the whole text only; a cut text with its ellipsis must fit the exact
    // width.
    if (TextWidthWith(face, font_size, text) <= width + kSlack) return std::string(text);
    const float ellipsis_width = TextWidthWith(face, font_size, ellipsis);
    std::string kept(text);
    while (!kept.empty() && ellipsis_width + TextWidthWith(face, font_size, kept) > width) DropLastUtf8Character(kept);
    // The number goes first, since removing it can expose a separator: "712 MB · 10" becomes "712
    // MB ·", then "712 MB".
    DropCutNumber(kept, text);
    DropTrailingSeparator(kept);
    // Reached when not even the ellipsis fits. With any other overflow choice the ellipsis is
    // still returned, wider than the slot.
    if (kept.empty() && ellipsis_width > width && overflow == CutOverflow::Nothing) return {};
    return EllipsesReadWithTheirText(kept + std::string(ellipsis), ellipsis);
}

std::string DrawTextEllipsized(ImDrawList* draw_list, ImFont* font, float font_size, ImVec2 pos, uint32_t colour,
                               std::string_view text, float right) {
    // Also true when either edge is NaN; an empty slot draws nothing, not even an ellipsis.
    if (!(right > pos.x)) return {};
    ImFont* face = FontOrCurrent(font);
    // The room is measured from the unrounded position, while drawing rounds it, so the text can
    // shift by up to half a pixel against `right`.
    const std::string shown = TextCutToWidth(face, font_size, text, right - pos.x, "...");
    if (draw_list != nullptr && face != nullptr)
        draw_list->AddText(face, font_size, ImVec2(std::round(pos.x), std::round(pos.y)), colour, shown.c_str());
    return shown;
}

std::string DrawTextFitWidth(ImDrawList* draw_list, ImVec2 pos, uint32_t colour, const char* text, float max_width) {
    // A `max_width` of 0 or less leaves no room, so the result is empty.
    return DrawTextEllipsized(draw_list, nullptr, ImGui::GetFontSize(), pos, colour, text != nullptr ? text : "",
                              pos.x + max_width);
}
