/*
 * Gives scripts the review session's chat, laser pointer and guest stream as commands. The table
 * at the end ties each command name to its handler, arguments and documentation; a handler reads
 * its arguments from the request, works on the session in the context and returns the answer as
 * text. The laser goes out through the session's sync client, while chat sending and the stream
 * switch are handed on to the code that owns them. Handlers use ImGui's clock, so they need its
 * context to exist.
 */
#include "app/session/session_tool_commands.h"

#include "app/session/relay/guest_stream_wiring.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/session/session_chat.h"
#include "app/session/chat/session_chat_view.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_lasers.h"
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

// The time is ImGui's, in seconds, the same clock that "laser-status" passes along when it lists
// the pointers.
SessionEnvelope EnvelopeOf(const SessionState& session) {
    return {session.local.session_id, session.local.sender_id, ImGui::GetTime()};
}

// Without a connected client the message is dropped silently. A failure while writing or sending
// is logged under the name in `what` and goes no further, so the calling command still gives its
// answer.
void SendToSession(const json& message, const char* what) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected()) return;
    try {
        client->Send(Written(message));
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] ") + what + " not sent: " + error.what());
    }
}

// The chat keeps texts of at most its limit from peers; a script's text is
// held to the same limit, refused rather than cut so nothing is lost unseen.
std::string IpcChatSend(IpcRequest& request, const CommandContext& context) {
    // A missing text and an empty one get the same refusal.
    const std::optional<std::string> text = request.Args().Text("text");
    if (!text || text->empty())
        return CommandRefusal("chat-send", "empty text", json::object(), AnswerLayout::SortedAsMessage);
    // The size is counted in bytes, not characters, so accented or non-Latin text reaches the
    // limit with fewer characters.
    if (text->size() > kChatTextLimitBytes)
        return CommandRefusal("chat-send", "text is " + std::to_string(text->size()) + " bytes, more than " +
                                               std::to_string(kChatTextLimitBytes));
    session_ui::SendChatMessage(context.session, *text, "", "");
    return CommandOk("chat-send");
}

// Answers the history in its stored order, oldest kept index first. A reaction's count is the
// number of sender ids listed beside it, so the two always agree.
std::string IpcChatLog(IpcRequest& request, const CommandContext& context) {
    const std::deque<ChatMessage>& history = context.session.chat.history;
    const std::optional<int64_t> last = request.Args().Whole("last");
    size_t first = 0;
    // With 25 messages and "last" 10, first is 15. A "last" that is missing, zero, negative or at
    // least the history's size leaves first at 0 and answers everything; testing for 1 or more
    // also keeps a negative number out of the unsigned cast.
    if (last && *last >= 1 && static_cast<size_t>(*last) < history.size()) first = history.size() - *last;
    json messages = json::array();
    for (size_t i = first; i < history.size(); ++i) {
        const ChatMessage& entry = history[i];
        json reactions = json::array();
        for (const ChatReaction& reaction : entry.reactions)
            reactions.push_back({{"emoji", reaction.emoji_name},
                                 {"count", reaction.sender_ids.size()},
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
    return CommandOk("chat-log", {{"messages", messages}});
}

// Scales a size meant for a picture 1080 high to the plate's own height: 10 on a 2160 plate gives
// 20. The result is never below 0.25, so a size of 0.1 at 1080 comes out as 0.25.
float LaserSizeForPlate(float size, float plate_height) {
    // A height that is not finite or is below 1 counts as 1080, which leaves the size unscaled.
    const float height = std::isfinite(plate_height) && plate_height >= 1.0f ? plate_height : 1080.0f;
    // Zero, negative and non-finite sizes take the smallest size, so NaN never reaches the
    // message.
    if (!std::isfinite(size) || size <= 0.0f) return 0.25f;
    return std::max(height * size / 1080.0f, 0.25f);
}

// The answer is the same whether or not a pointer went out, so a script can't tell from it that
// the session heard anything.
std::string IpcLaser(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    const std::optional<bool> active = args.Flag("active");
    const std::optional<double> x = args.Number("x");
    const std::optional<double> y = args.Number("y");
    const SessionState& session = context.session;
    // Nothing is sent until this seat's opening presence has gone out.
    if (session.opening_presence_sent) {
        const std::array<float, 4>& colour = Preferences().laser_color;
        const uint32_t packed = ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3]));
        // The plate height of 0 selects the 1080 fallback, so the preferred size is sent unscaled,
        // apart from the 0.25 minimum.
        const float size = LaserSizeForPlate(Preferences().laser_size, 0.0f);
        // Arguments left out put an active pointer in the middle of the picture.
        SendToSession(
            WriteLaserPointerMessage(EnvelopeOf(session), static_cast<float>(x.value_or(0.5)),
                                     static_cast<float>(y.value_or(0.5)), active.value_or(true), size, packed, 0),
            "laser pointer");
    }
    // This answer has "status" ahead of "cmd", as the example in the command table shows; the
    // other commands' examples begin with "cmd".
    return StatusFirstOk("laser");
}

std::string IpcLaserStatus(IpcRequest& request, const CommandContext& context) {
    const std::optional<double> given = request.Args().Number("max_age_ms");
    // Whether a number was given is passed separately, so an explicit 0 can be told from no limit
    // at all.
    const double limit = LaserStatusMaxAge(given.has_value(), given.value_or(0.0));
    const SessionState& session = context.session;
    // Names are looked up by sender id, from the participants as they are now; a seat without an
    // id is left out, and if an id occurs twice the later name is kept.
    std::map<std::string, std::string> names;
    for (const Participant& person : session.participants)
        if (!person.sender_id.empty()) names[person.sender_id] = person.name;
    std::vector<LaserStatusEntry> entries;
    {
        SessionLasers& shared = *session.lasers;
        // Held only while the entries are listed; the JSON is built from that list after the lock
        // is released.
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
    // Reports the age limit actually applied, not the one asked for, with any fraction of a
    // millisecond dropped.
    return CommandOk(
        "laser-status",
        {{"lasers", lasers}, {"max_age_ms", static_cast<int64_t>(limit)}, {"session_id", session.local.session_id}});
}

// The guest stream's switch and status live with the online review.
std::string IpcStreamStatus(IpcRequest&, const CommandContext& context) {
    // The record is filled in place; it has to start as an object, as it does in the refusal path
    // further down.
    json record = json::object();
    StreamStatusJson(context.session, record);
    return CommandOk("stream-status", record);
}

// The stream's sides are held to 16..4096, a number past either end taken as that end.
int32_t StreamSide(const CommandArgs& args, const char* side, int32_t fallback) {
    // A width of 10 becomes 16 and one of 9000 becomes 4096; when Clamped yields no value, the
    // fallback is used as it is, without being held to the range.
    return static_cast<int32_t>(args.Clamped(side, 16, 4096).value_or(fallback));
}

std::string IpcStreamEnable(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    // The flag is dereferenced unchecked, which relies on "on" being marked Required in the
    // command table. Dropping that mark would let a request without it reach this line.
    return StreamEnableReply(context.session, *args.Flag("on"), StreamSide(args, "width", 1920),
                             StreamSide(args, "height", 1080));
}

// "stream-status" and "stream-enable" answer the same record of the stream.
const std::vector<std::string> kStreamAnswer = {
    "allowed",
    "companion_error",
    "companion_launched_pid",
    "companion_launches",
    "companion_pid",
    "companion_state",
    "enabled",
    "encoder",
    "error",
    "frames_captured",
    "frames_dropped",
    "frames_published",
    "generation",
    "gl_resources",
    "height",
    "publish_latency_us",
    "render_cost_us",
    "shm_name",
    "slots_allocated",
    "source_height",
    "source_width",
    "state",
    "subscribers",
    "width",
};

// Shared by the entry's missing answer and the argument's own refusal, so an absent "on" and a
// wrong one read the same.
constexpr const char* kNoStreamSwitch = "missing boolean 'on'";

// A refused switch answers the stream's record too, as the handler's own refusals do.
CommandEntry WithStreamRecordInRefusals(CommandEntry entry) {
    entry.missing_answer = kNoStreamSwitch;
    // The record is gathered when a refusal happens, not when the table is built, so it shows the
    // stream's state at that moment. The member names given here are the same list the entry
    // declares for its normal answer.
    return WithRefusalMembers(std::move(entry), kStreamAnswer,
                              [](const json&, const std::string&, const CommandContext& context) {
                                  json record = json::object();
                                  StreamStatusJson(context.session, record);
                                  return record;
                              });
}

}  // namespace

// Each entry lists, in order, the name, the handler, the arguments, the members of the answer, the
// documentation with an example request and reply, and, for all but "laser", a closing flag.
// Handlers such as those for chat and laser write the command's name into their answers
// themselves, so a rename here has to be made there too. The defaults and ranges in the argument
// texts are only words; the values that take effect are in the handlers and helpers, and both must
// be changed together.
std::vector<CommandEntry> SessionToolCommands() {
    return {
        Changing({"chat-send",
                  IpcChatSend,
                  {TextMember("text").Doc("text, required; not empty, at most the chat's limit", "the message")},
                  {},
                  {"Sends a chat message to the review session.",
                   R"j({"cmd":"chat-send","text":"softer key, please"})j", R"j({"cmd":"chat-send","status":"ok"})j"},
                  kReachesNetwork},
                 "sends a chat message to the review session"),
        {"chat-log",
         IpcChatLog,
         {WholeMember("last", INT32_MIN, INT32_MAX).Doc("integer; optional", "only the last so many")},
         {"messages"},
         {"The session's chat: each message with \"sender_name\", \"sender_id\", \"is_host\", \"text\", "
          "\"timestamp\", the message it answers (\"parent_sender_name\", \"parent_text\") and its reactions.",
          R"j({"cmd":"chat-log","last":10})j", R"j({"cmd":"chat-log","messages":[],"status":"ok"})j"},
         kAloneOnlyReads},
        {"laser",
         IpcLaser,
         {NumberMember("x").Doc("number; default 0.5", "across the picture, 0 to 1"),
          NumberMember("y").Doc("number; default 0.5", "down the picture, 0 to 1"),
          FlagMember("active").Doc("true or false; default true", "the pointer shown")},
         {},
         {"Shows this seat's laser pointer to the session at a point of the picture; outside a session it is "
          "answered and goes nowhere.",
          R"j({"cmd":"laser","x":0.25,"y":0.5})j", R"j({"status":"ok","cmd":"laser"})j"}},
        {"laser-status",
         IpcLaserStatus,
         {NumberMember("max_age_ms").Doc("number; default 2000, held to 0 to 3600000", "how old a pointer may be")},
         {"lasers", "max_age_ms", "session_id"},
         {"The laser pointers the session's seats showed lately.", R"j({"cmd":"laser-status"})j",
          R"j({"cmd":"laser-status","lasers":[],"max_age_ms":2000,"session_id":"","status":"ok"})j"},
         kAnswersFromTheWindow},
        {"stream-status",
         IpcStreamStatus,
         {},
         kStreamAnswer,
         {"The guest stream's state, its companion program and its counts.", R"j({"cmd":"stream-status"})j",
          R"j({"allowed":false,"cmd":"stream-status","companion_state":"stopped","enabled":false,"frames_published":0,"height":1080,"state":"off","status":"ok","subscribers":0,"width":1920,...})j"},
         kAloneOnlyReads},
        WithStreamRecordInRefusals(Changing(
            {"stream-enable",
             IpcStreamEnable,
             {FlagMember("on").Required().RefusedAs(kNoStreamSwitch).Doc("true or false, required", "streaming"),
              IntegerMember("width")
                  .RefusedAs("'width' must be an integer (16 to 4096)")
                  .Doc("integer, 16 to 4096; default 1920", "the stream's width"),
              IntegerMember("height")
                  .RefusedAs("'height' must be an integer (16 to 4096)")
                  .Doc("integer, 16 to 4096; default 1080", "the stream's height")},
             kStreamAnswer,
             {"Starts or stops the picture stream to the online review's guests; only the seat that hosts or pilots "
              "may start it. Answers as \"stream-status\".",
              R"j({"cmd":"stream-enable","on":true})j",
              R"j({"allowed":false,"cmd":"stream-enable","enabled":false,"reason":"not hosting or piloting a review session","state":"off","status":"error",...})j"},
             kReachesNetwork},
            "streams the picture to the online review's guests", {"on"})),
    };
}
