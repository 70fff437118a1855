#include "app/session/chat/chat_emoji.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "app/session/ui_parts/session_ui_parts.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/toolkit/visual_text.h"

namespace session_ui {

namespace {

std::string NameText(const std::string& code) { return "[" + EmojiLabel(code) + "]"; }

float EmojiWidth(const std::string& code, float side) {
    return ChatEmojiTexture(code).texture != 0 ? side : ImGui::CalcTextSize(NameText(code).c_str()).x;
}

// The pieces of a run between its line breaks.
std::vector<std::string_view> Lines(const std::string& text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.emplace_back(text.data() + start, at - start);
    lines.emplace_back(text.data() + start, text.size() - start);
    return lines;
}

bool HasSpace(const char* begin, const char* end) { return std::find(begin, end, ' ') != end; }

const char* NextCharacter(const char* p, const char* end) {
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

struct Flow {
    float left, right, line_h;
    float x, y, widest = 0.0f;
    void NewLine() {
        widest = std::max(widest, x - left);
        x = left;
        y += line_h;
    }
};

// A run of a message's line, wrapped where the library wraps, each piece in
// the order it is read; a right-to-left line that starts a row ends at the
// bubble's right edge.
void FlowText(Flow& flow, std::string_view piece, ImU32 ink) {
    const ParagraphDirection direction = DirectionOfParagraph(piece);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const float text_y = (flow.line_h - ImGui::GetTextLineHeight()) / 2;
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (p < end) {
        const char* wrap =
            font->CalcWordWrapPositionA(size / font->FontSize, p, end, std::max(flow.right - flow.x, 1.0f));
        // A word that does not fit on a started line moves to the next one.
        const bool broken_word = wrap < end && *wrap != ' ' && !HasSpace(p, wrap);
        if (flow.x > flow.left && (wrap == p || broken_word)) {
            flow.NewLine();
            continue;
        }
        if (wrap == p) wrap = NextCharacter(p, end);
        AddVisualLine(ImGui::GetWindowDrawList(), font, size, ImVec2(flow.x, flow.y + text_y), ink,
                      std::string_view(p, static_cast<std::size_t>(wrap - p)), direction,
                      flow.x > flow.left ? -1.0f : flow.right);
        flow.x += font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, wrap).x;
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
    return code.size() > 2 && code.front() == ':' && code.back() == ':' ? code.substr(1, code.size() - 2) : code;
}

float DrawEmoji(ImDrawList* draw, const std::string& code, ImVec2 at, float side, ImU32 ink) {
    const TextureInfo picture = ChatEmojiTexture(code);
    if (picture.texture != 0) {
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(picture.texture)), at,
                       ImVec2(at.x + side, at.y + side));
        return side;
    }
    const std::string name = NameText(code);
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
            if (k > 0) {
                widest = std::max(widest, line);
                line = 0.0f;
            }
            line += ImGui::CalcTextSize(lines[k].data(), lines[k].data() + lines[k].size()).x;
        }
    }
    return std::max(widest, line);
}

void DrawChatTextFlow(const std::vector<ChatTextSegment>& segments, float right, ImU32 ink, float scale) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float side = Px(18, scale), gap = Px(2, scale);
    Flow flow{start.x, right, std::max(ImGui::GetTextLineHeight(), side), start.x, start.y};
    for (const ChatTextSegment& segment : segments) {
        if (segment.is_emoji) {
            const float w = EmojiWidth(segment.text, side) + gap;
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
    flow.widest = std::max(flow.widest, flow.x - flow.left);
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(std::max(flow.widest, 1.0f), flow.y + flow.line_h - start.y));
}

}  // namespace session_ui
