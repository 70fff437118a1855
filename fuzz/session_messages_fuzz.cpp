// libFuzzer target for what other seats of a review session send: any bytes
// as one received text, scanned shallowly as the intake does, and, when it is
// JSON, read by every message reader. Nothing may crash or hang; the
// readers judge every member's kind before using it.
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
    ReadTransportMessage(message);
    ReadSeekMessage(message);
    ReadPresenceMessage(message);
    ReadNavigationMessage(message);
    ReadPlaylistSyncMessage(message);
    ReadLaserPointerMessage(message);
    ReadStrokesMessage(message);
    ReadChatMessage(message);
    ReadChatReactionMessage(message);
    ReadVoiceClipMessage(message);
    ReadSessionPolicyReview(message);
    ReadHandRequest(message);
    ReadNotesTakerFlag(message);
    bool driver_only = false;
    ReadPaintRuleMessage(message, driver_only);
    GuestNotes::Incoming note;
    ReadReviewNoteMessage(message, note, nullptr, size);
    NoteTakerDone done;
    ReadReviewFinishMessage(message, done, nullptr, size);
    TrackFrameHeader header;
    std::string error;
    ReadTrackFrameMessage(message, header, error);
    return 0;
}
