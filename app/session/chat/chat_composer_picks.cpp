/*
 * Draws the composer's emoji and cite buttons with their pop-ups, and edits the draft in its
 * fixed-size buffer. A click opens a pop-up by name, and DrawComposerPickPopups fills
 * ComposerPicks with the item rectangles and the choice, leaving the draft alone. Changes to the
 * draft all end in ReplaceChatInputIfFits, which writes the whole text or nothing.
 */
#include "app/session/chat/chat_composer_picks.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include <imgui.h>

#include "app/session/chat/chat_emoji.h"
#include "app/session/chat/chat_media.h"
#include "app/shared_state/session/session_chat.h"
#include "playlist/playlist_manager.h"
#include "session/session_people_rules.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using session_ui::LastItemRect;
using session_ui::Px;

// ImGui hashes these names with the current ID stack, so the buttons and the pop-ups must be drawn
// in the same window and ID scope, or an opened pop-up never shows.
constexpr const char* kEmojiPopup = "EmojiSelectorPopup";
constexpr const char* kCitePopup = "CiteMediaPopup";

// A round button with no fill at rest; true when clicked.
bool RoundPickButton(const char* id, float side, const char* tooltip, const session_ui::RoundIcon& icon,
                     session_ui::Rect& rect) {
    const bool clicked =
        session_ui::RoundIconButton(id, side, IM_COL32(0, 0, 0, 0), PaletteSlotU32(29), icon, PaletteSlotU32(9));
    // Read straight after the button, while it is still the last item.
    rect = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    return clicked;
}

}  // namespace

bool ReplaceChatInputIfFits(char* draft, std::size_t size, const std::string& text) {
    // The end byte counts: 9 bytes of text need a size of 10. A size of 0 refuses even an empty
    // text.
    if (text.size() + 1 > size) return false;
    std::memcpy(draft, text.c_str(), text.size() + 1);
    return true;
}

bool ChatEmojiButton(const session_ui::ChatEmoji& emoji, const char* id_prefix, float side) {
    // This ImageButton overload takes no id string, so the pushed id keeps apart buttons that
    // share a texture.
    ImGui::PushID((id_prefix + emoji.code).c_str());
    const bool clicked = ImGui::ImageButton(GlTextureId(emoji.texture.texture), ImVec2(side, side), ImVec2(0, 0),
                                            ImVec2(1, 1), 0, ImVec4(0, 0, 0, 0));
    ImGui::PopID();
    return clicked;
}

void DrawComposerPickButtons(float side, float scale, ComposerPicks& picks) {
    const auto smiley = [](ImDrawList* draw, ImVec2 centre, float diameter, ImU32 ink) {
        // A button 30 across gets an icon of 18, starting 9 left of and above the centre.
        const float icon = diameter * 0.6f;
        session_ui::DrawEmoji(draw, ChatEmojiCodes().front(), ImVec2(centre.x - icon / 2, centre.y - icon / 2), icon,
                              ink);
    };
    if (RoundPickButton("##EmojiPopupBtn", side, "Emoji", smiley, picks.emoji_button)) ImGui::OpenPopup(kEmojiPopup);
    ImGui::SameLine(0.0f, Px(4, scale));
    const auto at_sign = [](ImDrawList* draw, ImVec2 centre, float, ImU32 ink) {
        const ImVec2 size = ImGui::CalcTextSize("@");
        draw->AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), ink, "@");
    };
    if (RoundPickButton("##CiteBtn", side, "Cite a shot of the playlist", at_sign, picks.cite_button))
        ImGui::OpenPopup(kCitePopup);
}

void DrawComposerPickPopups(const ShotNamesSource& shot_names, float scale, ComposerPicks& picks) {
    (void)scale;
    if (ImGui::BeginPopup(kEmojiPopup)) {
        ImGui::TextUnformatted("Select Emoji:");
        ImGui::Separator();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 6));
        size_t shown = 0;
        for (const session_ui::ChatEmoji& emoji : session_ui::ChatEmojiCatalogue()) {
            // Skipped before `shown` counts it, so a missing picture leaves no hole in the rows of
            // four.
            if (emoji.texture.texture == 0) continue;
            // Entries 0 and 4 start a row; 1, 2 and 3 stay on the line of the one before.
            if (shown++ % 4 != 0) ImGui::SameLine();
            const bool chosen = ChatEmojiButton(emoji, "##sel_emoji_", 24.0f);
            picks.emoji.push_back({emoji.code, session_ui::LastItemRect()});
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", emoji.code.c_str());
            if (chosen) {
                picks.insert_text = emoji.code;
                // An image button doesn't close its pop-up by itself, unlike the menu items of the
                // cite pop-up below.
                ImGui::CloseCurrentPopup();
            }
        }
        ImGui::PopStyleVar();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup(kCitePopup)) {
        ImGui::TextUnformatted("Select media to cite:");
        ImGui::Separator();
        const std::vector<std::string> names = shot_names();
        for (size_t k = 0; k < names.size(); ++k) {
            // Rows from different folders can share a file name; the index keeps their ids
            // distinct.
            ImGui::PushID(static_cast<int>(k));
            if (ImGui::MenuItem(names[k].c_str())) picks.cite_shot = names[k];
            picks.shots.push_back({names[k], session_ui::LastItemRect()});
            ImGui::PopID();
        }
        ImGui::EndPopup();
    }
}

std::vector<std::string> PlaylistShotNames() {
    std::vector<std::string> names = CopyRowPaths(Playlist());
    for (std::string& name : names) name = std::filesystem::path(name).filename().string();
    return names;
}

bool AppendToChatInput(char* draft, std::size_t size, const std::string& text) {
    // strnlen stops at `size` should the draft have no end byte. The joined text is a new string,
    // so the copy back never overlaps its source.
    return ReplaceChatInputIfFits(draft, size, std::string(draft, strnlen(draft, size)) + text);
}

bool CiteShotInChatInput(char* draft, std::size_t size, const std::string& shot_name) {
    return ReplaceChatInputIfFits(draft, size,
                                  AppendWithSpace(std::string(draft, strnlen(draft, size)), MentionText(shot_name)));
}

void SetChatInputText(char* draft, std::size_t size, const std::string& text) {
    // Without this, `size - 1` would wrap round to the largest size_t and the cut would have no
    // limit.
    if (size == 0) return;
    // One byte is kept for the end: a size of 10 allows 9 bytes of text.
    ReplaceChatInputIfFits(draft, size, BoundedUtf8(text, size - 1));
}
