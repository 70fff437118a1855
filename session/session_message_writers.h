#pragma once
// The writers of the session messages that carry drawings, the laser
// pointer, chat and hands: each fills one JSON object with the envelope and
// its body. Serialised compactly by the sender, one text frame each; a text
// that is not UTF-8 makes the serialising fail and the message is not sent.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct SessionEnvelope {
    std::string session_id;
    std::string sender_id;
    double timestamp = 0.0;  // seconds on the sender's own clock
};

// One frame's drawings: `strokes` is the frame's list of stroke objects.
nlohmann::json WriteStrokesMessage(const SessionEnvelope& envelope, int32_t playlist_idx, int32_t track_idx,
                                   int32_t frame, const nlohmann::json& strokes, bool is_final);

struct PaintSettingsMessage {
    float size = 0.0f;
    float opacity = 1.0f;
    float feather = 0.0f;
    float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    int32_t font_idx = 0;
    bool bold = false;
    bool italic = false;
    int32_t alignment = 0;
    int32_t active_tool = -1;
    int32_t shape_type = 0;
    bool operator==(const PaintSettingsMessage&) const = default;
};
nlohmann::json WritePaintSettingsMessage(const SessionEnvelope& envelope, const PaintSettingsMessage& settings);

// "plate_h" goes out only for a picture height of 1 to 65536.
nlohmann::json WriteLaserPointerMessage(const SessionEnvelope& envelope, float x, float y, bool is_active, float size,
                                        uint32_t colour, int32_t plate_height);

nlohmann::json WriteChatMessage(const SessionEnvelope& envelope, const std::string& sender_name,
                                const std::string& text, bool is_host, const std::string& parent_sender_name,
                                const std::string& parent_text);
nlohmann::json WriteChatReactionMessage(const SessionEnvelope& envelope, int32_t message_idx,
                                        const std::string& emoji_name, bool is_add);
// "chat_image_draw": a chat picture's name and its whole drawing list.
struct Stroke;
nlohmann::json WriteChatImageDrawMessage(const SessionEnvelope& envelope, const std::string& image_name,
                                         const std::vector<Stroke>& strokes);
// "action" is "lower_hand" or "give_control".
nlohmann::json WriteHandRequest(const SessionEnvelope& envelope, const std::string& action,
                                const std::string& target_id);

// Compact text of a message; bytes of a string that are not UTF-8 become U+FFFD.
std::string SessionMessageText(const nlohmann::json& message);
