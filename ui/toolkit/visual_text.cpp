/*
 * Puts lines of UTF-8 text into the order they are seen and hands them to Dear ImGui's draw list.
 * VisualLineText does the reordering, and both measuring and drawing go through it. AddVisualText
 * walks wrapped text line by line and passes each line to AddVisualLine with its paragraph's
 * direction.
 */
#include "ui/toolkit/visual_text.h"

#include <algorithm>
#include <cfloat>

#include "foundation/text.h"
#include "ui/shaped_screen_text.h"

namespace {

// Leaves `from` past the break, or at size + 1 after the last line. Callers must stop there, since
// substr throws on a start beyond the end. Empty text still gives one empty line.
std::string_view LineAt(std::string_view text, std::size_t& from) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string_view line = text.substr(from, end - from);
    from = end + 1;
    return line;
}

}  // namespace

std::string VisualLineText(std::string_view line, ParagraphDirection direction) {
    if (!HoldsRightToLeft(line) && direction != ParagraphDirection::kRightToLeft) return std::string(line);
    std::string out;
    out.reserve(line.size());
    for (const char32_t c : VisualCharacters(DecodeUtf8CodePoints(line), direction)) AppendUtf8(out, c);
    return out;
}

ImVec2 VisualTextSize(ImFont* font, float size, std::string_view line) {
    const TextAlreadySeen already_seen;
    const std::string seen = VisualLineText(line, ParagraphDirection::kOfItsText);
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, seen.data(), seen.data() + seen.size());
}

void AddVisualLine(ImDrawList* draw, ImFont* font, float size, ImVec2 at, ImU32 ink, std::string_view line,
                   ParagraphDirection direction, float right) {
    // Settled first, so that the character order and the right-edge test below use the same
    // direction.
    if (direction == ParagraphDirection::kOfItsText) direction = DirectionOfParagraph(line);
    const TextAlreadySeen already_seen;
    const std::string seen = VisualLineText(line, direction);
    // With `right` at 300 and a seen width of 120, the line starts at x 180.
    if (right >= 0.0f && direction == ParagraphDirection::kRightToLeft)
        at.x = right - font->CalcTextSizeA(size, FLT_MAX, 0.0f, seen.data(), seen.data() + seen.size()).x;
    draw->AddText(font, size, at, ink, seen.data(), seen.data() + seen.size());
}

void AddVisualText(ImDrawList* draw, ImFont* font, float size, ImVec2 at, float width, ImU32 ink, std::string_view text,
                   std::string_view wrapped) {
    // The wrapped lines are the text's own pieces in order, so walking both
    // tells a typed break (a new paragraph, maybe of the other direction)
    // from one the wrapping added.
    std::size_t in_text = 0, in_wrapped = 0, first = 0;
    ParagraphDirection direction = DirectionOfParagraph(LineAt(text, first));
    while (in_wrapped <= wrapped.size()) {
        const std::string_view line = LineAt(wrapped, in_wrapped);
        AddVisualLine(draw, font, size, at, ink, line, direction, at.x + width);
        at.y += size;
        // When "ab cd" is wrapped into "ab" and "cd", the index after "ab" is 2 and skipping the
        // blank makes it 3. A letter there means the wrapping added the break, so the direction
        // stays.
        in_text = std::min(in_text + line.size(), text.size());
        while (in_text < text.size() && text[in_text] == ' ') ++in_text;
        if (in_text < text.size() && text[in_text] == '\n') {
            // LineAt advances its argument, so it gets a copy and `in_text` stays at the
            // paragraph's start.
            std::size_t from = ++in_text;
            direction = DirectionOfParagraph(LineAt(text, from));
        }
    }
}
