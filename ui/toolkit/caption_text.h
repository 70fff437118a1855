#pragma once
// Text helpers of the widget kit: fonts pushed relative to the current size,
// letter-spaced upper-case captions, smaller hint texts, text placed on whole
// pixels or centred in a row, and text cut to a width with an ellipsis.
#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

// Pushes `font` (the current font when null) at the unscaled current size x
// `factor`; the unscaled size is the current size divided by the global font
// scale. Every push is matched by PopFontScaled, which also restores the
// face's own scale (the interface library has no sized font push).
void PushFontScaled(ImFont* font, float factor);
// Pushes `font` (the current font when null) so that it renders `pixels`
// high whatever the global font scale; popped by PopFontScaled.
void PushFontAtPixelSize(ImFont* font, float pixels);
void PopFontScaled();

// The face captions are drawn in: the monospaced interface face once one is
// registered, else the current font.
ImFont* CaptionFont();
// Registered by the font loader after the atlas is built; null clears it.
void SetCaptionMonoFont(ImFont* font);

// The caption form of a text: trailing ':' and ' ' removed, a-z made A-Z.
std::string CaptionText(std::string_view text);

// A section caption at the cursor, reserving its line (at least 1 pixel
// wide). Returns true.
bool DrawSectionCaption(const char* text);

// A letter-spaced caption at round(pos) without touching the layout, at size
// round(10 s1) in `font` (current when null). Returns its width, 0 when the
// caption is empty.
float DrawSpacedCaption(ImDrawList* draw_list, ImVec2 pos, const char* text, ImFont* font, float scale);

// A caption row at the cursor: the spaced caption, `secondary` (when not
// empty) right-aligned to the row width at round(10 s) in slot 9, then an
// item of the row width and the caption's height + round(6 s).
void CaptionRow(const char* caption, const char* secondary, float scale);

// Hint texts: the current font at 0.80 in the secondary text colour; at 0.85
// in `slot`, wrapped at the content edge; at 0.86 in `slot`, wrapped at
// window-local `wrap_x` (0: the content edge).
void DrawHintText(const char* text);
void DrawSmallColoredText(const char* text, int slot);
void DrawWrappedHintText(const char* text, int slot, float wrap_x);

// The y at which one line of `font` (current when null) at `font_size` sits
// centred in the row top..bottom, the face's own glyph offset cancelled.
float TextRowOffsetY(ImFont* font, float font_size, float top, float bottom);

// Text at (round(x), round(y)); `font` null means the current font.
void AddTextSnapped(ImDrawList* draw_list, ImFont* font, float font_size, ImVec2 pos, uint32_t colour,
                    const char* text);

// What a cut leaves when not even the ellipsis fits beside one character.
enum class CutOverflow { EllipsisAlone, Nothing };

// The text as drawn within `width` in `font` (current when null) at
// `font_size`: unchanged when it fits, else whole UTF-8 characters dropped
// from its end until it followed by `ellipsis` fits. When the ellipsis alone
// is too wide, `overflow` says whether it is still shown or nothing is.
// By default the ellipsis is the one "…" character, kept alone.
inline constexpr std::string_view kEllipsisCharacter = "\xE2\x80\xA6";
std::string TextCutToWidth(ImFont* font, float font_size, std::string_view text, float width,
                           std::string_view ellipsis = kEllipsisCharacter,
                           CutOverflow overflow = CutOverflow::EllipsisAlone);

// Draws `text` at the rounded `pos`, cut with "..." so that it ends before
// `right` ("..." alone when narrower); nothing when `right` is at or left of
// pos.x. Returns what was drawn.
std::string DrawTextEllipsized(ImDrawList* draw_list, ImFont* font, float font_size, ImVec2 pos, uint32_t colour,
                               std::string_view text, float right);

// The same in the current font at its size, within `max_width` of pos.x.
std::string DrawTextFitWidth(ImDrawList* draw_list, ImVec2 pos, uint32_t colour, const char* text, float max_width);
