#include "app/session/session_tool_commands.h"

#include "app/online/relay/guest_stream_wiring.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/session/state/session_chat.h"
#include "app/session/chat/session_chat_view.h"
#include "app/session/state/session_state.h"
#include "app/session/state/session_links.h"
#include "app/session/state/session_lasers.h"
#include "foundation/debug_log.h"
#include "online/stream/viewport_shm_writer.h"
#include "session/session_message_writers.h"
#include "session/session_participants.h"
#include "session/sync_client.h"
#include "settings/preference_store.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr int64_t kLeastStreamSide = 16;
constexpr int64_t kLargestStreamSide = 4096;

std::string Written(const json& answer) { return JsonText(answer); }

SessionEnvelope EnvelopeOf(const SessionState& session) {
    return {session.local.session_id, session.local.sender_id, ImGui::GetTime()};
}

void SendToSession(const json& message, const char* what) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected()) return;
    try {
        client->Send(Written(message));
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("[Session] ") + what + " not sent: " + error.what());
    }
}

// The chat keeps texts of at most its limit from peers; a script's text is
// held to the same limit, refused rather than cut so nothing is lost unseen.
std::string IpcChatSend(IpcRequest& request, PlayerLoop& loop) {
    std::optional<std::string> text;
    if (std::string refusal = ReadText(request.Json(), "text", text); !refusal.empty())
        return CommandRefusal("chat-send", refusal);
    if (!text || text->empty()) return Written({{"cmd", "chat-send"}, {"message", "empty text"}, {"status", "error"}});
    if (text->size() > kChatTextLimitBytes)
        return CommandRefusal("chat-send", "text is " + std::to_string(text->size()) + " bytes, more than " +
                                               std::to_string(kChatTextLimitBytes));
    session_ui::SendChatMessage(loop.session, *text, "", "");
    return Written({{"cmd", "chat-send"}, {"status", "ok"}});
}

std::string IpcChatLog(IpcRequest& request, PlayerLoop& loop) {
    const std::deque<ChatMessage>& history = loop.session.chat.history;
    std::optional<int64_t> last;
    if (std::string refusal = ReadWholeInRange(request.Json(), "last", INT32_MIN, INT32_MAX, last); !refusal.empty())
        return CommandRefusal("chat-log", refusal);
    size_t first = 0;
    if (last && *last >= 1 && static_cast<size_t>(*last) < history.size()) first = history.size() - *last;
    json messages = json::array();
    for (size_t i = first; i < history.size(); ++i) {
        const ChatMessage& entry = history[i];
        json reactions = json::array();
        for (const ChatReaction& reaction : entry.reactions)
            reactions.push_back({{"emoji", reaction.emoji_name}, {"count", reaction.sender_ids.size()},
                                 {"sender_ids", reaction.sender_ids}});
        messages.push_back({{"is_host", entry.is_host},
                            {"parent_sender_name", entry.parent_sender_name},
                            {"parent_text", entry.parent_text},
                            {"reactions", reactions},
                            {"sender_id", entry.sender_id},
                            {"sender_name", entry.sender_name},
                            {"text", entry.text},
                            {"timestamp", entry.time_of_day}});
    }
    return Written({{"cmd", "chat-log"}, {"messages", messages}, {"status", "ok"}});
}

float LaserSizeForPlate(float size, float plate_height) {
    const float height = std::isfinite(plate_height) && plate_height >= 1.0f ? plate_height : 1080.0f;
    if (!std::isfinite(size) || size <= 0.0f) return 0.25f;
    return std::max(height * size / 1080.0f, 0.25f);
}

std::string IpcLaser(IpcRequest& request, PlayerLoop& loop) {
    const json& body = request.Json();
    std::optional<bool> active;
    std::optional<double> x;
    std::optional<double> y;
    for (std::string refusal : {ReadBoolean(body, "active", active), ReadFiniteNumber(body, "x", x),
                                ReadFiniteNumber(body, "y", y)}) {
        if (!refusal.empty()) return CommandRefusal("laser", refusal);
    }
    const SessionState& session = loop.session;
    if (session.opening_presence_sent) {
        const std::array<float, 4>& colour = Preferences().laser_color;
        const uint32_t packed = ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3]));
        const float size = LaserSizeForPlate(Preferences().laser_size, 0.0f);
        SendToSession(WriteLaserPointerMessage(EnvelopeOf(session), static_cast<float>(x.value_or(0.5)),
                                               static_cast<float>(y.value_or(0.5)), active.value_or(true), size,
                                               packed, 0),
                      "laser pointer");
    }
    return R"({"status":"ok","cmd":"laser"})";
}

std::string IpcLaserStatus(IpcRequest& request, PlayerLoop& loop) {
    const json& body = request.Json();
    const auto given = body.find("max_age_ms");
    const bool numeric = given != body.end() && given->is_number();
    const double limit = LaserStatusMaxAge(numeric, numeric ? given->get<double>() : 0.0);
    const SessionState& session = loop.session;
    std::map<std::string, std::string> names;
    for (const Participant& person : session.participants)
        if (!person.sender_id.empty()) names[person.sender_id] = person.name;
    std::vector<LaserStatusEntry> entries;
    {
        SessionLasers& shared = *session.lasers;
        std::lock_guard<std::mutex> lock(shared.mutex);
        entries = ListLaserPointers(shared.pointers, shared.session_id, session.local.session_id, names,
                                    ImGui::GetTime(), limit);
    }
    json lasers = json::array();
    for (const LaserStatusEntry& entry : entries)
        lasers.push_back({{"age_ms", entry.age_ms},
                          {"color", entry.color},
                          {"is_active", entry.active},
                          {"name", entry.name},
                          {"samples", entry.samples},
                          {"sender_id", entry.sender_id},
                          {"size", entry.size},
                          {"x", entry.x},
                          {"y", entry.y}});
    return Written({{"cmd", "laser-status"},
                    {"lasers", lasers},
                    {"max_age_ms", static_cast<int64_t>(limit)},
                    {"session_id", session.local.session_id},
                    {"status", "ok"}});
}

// The guest stream's switch and status live with the online review.
std::string IpcStreamStatus(IpcRequest&, PlayerLoop& loop) {
    json answer{{"cmd", "stream-status"}, {"status", "ok"}};
    StreamStatusJson(loop.session, answer);
    return Written(answer);
}

std::string IpcStreamEnable(IpcRequest& request, PlayerLoop& loop) {
    return Written(StreamEnableReply(loop.session, request.Json()));
}

}  // namespace

void RegisterSessionToolCommands(CommandTable& table, PlayerLoop& loop) {
    RegisterLoopCommand(table, "chat-send", loop, IpcChatSend);
    RegisterLoopCommand(table, "chat-log", loop, IpcChatLog);
    RegisterLoopCommand(table, "laser", loop, IpcLaser);
    RegisterLoopCommand(table, "laser-status", loop, IpcLaserStatus);
    RegisterLoopCommand(table, "stream-status", loop, IpcStreamStatus);
    RegisterLoopCommand(table, "stream-enable", loop, IpcStreamEnable);
}
