#pragma once
// The chat's emoji as pictures: inline in a message's text, on reaction
// chips and in the pickers. An emoji whose picture did not load is written
// as its bracketed name instead, so a player without its icons still reads.
// Main thread, inside an interface frame.
#include <string>
#include <vector>

#include <imgui.h>

#include "session/session_people_rules.h"
#include "ui/toolkit/texture_info.h"

namespace session_ui {

// The picture of an emoji code (the last catalogue entry of that code), zeros when none loaded.
TextureInfo ChatEmojiTexture(const std::string& code);

// An emoji of the catalogue with its picture (zeros when it did not load).
struct ChatEmoji {
    std::string code;  // ":like:"
    TextureInfo texture;
};
// The eight in catalogue order. The pickers skip an entry without a picture.
std::vector<ChatEmoji> ChatEmojiCatalogue();
// "like" for ":like:".
std::string EmojiLabel(const std::string& code);
// An emoji drawn as its picture of `side` at `at`, or its bracketed name when it has none; the width it took.
float DrawEmoji(ImDrawList* draw, const std::string& code, ImVec2 at, float side, ImU32 ink);

// The message text's runs and emoji, unwrapped: its widest line.
float ChatTextFlowWidth(const std::vector<ChatTextSegment>& segments, float scale);
// Draws the runs and emoji from the cursor, wrapped at `right`, and leaves
// an item covering them (so the cursor moves below).
void DrawChatTextFlow(const std::vector<ChatTextSegment>& segments, float right, ImU32 ink, float scale);

}  // namespace session_ui
