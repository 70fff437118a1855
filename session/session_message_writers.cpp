/*
 * Builds outgoing session messages as JSON objects: Envelope lays down the common members, and
 * each writer adds its own body. SessionMessageText turns a finished object into text. Key names
 * and value kinds are a contract with the session readers and the scan, which look members up by
 * name.
 */
#include "session/session_message_writers.h"

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "model/stroke.h"
#include "model/stroke_json.h"

namespace {

using nlohmann::json;

// The braces make an object because each inner pair starts with a string; an entry of another
// shape would make the library build an array instead.
json Envelope(const char* type, const SessionEnvelope& envelope) {
    return {{"type", type},
            {"session_id", envelope.session_id},
            {"sender_id", envelope.sender_id},
            {"timestamp", envelope.timestamp}};
}

}  // namespace

json WriteStrokesMessage(const SessionEnvelope& envelope, int32_t playlist_idx, int32_t track_idx, int32_t frame,
                         const json& strokes, bool is_final) {
    json message = Envelope("annotation_sync", envelope);
    // Index, track and frame go out as integers because the scan accepts no other kind. Sent as
    // 3.0, a frame would leave the key incomplete and the text could never be superseded.
    message["playlist_idx"] = playlist_idx;
    message["track_idx"] = track_idx;
    message["frame"] = frame;
    // Anything but an array goes out as an empty one, since ReadStrokesMessage throws on other
    // kinds.
    message["strokes"] = strokes.is_array() ? strokes : json::array();
    message["is_final"] = is_final;
    return message;
}

json WritePaintSettingsMessage(const SessionEnvelope& envelope, const PaintSettingsMessage& settings) {
    json message = Envelope("paint_settings", envelope);
    message["paint_size"] = settings.size;
    message["paint_opacity"] = settings.opacity;
    message["paint_feather"] = settings.feather;
    message["paint_color_r"] = settings.colour[0];
    message["paint_color_g"] = settings.colour[1];
    message["paint_color_b"] = settings.colour[2];
    message["paint_color_a"] = settings.colour[3];
    message["paint_font_idx"] = settings.font_idx;
    message["paint_is_bold"] = settings.bold;
    message["paint_is_italic"] = settings.italic;
    message["paint_alignment"] = settings.alignment;
    message["active_tool"] = settings.active_tool;
    message["shape_type"] = settings.shape_type;
    return message;
}

json WriteLaserPointerMessage(const SessionEnvelope& envelope, float x, float y, bool is_active, float size,
                              uint32_t colour, int32_t plate_height) {
    json message = Envelope("laser_pointer", envelope);
    message["x"] = x;
    message["y"] = y;
    message["is_active"] = is_active;
    message["size"] = size;
    message["color"] = colour;
    // When the height is left out, ReadLaserPointerMessage reads plate_h as 0, its value for
    // unknown.
    if (plate_height >= 1 && plate_height <= 65536) message["plate_h"] = plate_height;
    return message;
}

json WriteChatMessage(const SessionEnvelope& envelope, const std::string& sender_name, const std::string& text,
                      bool is_host, const std::string& parent_sender_name, const std::string& parent_text) {
    json message = Envelope("chat_message", envelope);
    message["sender_name"] = sender_name;
    message["text"] = text;
    message["is_host"] = is_host;
    // The two keys go out together even if just one is filled, so a reply with an unnamed parent
    // still carries both.
    if (!parent_sender_name.empty() || !parent_text.empty()) {
        message["parent_sender_name"] = parent_sender_name;
        message["parent_text"] = parent_text;
    }
    return message;
}

json WriteChatReactionMessage(const SessionEnvelope& envelope, int32_t message_idx, const std::string& emoji_name,
                              bool is_add) {
    json message = Envelope("chat_reaction", envelope);
    message["message_idx"] = message_idx;
    message["emoji_name"] = emoji_name;
    message["is_add"] = is_add;
    return message;
}

json WriteHandRequest(const SessionEnvelope& envelope, const std::string& action, const std::string& target_id) {
    json message = Envelope("hand_request", envelope);
    message["action"] = action;
    message["target_id"] = target_id;
    return message;
}

std::string SessionMessageText(const json& message) { return JsonText(message); }

json WriteChatImageDrawMessage(const SessionEnvelope& envelope, const std::string& image_name,
                               const std::vector<Stroke>& strokes) {
    json message = Envelope("chat_image_draw", envelope);
    message["image_name"] = image_name;
    // Starts as an explicit array because a default json value is null, which is what an empty
    // stroke list would otherwise send.
    json list = json::array();
    for (const Stroke& stroke : strokes) {
        // Each stroke gets a fresh object, so no member of one stroke can carry over into the
        // next.
        json value = json::object();
        WriteStrokeShape(value, stroke);
        list.push_back(std::move(value));
    }
    message["strokes"] = std::move(list);
    return message;
}
