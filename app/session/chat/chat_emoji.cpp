/*
 * Lays out message text mixed with emoji, in one pass that measures and another that draws.
 * ChatTextFlowWidth adds up widths and breaks only at newlines, while DrawChatTextFlow moves a
 * Flow pen through the same segments and also wraps at the right edge. Both split text with Lines
 * and size emoji with EmojiWidth, so a change to one pass must be matched in the other, or a
 * bubble sized by the first wraps differently in the second. An emoji without a texture is
 * measured and drawn as its bracketed name.
 */
#include "app/session/chat/chat_emoji.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "app/session/ui_parts/session_ui_parts.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/toolkit/visual_text.h"
#include "ui/toolkit/gl_texture_id.h"

namespace session_ui {

namespace {

std::string NameText(const std::string& code) { return "[" + EmojiLabel(code) + "]"; }

// Must agree with the width DrawEmoji returns for the same code and side.
float EmojiWidth(const std::string& code, float side) {
    return ChatEmojiTexture(code).texture != 0 ? side : ImGui::CalcTextSize(NameText(code).c_str()).x;
}

// The pieces of a run between its line breaks.
std::vector<std::string_view> Lines(const std::string& text) {
    // The views point into `text`, which must outlive them. There is at least one piece, and "a\n"
    // gives "a" and an empty one.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.emplace_back(text.data() + start, at - start);
    lines.emplace_back(text.data() + start, text.size() - start);
    return lines;
}

std::string_view Between(const char* begin, const char* end) {
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

bool HasSpace(const char* begin, const char* end) { return std::find(begin, end, ' ') != end; }

const char* NextCharacter(const char* p, const char* end) {
    // Needs p < end. It steps over one byte and then the UTF-8 continuation bytes (10xxxxxx), so a
    // two-byte letter such as C3 A9 is passed whole.
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

// The pen's state in screen coordinates: `left` and `right` bound the rows, `x` and `y` are where
// the next piece goes. `widest` covers closed rows only, so the caller must add the last one.
struct Flow {
    float left, right, line_h;
    float x, y, widest = 0.0f;
    void NewLine() {
        widest = std::max(widest, x - left);
        x = left;
        y += line_h;
    }
};

// Where a row starting at `p` ends within `room`: after the last whole word
// that fits as it is drawn (joined Arabic is not as wide as its letters
// apart, which the library would measure), else where the library breaks
// the first word.
const char* RowEnd(ImFont* font, float size, const char* p, const char* end, float room) {
    const char* fitted = nullptr;
    for (const char* word_end = p; word_end < end;) {
        // Searching from one past the last end makes each pass take in another word. With room for
        // "one two" in "one two three", it tries "one", then "one two", fails on the whole, and
        // the row ends after "two".
        word_end = std::find(word_end + 1, end, ' ');
        // A hair of slack: the bubble is its widest line wide, and its edges are sums.
        if (VisualTextSize(font, size, Between(p, word_end)).x > room + 0.01f) break;
        fitted = word_end;
    }
    return fitted != nullptr ? fitted : font->CalcWordWrapPositionA(size / font->FontSize, p, end, room);
}

// A run of a message's line, wrapped between words, each piece in
// the order it is read; a right-to-left line that starts a row ends at the
// bubble's right edge.
void FlowText(Flow& flow, std::string_view piece, ImU32 ink) {
    // Taken from the whole piece, so a wrapped row keeps the direction of the text it came from.
    const ParagraphDirection direction = DirectionOfParagraph(piece);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const float text_y = (flow.line_h - ImGui::GetTextLineHeight()) / 2;
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (p < end) {
        // The pen may already be past the right edge; the floor of 1 keeps the room positive.
        const float room = std::max(flow.right - flow.x, 1.0f);
        const char* wrap = RowEnd(font, size, p, end, room);
        // A word that does not fit on a started line moves to the next one.
        const bool broken_word = wrap < end && *wrap != ' ' && !HasSpace(p, wrap);
        // Only a started row is left this way. After NewLine the pen is at `left`, so the test
        // fails next time and the loop can't repeat forever.
        if (flow.x > flow.left && (wrap == p || broken_word)) {
            flow.NewLine();
            continue;
        }
        // On a fresh row too narrow for even one character, one is drawn anyway so that the loop
        // advances.
        if (wrap == p) wrap = NextCharacter(p, end);
        AddVisualLine(ImGui::GetWindowDrawList(), font, size, ImVec2(flow.x, flow.y + text_y), ink, Between(p, wrap),
                      direction, flow.x > flow.left ? -1.0f : flow.right);
        flow.x += VisualTextSize(font, size, Between(p, wrap)).x;
        p = wrap;
        if (p < end) {
            while (p < end && *p == ' ') ++p;
            flow.NewLine();
        }
    }
}

}  // namespace

TextureInfo ChatEmojiTexture(const std::string& code) {
    TextureInfo found;
    // The search runs on after a match, and an entry without a texture never replaces one found
    // earlier.
    for (const EmojiIcon& icon : EmojiIcons())
        if (icon.shortcode == code && icon.texture.texture != 0) found = icon.texture;
    return found;
}

std::vector<ChatEmoji> ChatEmojiCatalogue() {
    std::vector<ChatEmoji> catalogue;
    for (const std::string& code : ChatEmojiCodes()) catalogue.push_back({code, ChatEmojiTexture(code)});
    return catalogue;
}

std::string EmojiLabel(const std::string& code) {
    // The length test keeps ":" and "::" whole, as they have no name between the colons.
    return code.size() > 2 && code.front() == ':' && code.back() == ':' ? code.substr(1, code.size() - 2) : code;
}

float DrawEmoji(ImDrawList* draw, const std::string& code, ImVec2 at, float side, ImU32 ink) {
    const TextureInfo picture = ChatEmojiTexture(code);
    if (picture.texture != 0) {
        draw->AddImage(GlTextureId(picture.texture), at, ImVec2(at.x + side, at.y + side));
        return side;
    }
    const std::string name = NameText(code);
    // Centres the name on the picture's height: a side of 18 with text 14 high starts 2 lower.
    draw->AddText(ImVec2(at.x, at.y + (side - ImGui::GetTextLineHeight()) / 2), ink, name.c_str());
    return ImGui::CalcTextSize(name.c_str()).x;
}

float ChatTextFlowWidth(const std::vector<ChatTextSegment>& segments, float scale) {
    float widest = 0.0f, line = 0.0f;
    for (const ChatTextSegment& segment : segments) {
        if (segment.is_emoji) {
            line += EmojiWidth(segment.text, Px(18, scale)) + Px(2, scale);
            continue;
        }
        const std::vector<std::string_view> lines = Lines(segment.text);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // The first piece goes on with the line the previous segment left open; only a newline
            // inside the text closes it. "hi", an emoji and "a\nb" make two lines, the second
            // holding just "b".
            if (k > 0) {
                widest = std::max(widest, line);
                line = 0.0f;
            }
            line += VisualTextSize(ImGui::GetFont(), ImGui::GetFontSize(), lines[k]).x;
        }
    }
    // The last line has no break after it, so it is compared here.
    return std::max(widest, line);
}

void DrawChatTextFlow(const std::vector<ChatTextSegment>& segments, float right, ImU32 ink, float scale) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float side = Px(18, scale), gap = Px(2, scale);
    Flow flow{start.x, right, std::max(ImGui::GetTextLineHeight(), side), start.x, start.y};
    for (const ChatTextSegment& segment : segments) {
        if (segment.is_emoji) {
            const float w = EmojiWidth(segment.text, side) + gap;
            // An emoji is never split. One wider than the whole row is still drawn when the row is
            // empty, since moving down would gain no room.
            if (flow.x + w > right && flow.x > flow.left) flow.NewLine();
            DrawEmoji(ImGui::GetWindowDrawList(), segment.text, ImVec2(flow.x + gap, flow.y + (flow.line_h - side) / 2),
                      side, ink);
            flow.x += w;
            continue;
        }
        const std::vector<std::string_view> lines = Lines(segment.text);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) flow.NewLine();
            FlowText(flow, lines[k], ink);
        }
    }
    // No NewLine follows the last row, so its width is added here.
    flow.widest = std::max(flow.widest, flow.x - flow.left);
    ImGui::SetCursorScreenPos(start);
    // Height runs from the top to the bottom of the last row: three rows of 18 put `y` 36 down and
    // give 54. An empty message still gets a width of 1 and one row.
    ImGui::Dummy(ImVec2(std::max(flow.widest, 1.0f), flow.y + flow.line_h - start.y));
}

}  // namespace session_ui
