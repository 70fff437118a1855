// Received session texts through the whole dispatch (distrib, hands and
// notes, decisions, then the seat's own handling) against parsing the same
// texts alone: 10,000 mixed texts a round. The goal is at most 3x the parse.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_json_parse.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_messages.h"

namespace {

using nlohmann::json;

// One pass over this many texts is one benchmark iteration, so the reported milliseconds are for
// 10,000 texts, 1,250 of each of the eight kinds.
constexpr int kTexts = 10000;

Participant SeatOf(const std::string& id, bool driver) {
    Participant seat;
    seat.sender_id = id;
    seat.name = "Seat " + id;
    seat.is_driver = driver;
    return seat;
}

// Each inner pair starts with a string, so nlohmann::json builds an object from the list, not an
// array of arrays.
json PresenceText(const std::string& id, bool hand) {
    return {{"type", "presence"},  {"sender_id", id},   {"name", "Seat " + id}, {"initials", "S"}, {"email", ""},
            {"color_r", 0.2},      {"color_g", 0.4},    {"color_b", 0.6},       {"color_a", 1.0},  {"is_driver", false},
            {"hand_raised", hand}, {"is_muted", false}, {"is_synced", true}};
}

// The mix a busy room sends: presences, the pilot's transport and seeks,
// lasers, hands, chat, note-takers' notes and distrib texts.
std::vector<std::string> MixedTexts() {
    std::vector<std::string> texts;
    for (int k = 0; k < kTexts; ++k) {
        // Twelve seats against eight kinds repeat every 24 texts, so each kind that uses this id
        // comes from three seats: lasers, for example, from seat3, seat11 and seat7.
        const std::string seat = "seat" + std::to_string(k % 12);
        json message;
        switch (k % 8) {
            // Of the presences, k = 0, 8, 16 give seat0, seat8 and seat4, and only k = 0 divides
            // by 3, so seat0 always has its hand up and the other two never do.
            case 0: message = PresenceText(seat, k % 3 == 0); break;
            case 1:
                message = {{"type", "transport"},         {"sender_id", "pilot"}, {"is_playing", true},
                           {"is_playing_reverse", false}, {"speed", 1.0},         {"frame", k % 200}};
                break;
            case 2: message = {{"type", "seek"}, {"sender_id", "pilot"}, {"frame", k % 200}}; break;
            case 3:
                message = {{"type", "laser_pointer"}, {"sender_id", seat}, {"x", 0.5}, {"y", 0.5},
                           {"is_active", true},       {"size", 8.0}};
                break;
            case 4:
                message = {
                    {"type", "hand_request"}, {"sender_id", "pilot"}, {"action", "lower_hand"}, {"target_id", seat}};
                break;
            case 5:
                message = {{"type", "chat_message"},
                           {"sender_id", seat},
                           {"sender_name", "Seat"},
                           {"text", "shot " + std::to_string(k)}};
                break;
            case 6: message = {{"type", "review_note"}, {"sender_id", seat}, {"text", "too dark"}}; break;
            default: message = {{"type", "distrib_state"}, {"sender_id", seat}, {"have", json::array()}}; break;
        }
        // The shared fields are set after the switch because each case assigns a whole new object,
        // which would drop them.
        message["session_id"] = "SESS-BENCH";
        // Times rise within a pass and start again at 0.0 on the next one.
        message["timestamp"] = 1.0 * k;
        texts.push_back(message.dump());
    }
    return texts;
}

// Built once, on the first call, so both benchmarks walk the very same strings.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = MixedTexts();
    return texts;
}

void BM_SessionTextsParseOnly(benchmark::State& state) { benchmedia::ParseEachText(state, Texts()); }
BENCHMARK(BM_SessionTextsParseOnly)->Unit(benchmark::kMillisecond);

// The loop and its session are set up once, outside the timed part, so what one pass leaves in
// them is still there for the next.
void BM_SessionTextsDispatch(benchmark::State& state) {
    MainLoopState loop_state;
    PlayerLoop loop(loop_state, nullptr);
    SessionState& session = loop.session;
    session.session_active = true;
    // Must equal the id MixedTexts puts in every text.
    session.local.session_id = "SESS-BENCH";
    session.local.sender_id = "me";
    // The pilot, who sends the transport, seek and hand_request texts, is seated as driver; no
    // text is sent by "me".
    session.participants = {SeatOf("me", false), SeatOf("pilot", true)};
    const SessionPlayer player = SessionPlayerOf(loop);
    for (auto _ : state)
        for (const std::string& text : Texts()) ApplySessionMessage(text, player);
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SessionTextsDispatch)->Unit(benchmark::kMillisecond);

}  // namespace
