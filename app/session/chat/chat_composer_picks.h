#pragma once
// The chat composer's two pickers: the emoji pop-up, whose choice is added to
// the draft, and the pop-up that cites a shot of the playlist by name. Main
// thread, inside a frame.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/session/chat/chat_emoji.h"
#include "app/session/ui_parts/session_ui_parts.h"

// An emoji as a picture button; the id is the prefix and the code.
bool ChatEmojiButton(const session_ui::ChatEmoji& emoji, const char* id_prefix, float side);

struct ComposerPicks {
    session_ui::Rect emoji_button, cite_button;
    std::vector<std::pair<std::string, session_ui::Rect>> emoji, shots;  // while their pop-up is open
    std::string insert_text, cite_shot;                                  // chosen this frame
};

// The draft becomes `text` when it fits with its end byte; else it stays.
bool ReplaceChatInputIfFits(char* draft, std::size_t size, const std::string& text);

// The emoji and cite buttons, `side` across, from the cursor on one line.
void DrawComposerPickButtons(float side, float scale, ComposerPicks& picks);
// The names a citation can pick from, asked only while its pop-up is open:
// the composer is drawn every frame, and a long playlist's names are not
// worth reading for a pop-up nobody opened.
using ShotNamesSource = std::function<std::vector<std::string>()>;
// Their pop-ups, while open.
void DrawComposerPickPopups(const ShotNamesSource& shot_names, float scale, ComposerPicks& picks);
// The file names of the playlist's rows, in row order.
std::vector<std::string> PlaylistShotNames();
// The draft with `text` added (the emoji) or "@name " after a space (the
// citation); false, the draft unchanged, when it would reach `size` bytes.
bool AppendToChatInput(char* draft, std::size_t size, const std::string& text);
bool CiteShotInChatInput(char* draft, std::size_t size, const std::string& shot_name);
// The draft becomes `text`, cut before the character that would reach `size`.
void SetChatInputText(char* draft, std::size_t size, const std::string& text);
