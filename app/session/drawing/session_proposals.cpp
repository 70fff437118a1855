/*
 * Writes, reads and applies the messages by which seats propose drawings, the host keeps or
 * removes them, and the pilot refuses them. On the pilot, ApplyPaintProposal merges strokes into a
 * row's or track B's frame and ApplyPaintDecision settles them; changed frames then go to the
 * other seats. Refusals gather per seat in the outbox of PaintExchange(), and FlushDrawingRefusals
 * sends them at a limited pace. The proposing seat uses the seqs in a refusal to find its kept
 * proposals and withdraw its copies. Row edits hold the playlist's RowMutex, while sending happens
 * after it is released.
 */
#include "foundation/main_loop_wake.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/drawing/session_proposals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/drawings/paint_edit_flush.h"
#include "app/drawings/shown_drawings.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/pilot/shown_clip_paths.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/pilot/session_pilot_rows.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "session/paint_rule.h"
#include "session/session_participants.h"
#include "session/session_clock.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/frame_drawings.h"
#include "viewer/viewer_notice.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

// The largest whole number up to which a double holds every integer exactly, so a seq survives
// JSON readers that store numbers as doubles.
constexpr int64_t kLargestSeq = 9007199254740991;  // 2^53 - 1

// Cuts at a character boundary by stepping back over continuation bytes (10xxxxxx). With limit 4,
// "abcéx" is 6 bytes and byte 4 is the second half of "é", so the cut moves to 3 and "abc"
// remains. The result can thus be shorter than the limit.
std::string CutUtf8(std::string text, std::size_t limit) {
    text = SanitizeUtf8(text);
    if (text.size() <= limit) return text;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// The row a message names: its path, else its clip's file name. The caller
// holds the playlist's lock, so the paths are collected afresh each call.
int32_t FindRowOfPath(const PlaylistManager& playlist, const std::string& path, const std::string& name) {
    // Paths are pushed in row order, so the index found in this list is the row number; a negative
    // one means no match.
    std::vector<std::string> paths;
    paths.reserve(playlist.size());
    for (uint64_t i = 0; i < playlist.size(); ++i) paths.push_back(playlist.at(i).path);
    return FindMatchingPathIndex(paths, path, name);
}

// The proposal's strokes when every one passes the peer check; none otherwise.
bool ReadProposedStrokes(const json& message, std::vector<Stroke>& strokes) {
    // One bad stroke rejects the whole message. Each value is validated before ReadStrokeShape
    // touches it, and an empty or overlong list fails before any stroke is read.
    auto list = message.find("strokes");
    if (list == message.end() || !list->is_array() || list->empty() || list->size() > kMostProposedStrokes)
        return false;
    for (const json& value : *list) {
        if (!ValidateStrokeJson(value)) return false;
        Stroke stroke;
        ReadStrokeShape(value, stroke);
        strokes.push_back(std::move(stroke));
    }
    return true;
}

bool ProposalsLocalDrives(const SessionState& session) {
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

// Looks the clip up in a list of one, so track B is matched by the same path and name rules as the
// playlist rows. With nothing shown on track B there is no match.
bool MatchesTrackB(const std::string& path, const std::string& name) {
    std::string shown, shown_name;
    ShownClipPathOfTrack(1, shown, shown_name);
    return !shown.empty() && FindMatchingPathIndex({shown}, path, name) >= 0;
}

// Runs `edit` on the frame of the row or the track-B clip the message names;
// the frame must already hold drawings. Returns the row changed (-1 for track
// B or none) and whether `edit` changed anything.
struct FrameEdit {
    // Test this before using the row: `row` is also set when the row and frame were found but
    // `edit` altered nothing.
    bool changed = false;
    int32_t row = -1;
};
// `send` matters for track B alone, where it is handed to EditTrackBFrame. For a row the caller
// must mark and send the change itself, using the returned row. `edit` runs under RowMutex on the
// row path, so it should stay short.
FrameEdit EditNamedFrame(const TrackFrameHeader& where, bool send, const std::function<bool(FrameAnnotations&)>& edit) {
    FrameEdit done;
    if (where.track == 1) {
        if (!MatchesTrackB(where.path, where.name)) return done;
        EditTrackBFrame(where.frame, send, [&](FrameAnnotations& entry) { return done.changed = edit(entry); });
        return done;
    }
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t row = FindRowOfPath(playlist, where.path, where.name);
    if (row < 0) return done;
    DrawingsMap& drawings = playlist.at(static_cast<uint64_t>(row)).annotations;
    // Uses find, not operator[], so a message naming an undrawn frame leaves no empty entry
    // behind.
    auto found = drawings.find(where.frame);
    if (found == drawings.end()) return done;
    done.row = row;
    done.changed = edit(found->second);
    return done;
}

// Stands in when the length is 0 or less: frames up to 99999 are then accepted, which still bounds
// the frame numbers a message can add.
constexpr int32_t kUnknownClipFrames = 100000;  // a clip whose length is not known yet

// A row whose drawings the exchange changed is kept, and its frame goes to
// the other seats.
void ChangedRowGoesOut(const SessionState& session, int32_t row, int32_t frame) {
    // Called with RowMutex released, as the callers in this file do.
    MarkRowDrawingsChanged(row, true);
    SendRowFrameStrokes(session, row, frame);
}

}  // namespace

// Works on a copy, so the local stroke keeps its own texts. The texts are made valid UTF-8 first
// because the JSON library by default throws when it writes out invalid bytes.
json PeerStrokeJson(const Stroke& stroke) {
    Stroke sent = stroke;
    sent.version = PeerVersionText(sent.version);
    sent.text = SanitizeUtf8(sent.text);
    sent.author.name = SanitizeUtf8(sent.author.name);
    json value;
    WriteStrokeShape(value, sent);
    return value;
}

json WritePaintProposalMessage(const PaintProposalFields& fields, const std::vector<Stroke>& strokes) {
    json list = json::array();
    // Too many strokes lose the oldest ones: with two over the limit, `first` is 2 and the list
    // starts at the third stroke.
    const std::size_t first = strokes.size() > kMostProposedStrokes ? strokes.size() - kMostProposedStrokes : 0;
    for (std::size_t i = first; i < strokes.size(); ++i) list.push_back(PeerStrokeJson(strokes[i]));
    json message = MakeTrackFrameMessage("paint_proposal", fields.session_id, fields.sender_id, fields.timestamp,
                                         fields.is_host, fields.track, fields.frame, fields.path, fields.name);
    message["strokes"] = std::move(list);
    // A seq out of range is left out of the message. The receiver then reads 0, and a refusal of
    // that proposal cannot be answered because AddDrawingRefusal drops seqs below 1.
    if (fields.seq >= 1 && fields.seq <= kLargestSeq) message["seq"] = fields.seq;
    return message;
}

PaintExchangeStats& ExchangeStats() {
    static PaintExchangeStats stats;
    DOVRANE_MAIN_THREAD_STATIC(stats);
    return stats;
}

// One record for the whole process. A new session empties its contents through
// ResetDrawingExchange, while the object itself stays.
PaintPermissionLists& PaintExchange() {
    static PaintPermissionLists exchange;
    DOVRANE_MAIN_THREAD_STATIC(exchange);
    return exchange;
}

// Also serves as the list of words that may travel: queueing, writing and reading a refusal all
// reject a word whose text here is empty. A new word needs a text here and must fit the reader's
// limit of 16 bytes.
std::string DrawingRefusalText(const std::string& reason) {
    if (reason == "budget") return "Drawing limit reached for this session";
    if (reason == "rate") return "Too many drawings at once, try again";
    if (reason == "driver_only") return "Only the pilot draws (host's choice)";
    return {};
}

json WritePaintDecisionMessage(const PaintProposalFields& fields, bool keep) {
    // A decision always names the row on track A: chips are drawn for rows only.
    json message = MakeTrackFrameMessage("paint_decision", fields.session_id, fields.sender_id, fields.timestamp,
                                         fields.is_host, 0, fields.frame, fields.path, fields.name);
    message["keep"] = keep;
    return message;
}

// Returns an empty text when there is nothing to say or no way to say it, so callers must test for
// that before sending.
std::string MakePaintRefusalMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    const std::string& target_id, std::vector<int64_t> seqs,
                                    const std::string& reason) {
    if (seqs.empty() || DrawingRefusalText(reason).empty() || target_id.empty()) return {};
    if (seqs.size() > kMostRefusedSeqs) seqs.erase(seqs.begin(), seqs.end() - kMostRefusedSeqs);
    // The message must stay under 512 bytes. Long ids leave less room for seqs, so the oldest are
    // dropped one at a time and the text is built again; if not even one seq fits, nothing is
    // returned.
    while (!seqs.empty()) {
        const json message = {{"type", "paint_refusal"}, {"session_id", session_id}, {"sender_id", sender_id},
                              {"timestamp", timestamp},  {"target_id", target_id},   {"seqs", seqs},
                              {"reason", reason}};
        std::string text = JsonText(message);
        if (text.size() < 512) return text;
        seqs.erase(seqs.begin());
    }
    return {};
}

// `refusal` is filled only after every check has passed, so a failed read leaves it as it was.
// `error` then names the first key at fault.
bool ReadPaintRefusalMessage(const json& message, PaintRefusal& refusal, std::string& error) {
    auto fail = [&error](const char* key) {
        error = key;
        return false;
    };
    auto id = [&message](const char* key) {
        auto found = message.find(key);
        return found != message.end() && found->is_string() && !found->get_ref<const std::string&>().empty() &&
               found->get_ref<const std::string&>().size() <= 256;
    };
    if (!message.is_object()) return fail("json");
    if (!id("sender_id")) return fail("sender_id");
    if (!id("target_id")) return fail("target_id");
    auto seqs = message.find("seqs");
    if (seqs == message.end() || !seqs->is_array() || seqs->empty() || seqs->size() > kMostRefusedSeqs)
        return fail("seqs");
    // A single seq outside 1 to 2^53 - 1 fails the whole message; the good ones beside it are not
    // used.
    for (const json& seq : *seqs)
        if (!seq.is_number_integer() || seq.get<int64_t>() < 1 || seq.get<int64_t>() > kLargestSeq) return fail("seqs");
    auto reason = message.find("reason");
    if (reason == message.end() || !reason->is_string() || reason->get_ref<const std::string&>().size() > 16 ||
        DrawingRefusalText(reason->get<std::string>()).empty())
        return fail("reason");
    refusal.sender_id = message["sender_id"].get<std::string>();
    refusal.target_id = message["target_id"].get<std::string>();
    refusal.seqs = seqs->get<std::vector<int64_t>>();
    refusal.reason = reason->get<std::string>();
    return true;
}

// Keeps one outbox entry per target, so several refusals within a second become one message. An
// entry without seqs is idle: it stays to remember when that seat was last answered.
void AddDrawingRefusal(PaintPermissionLists& exchange, const std::string& target, int64_t seq, const std::string& word,
                       double now) {
    if (target.empty() || seq <= 0 || DrawingRefusalText(word).empty()) return;
    auto entry = std::find_if(exchange.outbox.begin(), exchange.outbox.end(),
                              [&](const PaintRefusalEntry& e) { return e.target == target; });
    if (entry == exchange.outbox.end()) {
        if (exchange.outbox.size() < kMostRefusalTargets) {
            exchange.outbox.push_back({target, now - 2.0, {}, false, false});  // due at once
            entry = exchange.outbox.end() - 1;
        } else {
            // Room is made by the idle seat answered longest ago; none idle drops the refusal.
            entry = exchange.outbox.end();
            // A reused entry starts with last_send at `now`, so its first answer waits a full
            // second, unlike that of a newly added entry. With idle seats last answered at 10.0
            // and 12.0, the one from 10.0 gives up its place.
            for (auto it = exchange.outbox.begin(); it != exchange.outbox.end(); ++it)
                if (it->seqs.empty() && (entry == exchange.outbox.end() || it->last_send < entry->last_send))
                    entry = it;
            if (entry == exchange.outbox.end()) return;
            *entry = {target, now, {}, false, false};
        }
    }
    // The flags build up until the entry is sent, and they are set even when the seq below turns
    // out to be a repeat.
    if (word == "budget") entry->budget = true;
    if (word == "driver_only") entry->driver_only = true;
    if (std::find(entry->seqs.begin(), entry->seqs.end(), seq) != entry->seqs.end()) return;
    // A full list gives up its oldest seq, so the newest refusals are the ones that get answered.
    if (entry->seqs.size() >= kMostRefusedSeqs) entry->seqs.erase(entry->seqs.begin());
    entry->seqs.push_back(seq);
}

// Empties each due entry as it is taken, and restarts its one-second wait whether or not the
// caller manages to send.
std::vector<DueDrawingRefusal> TakeDueDrawingRefusals(std::vector<PaintRefusalEntry>& queue, double now) {
    std::vector<DueDrawingRefusal> due;
    for (PaintRefusalEntry& entry : queue) {
        if (entry.seqs.empty() || now - entry.last_send < 1.0) continue;
        // One message carries one word for all its seqs, so the strongest wins. If seq 4 was
        // refused for "rate" and seq 5 for "budget" within the same second, both go out as
        // "budget".
        const std::string word = entry.driver_only ? "driver_only" : entry.budget ? "budget" : "rate";
        due.push_back({entry.target, std::move(entry.seqs), word});
        // The list was just moved from, which leaves its content unspecified; clearing it makes
        // the entry properly idle.
        entry.seqs.clear();
        entry.budget = entry.driver_only = false;
        entry.last_send = now;
    }
    return due;
}

// Cheap to call each frame: it returns at once when no entry holds a seq. Idle entries are kept in
// that case, since they carry the pace of the next answer.
void FlushDrawingRefusals(const SessionState& session) {
    PaintPermissionLists& exchange = PaintExchange();
    const auto holds_seqs = [](const PaintRefusalEntry& entry) { return !entry.seqs.empty(); };
    if (std::none_of(exchange.outbox.begin(), exchange.outbox.end(), holds_seqs)) return;
    // Only a pilot on a live link answers; otherwise the answers are void.
    if (!session.session_active || !session.opening_presence_sent || !ProposalsLocalDrives(session)) {
        exchange.outbox.clear();
        return;
    }
    const double now = CurrentSessionClock().InterfaceSeconds();
    for (const DueDrawingRefusal& due : TakeDueDrawingRefusals(exchange.outbox, now)) {
        const std::string text = MakePaintRefusalMessage(session.local.session_id, session.local.sender_id, now,
                                                         due.target_id, due.seqs, due.reason);
        // The seqs were already taken out of the outbox, so an answer that cannot be sent is not
        // tried again.
        if (text.empty() || !SendToRoom(session, text)) continue;
        ++ExchangeStats().refusals_sent;
        ExchangeStats().refusal_seqs_said += std::min(due.seqs.size(), kMostRefusedSeqs);
    }
    // The loop wakes when the next seat's answer falls due, even if nothing else happens.
    double next_due = -1.0;
    for (const PaintRefusalEntry& entry : exchange.outbox)
        if (holds_seqs(entry) && (next_due < 0.0 || entry.last_send + 1.0 < next_due)) next_due = entry.last_send + 1.0;
    const SessionClock& clock = CurrentSessionClock();
    // The due time is on the interface clock and the redraw request on the window clock, so only
    // the difference is carried over. Due at 12.4 with now at 12.0 asks for a redraw 0.4 seconds
    // ahead in window time.
    if (next_due >= 0.0 && clock.Running()) RequestRedrawAt(clock.WindowSeconds() + std::max(0.0, next_due - now));
}

// Fills in the point total that the waiting limits are checked against. A missing or unusable seq
// does not fail the read: it becomes 0, and the proposal can be applied but not answered by
// number.
bool ReadPaintProposalMessage(const json& message, ReadProposal& read, std::string& error) {
    TrackFrameHeader where;
    if (!ReadTrackFrameMessage(message, where, error)) return false;
    read = {};
    if (!ReadProposedStrokes(message, read.strokes)) {
        error = "strokes";
        return false;
    }
    static_cast<TrackFrameHeader&>(read) = where;
    read.seq = ProposalSeqOf(message);
    for (const Stroke& stroke : read.strokes) read.points += static_cast<int64_t>(stroke.points.size());
    return true;
}

// Works on a message that has not been fully read, so a proposal refused at admission can still be
// named in the answer.
int64_t ProposalSeqOf(const json& message) {
    if (!message.is_object()) return 0;
    auto seq = message.find("seq");
    return seq != message.end() && seq->is_number_integer() && seq->get<int64_t>() >= 1 &&
                   seq->get<int64_t>() <= kLargestSeq
               ? seq->get<int64_t>()
               : int64_t{0};
}

// An unknown seat gives an empty name and colour -1. The name is cut to the author limit without
// splitting a character.
AuthorStamp ParticipantAuthorStamp(const std::vector<Participant>& participants, const std::string& sender_id) {
    const Participant* seat = FindParticipant(participants, sender_id);
    if (seat == nullptr) return {"", -1};
    return {CutUtf8(seat->name, kLongestAuthorName), PackRgb24(seat->colour[0], seat->colour[1], seat->colour[2])};
}

// The returned word goes to QueueDrawingRefusal, and empty means nothing to refuse. A reason given
// by the merge is returned even when strokes were added, so "applied" and a refusal word do not
// exclude each other.
std::string ApplyPaintProposal(const json& message, SessionState& session) {
    ReadProposal proposal;
    std::string error;
    if (!ReadPaintProposalMessage(message, proposal, error)) return error;
    if (PaintRuleDriverOnly(session)) return "driver_only";
    PaintPermissionLists& exchange = PaintExchange();
    // The seat is who the session knows, not who the message says drew it.
    const AuthorStamp author = ParticipantAuthorStamp(session.participants, proposal.sender_id);
    // The message's own author and track per stroke are overwritten; the track comes from the
    // header, which also decides where the strokes are merged.
    for (Stroke& stroke : proposal.strokes) {
        stroke.author = author;
        stroke.track = proposal.track;
        stroke.version = SanitizeUtf8(stroke.version);
        stroke.text = SanitizeUtf8(stroke.text);
    }
    const double now = CurrentSessionClock().InterfaceSeconds();
    ProposedMerge merge;
    // Leaves the full result in `merge` for the code below, and returns whether the frame changed,
    // as EditTrackBFrame's callback needs. If that callback does not run, `merge` keeps its
    // initial state.
    auto merge_into = [&](FrameAnnotations& entry) {
        merge =
            MergeProposedStrokes(exchange.budget, entry, proposal.sender_id, proposal.strokes, proposal.is_host, now);
        return merge.strokes_added > 0;
    };
    if (proposal.track == 1) {
        if (!MatchesTrackB(proposal.path, proposal.name)) return "shot";
        const int32_t count = ShownTrackBFrameCount();
        // Frames count from 0, so a clip of 240 frames takes 239 at most and 240 is refused.
        if (proposal.frame >= (count > 0 ? count : kUnknownClipFrames)) return "frame";
        EditTrackBFrame(proposal.frame, ProposalsLocalDrives(session), merge_into);
        if (merge.strokes_added > 0) ++ExchangeStats().applied;
        return merge.reason;
    }
    // Declared outside the block so that the row is still known after RowMutex is released, when
    // the frame is sent.
    int32_t row = -1;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        row = FindRowOfPath(playlist, proposal.path, proposal.name);
        if (row < 0) return "shot";
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (proposal.frame >= (item.duration > 0 ? item.duration : kUnknownClipFrames)) return "frame";
        // operator[] creates the frame if it held no drawings. If the merge adds nothing, the
        // empty entry is erased again just below, so an entry does not stand for a frame without
        // strokes.
        FrameAnnotations& entry = item.annotations[proposal.frame];
        merge_into(entry);
        if (entry.strokes.empty()) item.annotations.erase(proposal.frame);
    }
    // An unchanged row is neither marked as changed nor sent out.
    if (merge.strokes_added == 0) return merge.reason;
    ++ExchangeStats().applied;
    // The other seats see the proposal too, marked as such.
    ChangedRowGoesOut(session, row, proposal.frame);
    return merge.reason;
}

namespace {
// Removed drawings take the selection and the edit under way with them, or a
// later commit of that edit would bring them back.
void LetGoOfRemovedProposals(const MainLoopState& state) {
    ClearDrawingSelection();
    FlushPaintEditUnderWay(state, -1, -1, "proposed removed");
}
}  // namespace

// Settles the proposed strokes of a frame on this seat first, then tells the others. Returns
// false, with nothing sent, when the row or frame does not exist or no proposed stroke was
// affected.
bool DecideProposedDrawings(int32_t row, int32_t frame, bool keep, const SessionState& session,
                            const MainLoopState& state) {
    int32_t changed = 0;
    std::string path;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        auto found = item.annotations.find(frame);
        if (found == item.annotations.end()) return false;
        changed = ResolveProposedStrokes(found->second, keep);
        // Copied under the lock, because the row may move or vanish once it is released and the
        // decision message below needs the path.
        path = item.path;
    }
    if (changed == 0) return false;
    // Done before the frame goes out, so an edit still holding a removed stroke is dealt with
    // first.
    if (!keep) LetGoOfRemovedProposals(state);
    ChangedRowGoesOut(session, row, frame);
    // The pilot needs no decision message, since its whole frame has just gone out. A seat that
    // does not drive sends nothing from ChangedRowGoesOut, so it asks the pilot to make the same
    // change.
    if (session.session_active && !ProposalsLocalDrives(session)) {
        PaintProposalFields fields;
        fields.session_id = session.local.session_id;
        fields.sender_id = session.local.sender_id;
        fields.timestamp = CurrentSessionClock().InterfaceSeconds();
        fields.is_host = LocalSeatHosts(session);
        fields.frame = frame;
        fields.path = path;
        fields.name = FileNameOf(path);
        const json message = WritePaintDecisionMessage(fields, keep);
        if (SendToRoom(session, JsonText(message))) ++ExchangeStats().decisions_sent;
    }
    return true;
}

// As with proposals, the header is checked first. `decision` is written only when "keep" is a real
// boolean as well.
bool ReadPaintDecisionMessage(const json& message, PaintDecision& decision, std::string& error) {
    TrackFrameHeader where;
    if (!ReadTrackFrameMessage(message, where, error)) return false;
    auto keep = message.find("keep");
    if (keep == message.end() || !keep->is_boolean()) {
        error = "keep";
        return false;
    }
    static_cast<TrackFrameHeader&>(decision) = where;
    decision.keep = keep->get<bool>();
    return true;
}

// Repeats the checks made on arrival because held decisions come here later, when the baton, the
// seats or the message's standing may have changed. A refusal is counted but no answer is queued.
void ApplyPaintDecision(const json& message, const SessionState& session, const MainLoopState& state) {
    if (!ProposalsLocalDrives(session)) return;  // only the driving seat applies decisions
    PaintPermissionLists& exchange = PaintExchange();
    auto refuse = [&exchange](const std::string& reason) {
        ++ExchangeStats().decisions_refused;
        ExchangeStats().last_refusal = reason;
    };
    PaintDecision where;
    std::string error;
    if (!ReadPaintDecisionMessage(message, where, error)) return refuse(error);
    if (where.sender_id == session.local.sender_id) return refuse("sender");
    // The room sets "is_host" to the truth, so only the host's decisions pass.
    if (!where.is_host || FindParticipant(session.participants, where.sender_id) == nullptr) return refuse("not_host");
    const bool kept = where.keep;
    const FrameEdit done = EditNamedFrame(where, ProposalsLocalDrives(session), [kept](FrameAnnotations& entry) {
        return ResolveProposedStrokes(entry, kept) > 0;
    });
    // The clip or frame may be gone, or hold nothing proposed any more. Such a decision counts
    // neither as applied nor as refused.
    if (!done.changed) return;
    ++ExchangeStats().decisions_applied;
    if (!kept) LetGoOfRemovedProposals(state);
    // A row of -1 means track B, where EditTrackBFrame was already told to send.
    if (done.row >= 0) ChangedRowGoesOut(session, done.row, where.frame);
}

// Removes this seat's own copy of a refused stroke. Nothing is sent (`send` is false), as this
// seat does not drive. Returns false when the copy is no longer there, and then the selection and
// the edit under way are left alone.
bool WithdrawRefusedProposal(const KeptProposal& proposal, const MainLoopState& state) {
    const TrackFrameHeader where{"", false, proposal.track, proposal.frame, proposal.path, proposal.name};
    const FrameEdit done = EditNamedFrame(
        where, false, [&proposal](FrameAnnotations& entry) { return RemoveProposedCopy(entry, proposal.stroke); });
    if (!done.changed) return false;
    ClearDrawingSelection();
    if (done.row >= 0) MarkRowDrawingsChanged(done.row, true);
    FlushPaintEditUnderWay(state, proposal.track, proposal.frame, "proposal refused");
    return true;
}

void HandlePaintRefusalMessage(const json& message, const SessionState& session, const MainLoopState& state) {
    PaintRefusal refusal;
    std::string error;
    if (!ReadPaintRefusalMessage(message, refusal, error)) return;
    // Refusals go to the whole room, so each seat drops those aimed at another one. A seat that
    // has become the pilot since it proposed ignores them too.
    if (refusal.sender_id == session.local.sender_id || refusal.target_id != session.local.sender_id ||
        ProposalsLocalDrives(session))
        return;
    // Only the seat that takes proposals answers them: the pilot.
    if (!ParticipantIsDriver(session.participants, refusal.sender_id)) return;
    ++ExchangeStats().refusals_heard;
    ExchangeStats().refusals_last_heard = refusal.reason;
    // Taking the proposals out of the book makes a repeated refusal harmless: the second time it
    // names nothing, removes nothing and shows no notice.
    const std::vector<KeptProposal> named = TakeNamedProposals(SentProposals(), refusal.seqs);
    for (const KeptProposal& proposal : named)
        if (WithdrawRefusedProposal(proposal, state)) ++ExchangeStats().refusals_removed;
    if (named.empty()) return;
    // "named" counts proposals found in the book and "removed" those whose stroke was still on its
    // frame, so the second can be smaller. The notice appears even if no stroke had to be removed.
    ExchangeStats().refusals_named += named.size();
    ExchangeStats().refusals_shown = DrawingRefusalText(refusal.reason);
    ShowViewerNotice(ExchangeStats().refusals_shown);
}

// A snapshot of the exchange's counters and list sizes; it changes nothing. `proposals_sent` and
// `kept` are passed in by the caller, and `chips` becomes an empty array when it is not an array,
// so "thumbs" has one type for its readers.
json PaintProposalsStateJson(const SessionState& session, uint64_t proposals_sent, std::size_t kept,
                             const json& chips) {
    const PaintPermissionLists& exchange = PaintExchange();
    const PaintExchangeStats& stats = ExchangeStats();
    const bool rule_known = SessionPaintRule().InForce(session.session_active, session.local.session_id);
    return {
        {"may_paint", LocalSeatMayPaint(session)},
        {"sent", proposals_sent},
        {"rule",
         {{"driver_only", PaintRuleDriverOnly(session)},
          {"known", rule_known},
          {"sent", stats.rule_sent},
          {"heard", stats.rule_heard},
          {"ignored", stats.rule_ignored}}},
        {"received", stats.received},
        {"applied", stats.applied},
        {"refused", stats.refused},
        {"last_refusal", stats.last_refusal},
        {"waiting", exchange.waiting_proposals.size()},
        {"seats", exchange.proposal_rates.size()},
        {"budget_seats", exchange.budget.seats.size()},
        {"refusals",
         {{"sent", stats.refusals_sent},
          {"said", stats.refusal_seqs_said},
          {"heard", stats.refusals_heard},
          {"named", stats.refusals_named},
          {"removed", stats.refusals_removed},
          {"last_heard", stats.refusals_last_heard},
          {"shown", stats.refusals_shown},
          {"kept", kept}}},
        {"decisions",
         {{"sent", stats.decisions_sent}, {"applied", stats.decisions_applied}, {"refused", stats.decisions_refused}}},
        {"thumbs", chips.is_array() ? chips : json::array()}};
}
