#include "session/session_message_readers.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

constexpr std::array<std::string_view, 13> kTypeWords = {
    "transport",      "seek",          "navigation",   "viewport",   "laser_pointer", "presence",        "chat_message",
    "chat_reaction",  "chat_image_draw", "chat_audio", "playlist_sync", "annotation_sync", "paint_settings"};

template <typename T>
T ValueOr(const nlohmann::json& message, const char* key, T fallback) {
    const auto found = message.find(key);
    if (found == message.end() || found->is_null()) return fallback;
    return found->get<T>();
}

// A frame number that does not fit 32 bits is refused, never wrapped.
int32_t Int32Of(const nlohmann::json& value) {
    const int64_t wide = value.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) throw std::out_of_range("frame does not fit a 32-bit integer");
    return static_cast<int32_t>(wide);
}

}  // namespace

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
    read.sender_id = message.at("sender_id").get<std::string>();
    read.name = message.at("name").get<std::string>();
    read.initials = message.at("initials").get<std::string>();
    read.email = message.at("email").get<std::string>();
    read.colour = {message.at("color_r").get<float>(), message.at("color_g").get<float>(),
                   message.at("color_b").get<float>(), message.at("color_a").get<float>()};
    read.is_driver = message.at("is_driver").get<bool>();
    read.hand_raised = message.at("hand_raised").get<bool>();
    read.is_muted = message.at("is_muted").get<bool>();
    read.is_synced = message.at("is_synced").get<bool>();
    read.is_disconnecting = ValueOr<bool>(message, "is_disconnecting", false);
    read.password = ValueOr<std::string>(message, "password", "");
    read.host_token = ValueOr<std::string>(message, "host_token", "");
    return read;
}
