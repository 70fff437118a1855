// libFuzzer target for what other seats of a review session send: any bytes
// as one received text, scanned shallowly as the intake does, and, when it is
// JSON, read by every message reader. Nothing may crash or hang. A reader
// whose required member is missing or of another kind throws (the JSON
// library's exception, or a standard one such as a laser pointer without
// its point), which the player's intake catches for the whole message as a
// standard exception: each reader is called as the intake calls it. The hand and
// package-distribution handlers keep their tables across inputs, as a long
// session does, and those stay within their bounds.
#include <cstddef>
#include <exception>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/guest_note.h"
#include "session/distrib_messages.h"
#include "session/note_takers.h"
#include "session/paint_rule.h"
#include "session/session_message_readers.h"
#include "session/session_hand_messages.h"
#include "session/session_message_scan.h"
#include "session/session_policy.h"
#include "session/session_text_rules.h"
#include "session/track_frame_message.h"
#include "session/voice_clips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MessageKey key;
    ScanMessageKey(text, key);
    std::vector<std::string> texts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        texts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    CoalesceSessionMessages(std::move(texts));

    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded()) return 0;
    const auto read = [](const auto& reader) {
        try {
            reader();
        } catch (const std::exception&) {}
    };
    read([&] { ReadTransportMessage(message); });
    read([&] { ReadSeekMessage(message); });
    read([&] { ReadPresenceMessage(message); });
    read([&] { ReadNavigationMessage(message); });
    read([&] { ReadPlaylistSyncMessage(message); });
    read([&] { ReadLaserPointerMessage(message); });
    read([&] { ReadStrokesMessage(message); });
    read([&] { ReadChatMessage(message); });
    read([&] { ReadChatReactionMessage(message); });
    read([&] { ReadVoiceClipMessage(message); });
    read([&] { ReadSessionPolicyReview(message); });
    read([&] { ReadHandRequest(message); });
    read([&] { ReadNotesTakerFlag(message); });
    bool driver_only = false;
    read([&] { ReadPaintRuleMessage(message, driver_only); });
    GuestNotes::Incoming note;
    read([&] { ReadReviewNoteMessage(message, note, nullptr, size); });
    NoteTakerDone done;
    read([&] { ReadReviewFinishMessage(message, done, nullptr, size); });
    TrackFrameHeader header;
    std::string error;
    read([&] { ReadTrackFrameMessage(message, header, error); });

    static RaisedHands hands;
    static DistribPeerTable peers;
    static DistribEngine engine;
    HandContext hand_context;
    hand_context.local_sender_id = "local";
    hand_context.local_hosts = true;
    hand_context.target_is_participant = true;
    read([&] { HandleHandMessage(message, hands, hand_context); });
    DistribContext distrib_context;
    distrib_context.secure_relay = true;
    distrib_context.session_id = "fuzz";
    distrib_context.local_sender_id = "local";
    read([&] { HandleDistribMessage(message, peers, engine, distrib_context); });
    if (hands.ids.size() > kMostRaisedHands || peers.peers.size() > kMostDistribPeers) std::abort();
    read([&] { engine.StatusJson().dump(); });
    return 0;
}
