#pragma once
// The message types of a review session and the records read from them.
// A required key that is missing or of the wrong type throws the JSON
// library's exception; a key with a default takes it when absent or null.
#include <array>
#include <cstdint>
#include <string>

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
};

// The type of a "type" word; a word that names none reads as transport.
SessionMessageType SessionMessageTypeOf(const std::string& word);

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
    bool is_synced = true;
    bool is_disconnecting = false;
    std::string password;
    std::string host_token;
};

TransportMessage ReadTransportMessage(const nlohmann::json& message);
SeekMessage ReadSeekMessage(const nlohmann::json& message);
PresenceMessage ReadPresenceMessage(const nlohmann::json& message);
