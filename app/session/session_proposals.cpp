/*
 * Writes a seat's drawings as a "paint_proposal" message and, on the host, adds a received one to
 * the playlist. Receiving goes from cheap refusals to the costly work: role, sender, frame and
 * track are checked first, then the strokes are read, and only then is the row looked up and
 * changed under the playlist's lock. A message that fails a check leaves the annotations as they
 * were. Text is made clean UTF-8 both when sent and when stored.
 */
#include "app/session/session_proposals.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/session/session_messages.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"
#include "playlist/playlist_manager.h"

using nlohmann::json;

namespace {

// Whole numbers up to this one stay exact in a reader that keeps JSON numbers as doubles.
constexpr int64_t kLargestSeq = 9007199254740991;  // 2^53 - 1

// Either sign is enough: running the session's server here, or holding a host token.
bool LocalSeatHosts(const SessionState& session) {
    return session.runs_session_server || !session.local.host_token.empty();
}

int32_t ColourToRgb(const std::array<float, 4>& colour) {
    auto byte = [](float value) {
        // NaN has to become 0 before the clamp, which would let it through to lround. A value of
        // 0.5 gives 127.5 and rounds to 128.
        return static_cast<int32_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    // Red ends up in the highest of the three bytes and alpha is dropped: (1, 0.5, 0, 1) becomes
    // 0xFF8000.
    return (byte(colour[0]) << 16) | (byte(colour[1]) << 8) | byte(colour[2]);
}

std::string CutUtf8(std::string text, std::size_t limit) {
    text = SanitizeUtf8(text);
    if (text.size() <= limit) return text;
    // Steps back while the first byte to be dropped is a continuation byte, so no character is
    // split. With a limit of 4, "abc" followed by a two-byte character is cut to "abc".
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// The row the proposal names: its path, else its clip name.
int32_t RowOfProposal(const PlaylistManager& playlist, const std::string& path, const std::string& name) {
    // All paths are tried before any name, so an earlier row that merely shares the clip name
    // can't win over the exact file.
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (playlist.at(i).path == path) return static_cast<int32_t>(i);
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& row = playlist.at(i);
        if (!name.empty() && (row.display_name == name || FileNameOf(row.path) == name)) return static_cast<int32_t>(i);
    }
    return -1;
}

// The proposal's strokes when every one passes the peer check; none otherwise.
bool ReadProposedStrokes(const json& message, std::vector<Stroke>& strokes) {
    auto list = message.find("strokes");
    // Too many strokes refuse the whole message; they are not trimmed here, since the writer
    // already keeps to the limit.
    if (list == message.end() || !list->is_array() || list->empty() || list->size() > kMostProposedStrokes) return false;
    for (const json& value : *list) {
        if (!ValidateStrokeJson(value)) return false;
        Stroke stroke;
        ReadStrokeShape(value, stroke);
        strokes.push_back(std::move(stroke));
    }
    return true;
}

}  // namespace

json WritePaintProposalMessage(const PaintProposalFields& fields, const std::vector<Stroke>& strokes) {
    json list = json::array();
    // Skips the oldest strokes when there are too many: with 11 strokes, first is 3 and the last 8
    // are sent.
    const std::size_t first = strokes.size() > kMostProposedStrokes ? strokes.size() - kMostProposedStrokes : 0;
    for (std::size_t i = first; i < strokes.size(); ++i) {
        Stroke sent = strokes[i];
        sent.version = PeerVersionText(sent.version);
        sent.text = SanitizeUtf8(sent.text);
        sent.author.name = SanitizeUtf8(sent.author.name);
        json value;
        WriteStrokeShape(value, sent);
        list.push_back(std::move(value));
    }
    json message = {{"type", "paint_proposal"},
                    {"session_id", SanitizeUtf8(fields.session_id)},
                    {"sender_id", SanitizeUtf8(fields.sender_id)},
                    {"timestamp", fields.timestamp},
                    {"is_host", fields.is_host},
                    {"track_idx", fields.track},
                    {"frame", fields.frame},
                    {"path", SanitizeUtf8(fields.path)},
                    {"name", PeerVersionText(fields.name)},
                    {"strokes", std::move(list)}};
    // Outside the range the member is left out altogether, so the default seq of 0 is never sent.
    if (fields.seq >= 1 && fields.seq <= kLargestSeq) message["seq"] = fields.seq;
    return message;
}

void ApplyPaintProposal(const json& message, SessionState& session, const SessionStepHooks& hooks) {
    if (!LocalSeatHosts(session) || hooks.playlist == nullptr) return;
    const std::string sender = message.value("sender_id", std::string());
    const Participant* seat = FindParticipant(session.participants, sender);
    if (seat == nullptr || sender == session.local.sender_id) return;
    auto frame = message.find("frame");
    auto track = message.find("track_idx");
    if (frame == message.end() || !frame->is_number_integer() || track == message.end() || !track->is_number_integer())
        return;
    if (*track != 0) {
        ++session.not_applied;  // drawings on track B need the compare track's notes
        return;
    }
    const int64_t frame_number = frame->get<int64_t>();
    // Checked while still 64 bits wide; 3000000000 would otherwise change value in the cast to
    // int32_t below.
    if (frame_number < 0 || frame_number > INT32_MAX) return;
    std::vector<Stroke> strokes;
    if (!ReadProposedStrokes(message, strokes)) return;
    // The seat is who the session knows, not who the message says drew it.
    const AuthorStamp author{CutUtf8(seat->name, kLongestAuthorName), ColourToRgb(seat->colour)};
    int32_t row = -1;
    {
        // Held from the lookup to the last append, because the row number and the entry reference
        // are only good while the rows stay put.
        std::lock_guard<std::recursive_mutex> lock(hooks.playlist->RowMutex);
        row = RowOfProposal(*hooks.playlist, message.value("path", std::string()), message.value("name", std::string()));
        if (row < 0) return;
        FrameAnnotations& entry = hooks.playlist->at(static_cast<uint64_t>(row)).annotations[static_cast<int32_t>(frame_number)];
        for (Stroke& stroke : strokes) {
            // Author, mark and cleaned texts are set before the comparison, so a proposal that
            // arrives twice is compared in the form its first copy was stored in.
            stroke.author = author;
            stroke.proposed = true;
            stroke.version = SanitizeUtf8(stroke.version);
            stroke.text = SanitizeUtf8(stroke.text);
            if (std::find(entry.strokes.begin(), entry.strokes.end(), stroke) == entry.strokes.end())
                entry.strokes.push_back(std::move(stroke));
        }
    }
    // Runs after the lock is released, and also when every stroke was already there.
    if (hooks.mark_row_unsaved) hooks.mark_row_unsaved(row);
}
