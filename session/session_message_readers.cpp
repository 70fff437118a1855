/*
 * Maps a message's type word to its enum value and turns parsed JSON objects into typed records.
 * The readers mix two sorts of helper: strict ones, which throw on a value of the wrong kind or
 * range, and lenient ones, which quietly fall back. The helper a key goes through therefore
 * decides whether a bad value costs the whole message or just that member. No state is kept
 * between calls, and a throw leaves the caller without a half-filled record.
 */
#include "session/session_message_readers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

// The index of a word is its SessionMessageType value, because SessionMessageTypeOf casts the
// index. A word inserted in the middle would shift the types of the words behind it; "seek" has to
// stay at 1, for example.
constexpr std::array<std::string_view, 16> kTypeWords = {
    "transport",      "seek",           "navigation",      "viewport",     "laser_pointer", "presence",
    "chat_message",   "chat_reaction",  "chat_image_draw", "chat_audio",   "playlist_sync", "annotation_sync",
    "paint_settings", "paint_proposal", "paint_decision",  "paint_refusal"};

// Absent and null both give the fallback, while a value of the wrong type throws from get. On a
// message that is not an object, find gives end, so the fallback is returned there too.
template <typename T>
T ValueOr(const nlohmann::json& message, const char* key, T fallback) {
    const auto found = message.find(key);
    if (found == message.end() || found->is_null()) return fallback;
    return found->get<T>();
}

// A frame number that does not fit 32 bits is refused, never wrapped.
// The range is checked on the number as sent: a huge unsigned or a float
// beyond 64 bits would wrap or be undefined when narrowed first.
int32_t Int32Of(const nlohmann::json& value) {
    const auto refuse = [] { throw std::out_of_range("a number does not fit a 32-bit integer"); };
    // The JSON parser stores non-negative integers as unsigned, so an ordinary frame number such
    // as 120 takes this branch; a negative integer reaches the signed check at the end.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > uint64_t{INT32_MAX}) refuse();
        return static_cast<int32_t>(value.get<uint64_t>());
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // NaN compares false with both bounds, hence the separate finite test. A fraction is
        // accepted and cut towards zero: 24.9 reads as 24 and -1.5 as -1.
        if (!std::isfinite(real) || real < double{INT32_MIN} || real > double{INT32_MAX}) refuse();
        return static_cast<int32_t>(real);
    }
    const int64_t wide = value.get<int64_t>();  // throws the type error for a non-number
    if (wide < INT32_MIN || wide > INT32_MAX) refuse();
    return static_cast<int32_t>(wide);
}

// Like Int32Of, for a key with a default.
int32_t Int32Or(const nlohmann::json& message, const char* key, int32_t fallback) {
    const auto found = message.find(key);
    if (found == message.end() || found->is_null()) return fallback;
    return Int32Of(*found);
}

// Strict about the elements: one entry that is not a string throws, so a partly readable list is
// never returned.
std::vector<std::string> TextsOr(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    if (found == message.end() || found->is_null()) return {};
    return found->get<std::vector<std::string>>();
}

// Only a finite number is a position or a size; infinities and NaN arrive as
// large doubles or nulls from other writers and would poison the drawing.
float FiniteFloatOr(const nlohmann::json& message, const char* key, float fallback) {
    const auto found = message.find(key);
    if (found == message.end() || found->is_null()) return fallback;
    const double value = found->get<double>();
    // The size is checked on the double, before it is narrowed to float. A value of exactly
    // 1000000 still passes, with either sign.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
        throw std::out_of_range(std::string(key) + " is out of range");
    return static_cast<float>(value);
}

// Gives nullptr for a non-object as well as for an absent name, which lets the lenient readers
// work with one test. The pointer leads into the given value and must not outlive it.
const nlohmann::json* MemberOf(const nlohmann::json& value, const char* name) {
    if (!value.is_object()) return nullptr;
    const auto found = value.find(name);
    return found == value.end() ? nullptr : &*found;
}

}  // namespace

bool BoolMemberOr(const nlohmann::json& value, const char* name, bool fallback) {
    const nlohmann::json* member = MemberOf(value, name);
    return member != nullptr && member->is_boolean() ? member->get<bool>() : fallback;
}

std::string StringMemberOr(const nlohmann::json& value, const char* name, const std::string& fallback) {
    const nlohmann::json* member = MemberOf(value, name);
    return member != nullptr && member->is_string() ? member->get<std::string>() : fallback;
}

uint32_t UInt32MemberOr(const nlohmann::json& value, const char* name, uint32_t fallback) {
    const nlohmann::json* member = MemberOf(value, name);
    if (member == nullptr || !member->is_number()) return fallback;
    // The library counts unsigned numbers as integers too, so this branch has to come before the
    // signed one, where a number beyond int64_t would turn negative. 0xFF0000FF passes unchanged;
    // 2^32 gives the fallback.
    if (member->is_number_unsigned()) {
        const uint64_t whole = member->get<uint64_t>();
        return whole <= UINT32_MAX ? static_cast<uint32_t>(whole) : fallback;
    }
    if (member->is_number_integer()) {
        const int64_t whole = member->get<int64_t>();
        // A negative number keeps its 32-bit pattern: -1 becomes 0xFFFFFFFF and -2^31 becomes
        // 0x80000000.
        return whole >= INT32_MIN && whole <= int64_t{UINT32_MAX} ? static_cast<uint32_t>(whole) : fallback;
    }
    const double real = member->get<double>();
    if (!std::isfinite(real) || real < double{INT32_MIN} || real > double{UINT32_MAX} || std::trunc(real) != real)
        return fallback;
    // The step through int64_t is needed because converting a negative double straight to an
    // unsigned type is undefined. -1.0 becomes 0xFFFFFFFF, while 2.5 has already been turned away
    // by the trunc test.
    return static_cast<uint32_t>(static_cast<int64_t>(real));
}

SessionMessageType SessionMessageTypeOf(const std::string& word) {
    for (std::size_t i = 0; i < kTypeWords.size(); ++i) {
        if (kTypeWords[i] == word) return static_cast<SessionMessageType>(i);
    }
    return SessionMessageType::Transport;
}

TransportMessage ReadTransportMessage(const nlohmann::json& message) {
    TransportMessage read;
    read.sender_id = message.at("sender_id").get<std::string>();
    read.is_playing = message.at("is_playing").get<bool>();
    read.is_playing_reverse = message.at("is_playing_reverse").get<bool>();
    read.speed = message.at("speed").get<double>();
    const auto frame = message.find("frame");
    // Absent and null become -1, the record's own default. A value that is present but not a
    // number, or too large, still throws.
    read.frame = frame == message.end() || frame->is_null() ? -1 : Int32Of(*frame);
    return read;
}

SeekMessage ReadSeekMessage(const nlohmann::json& message) {
    SeekMessage read;
    read.sender_id = message.at("sender_id").get<std::string>();
    read.frame = Int32Of(message.at("frame"));
    return read;
}

PresenceMessage ReadPresenceMessage(const nlohmann::json& message) {
    PresenceMessage read;
    // Only the sender is required: the review's web page announces a
    // note-taker with its id, name and "notes_taker" alone, and a seat whose
    // presence went unread would have its notes placed by no one present.
    read.sender_id = message.at("sender_id").get<std::string>();
    read.name = StringMemberOr(message, "name", "");
    read.initials = StringMemberOr(message, "initials", "");
    read.email = StringMemberOr(message, "email", "");
    // Colour is the strict part of this reader beside the sender: an absent channel is 1, but one
    // sent as text or beyond a million throws and loses the whole presence message.
    read.colour = {FiniteFloatOr(message, "color_r", 1.0f), FiniteFloatOr(message, "color_g", 1.0f),
                   FiniteFloatOr(message, "color_b", 1.0f), FiniteFloatOr(message, "color_a", 1.0f)};
    read.is_driver = BoolMemberOr(message, "is_driver", false);
    read.hand_raised = BoolMemberOr(message, "hand_raised", false);
    read.is_muted = BoolMemberOr(message, "is_muted", false);
    // Unlike the other flags here, this one defaults to true, so a sender that leaves the key out
    // counts as synced.
    read.is_synced = BoolMemberOr(message, "is_synced", true);
    read.is_disconnecting = BoolMemberOr(message, "is_disconnecting", false);
    read.has_microphone = BoolMemberOr(message, "has_microphone", false);
    read.session_name = StringMemberOr(message, "session_name", "");
    read.password = StringMemberOr(message, "password", "");
    read.host_token = StringMemberOr(message, "host_token", "");
    return read;
}

NavigationMessage ReadNavigationMessage(const nlohmann::json& message) {
    NavigationMessage read;
    read.sender_id = ValueOr<std::string>(message, "sender_id", "");
    read.path = ValueOr<std::string>(message, "path", "");
    read.item_id = ValueOr<std::string>(message, "item_id", "");
    // The layer falls back to 0 but the playlist index to -1, so a message without an index can be
    // told from one that sends 0.
    read.layer_idx = Int32Or(message, "layer_idx", 0);
    read.playlist_idx = Int32Or(message, "playlist_idx", -1);
    return read;
}

PlaylistSyncMessage ReadPlaylistSyncMessage(const nlohmann::json& message) {
    PlaylistSyncMessage read;
    read.sender_id = ValueOr<std::string>(message, "sender_id", "");
    // The two lists are read independently and may differ in length, so code that pairs them by
    // position has to check both sizes.
    read.paths = TextsOr(message, "paths");
    read.names = TextsOr(message, "names");
    return read;
}

LaserPointerMessage ReadLaserPointerMessage(const nlohmann::json& message) {
    LaserPointerMessage read;
    read.sender_id = message.at("sender_id").get<std::string>();
    read.session_id = StringMemberOr(message, "session_id", "");
    // NaN marks an absent coordinate. FiniteFloatOr throws on a non-finite number that was sent,
    // so a NaN coming back can only be this fallback; 0 could not serve, being a valid position.
    read.x = FiniteFloatOr(message, "x", std::nanf(""));
    read.y = FiniteFloatOr(message, "y", std::nanf(""));
    if (std::isnan(read.x) || std::isnan(read.y)) throw std::out_of_range("x and y are required");
    read.is_active = BoolMemberOr(message, "is_active", true);
    read.size = FiniteFloatOr(message, "size", 10.0f);
    // The record's own default is passed as the fallback, so the default colour is kept in one
    // place, the struct.
    read.color = UInt32MemberOr(message, "color", read.color);
    read.plate_h = FiniteFloatOr(message, "plate_h", 0.0f);
    return read;
}

StrokesMessage ReadStrokesMessage(const nlohmann::json& message) {
    StrokesMessage read;
    read.sender_id = message.at("sender_id").get<std::string>();
    read.playlist_idx = Int32Of(message.at("playlist_idx"));
    read.track_idx = Int32Or(message, "track_idx", 0);
    read.frame = Int32Of(message.at("frame"));
    // Tested here because CheckReceivedStrokeCounts lets a member that is not an array pass. An
    // absent key has already thrown from at.
    if (!message.at("strokes").is_array()) throw std::invalid_argument("strokes must be an array");
    CheckReceivedStrokeCounts(message);
    // Absent means final, the same default as in the scan's MessageKey. The two have to agree, or
    // a text read here as final could be dropped earlier as unfinished.
    read.is_final = ValueOr<bool>(message, "is_final", true);
    return read;
}

ChatMessageRecord ReadChatMessage(const nlohmann::json& message) {
    ChatMessageRecord read;
    read.sender_id = message.at("sender_id").get<std::string>();
    read.sender_name = message.at("sender_name").get<std::string>();
    read.text = message.at("text").get<std::string>();
    read.is_host = ValueOr<bool>(message, "is_host", false);
    // WriteChatMessage leaves both parent keys out when both texts are empty, and the defaults
    // read that back as the same two empty strings.
    read.parent_sender_name = ValueOr<std::string>(message, "parent_sender_name", "");
    read.parent_text = ValueOr<std::string>(message, "parent_text", "");
    return read;
}

ChatReactionMessage ReadChatReactionMessage(const nlohmann::json& message) {
    ChatReactionMessage read;
    read.sender_id = message.at("sender_id").get<std::string>();
    // The record's field is 64 bits wide, but the value is held to the 32 bits that
    // WriteChatReactionMessage sends.
    read.message_idx = Int32Of(message.at("message_idx"));
    read.emoji_name = message.at("emoji_name").get<std::string>();
    read.is_add = message.at("is_add").get<bool>();
    return read;
}

void CheckReceivedStrokeCounts(const nlohmann::json& message) {
    const auto strokes = message.find("strokes");
    if (strokes == message.end() || !strokes->is_array()) return;
    // The limit itself passes: 10000 strokes are accepted, 10001 throw.
    if (strokes->size() > kMaxReceivedStrokes) throw std::out_of_range("more than 10000 strokes are refused");
    for (const nlohmann::json& stroke : *strokes) {
        // An entry that is not an object has no points to count and is passed over, so getting
        // through this check does not prove the strokes well formed.
        if (!stroke.is_object()) continue;
        const auto points = stroke.find("points");
        if (points != stroke.end() && points->is_array() && points->size() > kMaxReceivedStrokePoints)
            throw std::out_of_range("a stroke of more than 100000 points is refused");
    }
}
