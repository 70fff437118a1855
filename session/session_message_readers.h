#pragma once
// The message types of a review session and the records read from them.
// A required key that is missing or of the wrong type throws the JSON
// library's exception; a key with a default takes it when absent or null.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum class SessionMessageType : int32_t {
    Transport = 0,
    Seek = 1,
    Navigation = 2,
    Viewport = 3,
    LaserPointer = 4,
    Presence = 5,
    ChatMessage = 6,
    ChatReaction = 7,
    ChatImageDraw = 8,
    ChatAudio = 9,
    PlaylistSync = 10,
    AnnotationSync = 11,
    PaintSettings = 12,
    PaintProposal = 13,
    PaintDecision = 14,
    PaintRefusal = 15,
};

// The type of a "type" word; a word that names none reads as transport.
SessionMessageType SessionMessageTypeOf(const std::string& word);

// Lenient readers of an optional member: the member when `value` is an object
// holding it with the right type, otherwise `fallback`; none throws. A 32-bit
// member may be sent signed, unsigned or as a whole float from -2^31 up to
// 0xFFFFFFFF, so packed colours pass as well as negative offsets.
bool BoolMemberOr(const nlohmann::json& value, const char* name, bool fallback);
std::string StringMemberOr(const nlohmann::json& value, const char* name, const std::string& fallback);
uint32_t UInt32MemberOr(const nlohmann::json& value, const char* name, uint32_t fallback);

struct TransportMessage {
    std::string sender_id;
    bool is_playing = false;
    bool is_playing_reverse = false;
    double speed = 1.0;
    int32_t frame = -1;
};

struct SeekMessage {
    std::string sender_id;
    int32_t frame = 0;
};

struct PresenceMessage {
    std::string sender_id;
    std::string name;
    std::string initials;
    std::string email;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool is_driver = false;
    bool hand_raised = false;
    bool is_muted = false;
    bool has_microphone = false;  // absent from older seats: not known to have one
    bool is_synced = true;
    bool is_disconnecting = false;
    std::string password;
    std::string host_token;
    std::string session_name;  // the host's: the name it gave the session
};

TransportMessage ReadTransportMessage(const nlohmann::json& message);
SeekMessage ReadSeekMessage(const nlohmann::json& message);
PresenceMessage ReadPresenceMessage(const nlohmann::json& message);

// A pilot's move to another clip. Every key has a default; numbers that do
// not fit 32 bits are refused.
struct NavigationMessage {
    std::string sender_id;
    std::string path;
    std::string item_id;
    int32_t layer_idx = 0;
    int32_t playlist_idx = -1;
};

// The pilot's list of clips.
struct PlaylistSyncMessage {
    std::string sender_id;
    std::vector<std::string> paths;
    std::vector<std::string> names;
};

struct LaserPointerMessage {
    std::string sender_id;
    std::string session_id;
    float x = 0.0f;  // fractions of the picture
    float y = 0.0f;
    bool is_active = true;
    float size = 10.0f;
    uint32_t color = 0xff0000ffu;
    float plate_h = 0.0f;  // the sender's picture height; 0 when unknown
};

// The strokes themselves stay in the message's "strokes" array.
struct StrokesMessage {
    std::string sender_id;
    int32_t playlist_idx = -1;
    int32_t track_idx = 0;
    int32_t frame = 0;
    bool is_final = true;
};

struct ChatMessageRecord {
    std::string sender_id;
    std::string sender_name;
    std::string text;
    bool is_host = false;
    std::string parent_sender_name;
    std::string parent_text;
};

struct ChatReactionMessage {
    std::string sender_id;
    int64_t message_idx = -1;
    std::string emoji_name;
    bool is_add = true;
};

NavigationMessage ReadNavigationMessage(const nlohmann::json& message);
PlaylistSyncMessage ReadPlaylistSyncMessage(const nlohmann::json& message);
LaserPointerMessage ReadLaserPointerMessage(const nlohmann::json& message);
StrokesMessage ReadStrokesMessage(const nlohmann::json& message);
ChatMessageRecord ReadChatMessage(const nlohmann::json& message);
ChatReactionMessage ReadChatReactionMessage(const nlohmann::json& message);

// Limits on what one message may carry; a message beyond them is refused.
// A pilot's playlist beyond this many clips is taken up to it; the clips
// after it are listed as not taken.
inline constexpr std::size_t kMaxSessionClips = 10000;
inline constexpr std::size_t kMaxReceivedStrokes = 10000;
inline constexpr std::size_t kMaxReceivedStrokePoints = 100000;  // per stroke

// Throws std::out_of_range when the "strokes" array of the message holds more
// strokes, or a stroke more points, than the limits above; a missing array
// passes (the caller decides whether it needs one).
void CheckReceivedStrokeCounts(const nlohmann::json& message);
