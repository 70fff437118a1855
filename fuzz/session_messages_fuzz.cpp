// libFuzzer target for what other seats of a review session send: any bytes
// as one received text, scanned shallowly as the intake does, and, when it is
// JSON, read by every message reader. Nothing may crash or hang. A reader
// whose required member is missing or of another kind throws the JSON
// library's exception, which the player's intake catches for the whole
// message: each reader is called as the intake calls it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/guest_note.h"
#include "session/note_takers.h"
#include "session/paint_rule.h"
#include "session/session_message_readers.h"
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
        } catch (const nlohmann::json::exception&) {
        }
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
    return 0;
}
