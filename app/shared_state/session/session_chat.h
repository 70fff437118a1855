#pragma once
// The session's chat as this seat received it: the newest messages with
// their reactions, and the drawings made on chat pictures.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "model/stroke.h"

struct ChatReaction {
    std::string emoji_name;
    std::vector<std::string> sender_ids;  // who gave it, in order
};

struct ChatMessage {
    std::string time_of_day;  // "%H:%M:%S", local time
    std::string sender_name;
    std::string sender_id;
    std::string text;
    bool is_host = false;
    std::string parent_sender_name;  // the quoted message, empty when none
    std::string parent_text;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ChatReaction> reactions;
};

inline constexpr std::size_t kChatHistoryLimit = 500;
inline constexpr std::size_t kChatPictureLimit = 64;
// Limits on what a peer can make this seat keep.
inline constexpr std::size_t kChatTextLimitBytes = 8192;
inline constexpr std::size_t kChatNameLimitBytes = 256;
inline constexpr std::size_t kChatReactionsPerEntry = 64;
inline constexpr std::size_t kChatReactionSenders = 256;

// A chat picture's strokes, by picture name.
using ChatImageDrawings = std::map<std::string, std::vector<Stroke>>;

struct ChatHistory {
    std::deque<ChatMessage> history;  // oldest first
    uint64_t appended = 0;            // messages ever appended (the view scrolls down on a new one)
    ChatImageDrawings picture_drawings;
};

// Appends, keeping the newest kChatHistoryLimit entries.
void AppendChatMessage(ChatHistory& chat, ChatMessage entry);

// Valid UTF-8 of at most `limit` bytes, cut before a character it would split.
std::string BoundedUtf8(const std::string& text, std::size_t limit);

// The text of a chat toast: the first 30 bytes and "..." when longer, never
// splitting a character.
std::string ChatPreview(const std::string& text);
// What a reply quotes of its message: the first 20 bytes the same way.
std::string ChatReplyExcerpt(const std::string& text);

// One reaction added or taken back; false (nothing changed) when the index
// names no entry. Adding moves the sender away from the entry's other emoji.
bool ApplyChatReaction(ChatHistory& chat, int64_t message_idx, const std::string& sender_id,
                       const std::string& emoji_name, bool is_add);

bool ReactionHasSender(const ChatReaction& reaction, const std::string& sender_id);

// What one reaction click changes, as sent to peers.
struct ChatReactionChange {
    std::string emoji_name;
    bool is_add = false;
};
// A click on `emoji_name` by `sender_id`: takes its reaction back when it has
// one, else adds it and takes back its reaction with any other emoji. Applied
// to `reactions`; answers the changes in the order to send them.
std::vector<ChatReactionChange> ToggleChatReaction(std::vector<ChatReaction>& reactions, const std::string& emoji_name,
                                                   const std::string& sender_id);

// A picture's drawings are kept when it already has some or fewer than
// kChatPictureLimit pictures have: a peer cannot grow the map without end.
bool AcceptChatDrawing(bool known, std::size_t pictures);
// Stores a chat picture's strokes unless it would be a name beyond the limit.
bool StoreChatPictureDrawing(ChatHistory& chat, const std::string& image_name, std::vector<Stroke> strokes);

// The local time of day as "%H:%M:%S".
std::string ChatTimeOfDay();
