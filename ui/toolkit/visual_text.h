#pragma once
// Shown (not edited) text in the order it is read. Dear ImGui sets the
// characters of a line one after another from the left, in the order they
// were typed, so Hebrew and Arabic would read backwards and Arabic letters
// stand unjoined. Each line is handed to it as the characters are seen
// instead (VisualCharacters: right-to-left runs reversed, brackets mirrored,
// Arabic as its joined presentation forms), and a right-to-left paragraph's
// lines end at the right edge. Devanagari's conjuncts need glyphs that no
// character names, so it stays per character. A field being typed in is
// drawn over by visual_field_text.h. Main thread, inside a frame.
#include <string>
#include <string_view>

#include <imgui.h>

#include "ui/shaped_line.h"

// `line` (no line feeds) as its characters are seen, left to right; the
// line itself when it holds nothing read right to left.
std::string VisualLineText(std::string_view line, ParagraphDirection direction);

// The size of `line` as it is drawn: joined Arabic letters are not as wide
// as the same letters apart, so a line is fitted and aligned at this width.
ImVec2 VisualTextSize(ImFont* font, float size, std::string_view line);

// One line at `at` in visual order; a right-to-left paragraph's line ends at
// `right` when that is given (a line of a box), else starts at `at`.
void AddVisualLine(ImDrawList* draw, ImFont* font, float size, ImVec2 at, ImU32 ink, std::string_view line,
                   ParagraphDirection direction, float right = -1.0f);

// `wrapped` (lines of `text` as WrapTextForField broke it) from `at`, one
// font size a line, each line read in its paragraph's direction and a
// right-to-left paragraph's lines ending at `at.x + width`.
void AddVisualText(ImDrawList* draw, ImFont* font, float size, ImVec2 at, float width, ImU32 ink, std::string_view text,
                   std::string_view wrapped);
