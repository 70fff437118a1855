/*
 * Keeps a bounded chat record, shortens its text and works out reaction changes. A click goes
 * through ToggleChatReaction and a single change through ApplyChatReaction; both end in
 * ApplyReaction, so they share its rules and limits. No function here takes a lock, so callers
 * must keep two threads off the same ChatHistory.
 */
#include "app/shared_state/session/session_chat.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "foundation/text.h"

namespace {

constexpr std::size_t kPreviewBytes = 30;
constexpr std::size_t kReplyExcerptBytes = 20;

// In UTF-8 every byte of a character after its first has 10 as its top two bits.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The longest prefix of at most `limit` bytes that ends on a character start.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // The byte at end is the first one dropped; if it continues a character, the cut moves back to
    // that character's start. With a limit of 20 and a three-byte character at bytes 19 to 21, 19
    // bytes are kept.
    std::size_t end = limit;
    while (end > 0 && IsContinuationByte(text[end])) --end;
    return text.substr(0, end);
}

void RemoveFirst(std::vector<std::string>& list, const std::string& value) {
    auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
}

}  // namespace

void AppendChatMessage(ChatHistory& chat, ChatMessage entry) {
    chat.history.push_back(std::move(entry));
    ++chat.appended;
    while (chat.history.size() > kChatHistoryLimit) chat.history.pop_front();
}

std::string BoundedUtf8(const std::string& text, std::size_t limit) {
    // Cleaning comes first because the cut relies on well-formed characters; the limit then counts
    // the cleaned bytes.
    return CutAtCharacter(SanitizeUtf8(text), limit);
}

namespace {

// The dots come on top of the limit, so a 30-byte preview can reach 33 bytes.
std::string CutWithEllipsis(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    return CutAtCharacter(text, limit) + "...";
}

}  // namespace

std::string ChatPreview(const std::string& text) { return CutWithEllipsis(text, kPreviewBytes); }

std::string ChatReplyExcerpt(const std::string& text) { return CutWithEllipsis(text, kReplyExcerptBytes); }

namespace {

// Keeps each sender at most once per emoji: adding twice changes nothing, and so does taking back
// a reaction that is not there.
void ApplyReaction(std::vector<ChatReaction>& reactions, const std::string& sender_id, const std::string& emoji_name,
                   bool is_add) {
    if (is_add) {
        for (ChatReaction& other : reactions)
            if (other.emoji_name != emoji_name) RemoveFirst(other.sender_ids, sender_id);
    }
    auto same = std::find_if(reactions.begin(), reactions.end(),
                             [&](const ChatReaction& r) { return r.emoji_name == emoji_name; });
    if (same != reactions.end()) {
        if (!is_add) {
            RemoveFirst(same->sender_ids, sender_id);
        } else if (!ReactionHasSender(*same, sender_id) && same->sender_ids.size() < kChatReactionSenders) {
            same->sender_ids.push_back(sender_id);
        }
    } else if (is_add && reactions.size() < kChatReactionsPerEntry) {
        reactions.push_back({emoji_name, {sender_id}});
    }
    // Entries left without senders go last, since erasing earlier would invalidate the iterator
    // used above.
    std::erase_if(reactions, [](const ChatReaction& r) { return r.sender_ids.empty(); });
}

}  // namespace

bool ApplyChatReaction(ChatHistory& chat, int64_t message_idx, const std::string& sender_id,
                       const std::string& emoji_name, bool is_add) {
    // The index is a position, not a lasting id: once the history is full, each append drops the
    // oldest message and moves the rest down by one.
    if (message_idx < 0 || message_idx >= static_cast<int64_t>(chat.history.size())) return false;
    ApplyReaction(chat.history[static_cast<std::size_t>(message_idx)].reactions, sender_id, emoji_name, is_add);
    return true;
}

std::vector<ChatReactionChange> ToggleChatReaction(std::vector<ChatReaction>& reactions, const std::string& emoji_name,
                                                   const std::string& sender_id) {
    std::vector<ChatReactionChange> changes;
    const auto same = std::find_if(reactions.begin(), reactions.end(),
                                   [&](const ChatReaction& r) { return r.emoji_name == emoji_name; });
    if (same != reactions.end() && ReactionHasSender(*same, sender_id)) {
        changes.push_back({emoji_name, false});
    } else {
        for (const ChatReaction& other : reactions)
            if (ReactionHasSender(other, sender_id)) changes.push_back({other.emoji_name, false});
        changes.push_back({emoji_name, true});
    }
    // The changes are gathered before any is applied, because ApplyReaction can erase entries from
    // the list searched above. A sender who has "a" and clicks "b" yields "a" removed, then "b"
    // added.
    for (const ChatReactionChange& change : changes)
        ApplyReaction(reactions, sender_id, change.emoji_name, change.is_add);
    return changes;
}

bool ReactionHasSender(const ChatReaction& reaction, const std::string& sender_id) {
    return std::find(reaction.sender_ids.begin(), reaction.sender_ids.end(), sender_id) != reaction.sender_ids.end();
}

bool AcceptChatDrawing(bool known, std::size_t pictures) { return known || pictures < kChatPictureLimit; }

bool StoreChatPictureDrawing(ChatHistory& chat, const std::string& image_name, std::vector<Stroke> strokes) {
    // A known picture can still be updated when the map is full; its new strokes replace the old
    // ones whole.
    const bool known = chat.picture_drawings.count(image_name) != 0;
    if (!AcceptChatDrawing(known, chat.picture_drawings.size())) return false;
    chat.picture_drawings[image_name] = std::move(strokes);
    return true;
}

std::string ChatTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, where localtime would use a shared one.
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
