/*
 * Runs one sending pass per call: it gathers the notes that need sending, builds their message
 * texts, queues them and sends as many as the byte budget takes. The note sync object carries the
 * queue and the memory of what was sent from one pass to the next, so a note that finds no room
 * stays queued. PublishDrawnFrames only leaves a list of frames in that same object; a later pass
 * sends their drawings. When this player stops being the one that sends, both the sync object and
 * the sender's own state are reset.
 */
#include "app/session/relay/review_note_sender.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>

#include "app/drawings/shown_drawings.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/relay/note_picture_relay.h"
#include "app/session/relay/review_note_message.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/pilot/session_pilot_send.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/frame_drawings.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "session/session_participants.h"
#include "session/session_send_budget.h"
#include "session/sync_client.h"

namespace {

// Rows the journal did not name still get a look this often (a picture's
// upload finishing changes what its note carries without touching the row).
constexpr double kCheckEverySeconds = 5.0;

struct NoteSender {
    // True once a pass has run as the sender, so that the state is cleared a single time when that
    // ends.
    bool active = false;
    // The number of uploaded pictures at the last pass; a different number brings a full pass
    // forward.
    std::size_t uploaded_seen = 0;
    // Keys of the form "row name/note id" whose shortening was already logged, to warn once per
    // note.
    std::set<std::string> cut_logged;
};

NoteSender& KeptNoteSender() {
    static NoteSender sender;
    DOVRANE_MAIN_THREAD_STATIC(sender);
    return sender;
}

int64_t NoteClientTimeMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The index counts from 0 and the log from 1: index 4 reads "5".
std::string ShotText(const SessionNote& note) { return std::to_string(note.published_index + 1); }

// Carries two times: `timestamp` is the caller's `now`, while `client_time_ms` is read from the
// system clock.
ReviewNoteEnvelope EnvelopeOf(const SessionState& session, double now) {
    ReviewNoteEnvelope envelope;
    envelope.session_id = CurrentSessionId(session);
    envelope.sender_id = session.local.sender_id;
    envelope.author_name = session.local.name.empty() ? "Host" : session.local.name;
    envelope.timestamp = now;
    envelope.client_time_ms = NoteClientTimeMs();
    return envelope;
}

// The rows the journal names since the last pass, and the notes they need.
ReviewNotePlan TakeNotesToSend(const SessionState& session, ReviewNoteSync& sync, double now) {
    bool all = false;
    std::vector<uint64_t> changed;
    UnsavedChanges& journal = PlaylistUnsavedChanges();
    TakeChangedIds(journal.list_a_overflowed, journal.list_a, all, changed);
    // The callback keeps a reference to `session`, so it is set again on each pass and must not be
    // called after that session is gone.
    sync.sent.relay_id_of = [&session](const NoteAttachment& picture) { return NoteRelayIdOf(session, picture); };
    PlaylistManager& playlist = Playlist();
    // The lock covers reading the document and the rows. It ends with this function, so texts are
    // built and sent without holding it.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    // An answer of 0 or more is the time to come back: the plan then holds no notes, only that
    // time.
    if (const double settled = sync.SettlePlaylist(playlist.document.load(), now); settled >= 0.0) {
        ReviewNotePlan wait;
        wait.next_pass = settled;
        return wait;
    }
    return NotesToSend(sync, playlist.rows(), changed, all, now, kCheckEverySeconds);
}

// Builds each note's text; one that cannot fit is logged and forgotten as sent.
void QueueNoteTexts(ReviewNoteSync& sync, NoteSender& sender, const ReviewNoteEnvelope& envelope,
                    std::vector<SessionNote>& notes) {
    for (SessionNote& note : notes) {
        bool cut = false;
        std::string text = BuildReviewNoteMessage(envelope, note, note.name, &cut);
        if (text.empty()) {
            WriteWarningLog("[Session] the note of shot " + ShotText(note) + " could not fit a message");
            ForgetSentNote(sync, note);
            continue;
        }
        // insert() reports true only for a new key, and it runs only when the text was cut.
        if (cut && sender.cut_logged.insert(note.name + "/" + note.note_id).second)
            WriteWarningLog("[Session] the note of shot " + ShotText(note) +
                            " was cut to the online review's limit (16 000 bytes of text, 32 KiB in all)");
        // The note is moved into the queue, so nothing may read it after this line.
        sync.waiting.push_back({std::move(note), std::move(text)});
    }
}

bool LocalSeatDrivesInStep(const SessionState& session) {
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id) &&
           session.sync_locked;
}

// The drawings of each published frame go out again (not marked as a change:
// they are as they were).
void SendDrawnFrames(const SessionState& session, const ReviewNotePlan& pass) {
    // The frames belong to the row that was current when they were listed. If another row is
    // current now, the same frame numbers would pick that row's drawings, so nothing is sent.
    if (pass.drawn_frames.empty() || pass.drawn_row != CurrentRowIndex() || !LocalSeatDrivesInStep(session)) return;
    const DrawingCommitHooks& commits = DrawingCommits();
    if (!commits.send) return;
    const std::array<DrawingsMap, 2> shown = {ShownItemAnnotations(0), ShownItemAnnotations(1)};
    for (const auto& [track, frame] : pass.drawn_frames) {
        const auto found = shown[track == 1 ? 1 : 0].find(frame);
        // A frame whose strokes are gone since it was listed is skipped.
        if (found != shown[track == 1 ? 1 : 0].end() && !found->second.strokes.empty())
            commits.send(track, frame, true);
    }
}

}  // namespace

void PublishDrawnFrames(const SessionState& session, const MainLoopState& state) {
    ReviewNoteSync& sync = SessionNoteRelaySync();
    if (!HostsOnlineReview(session)) return;
    if (!LocalSeatDrivesInStep(session)) return;
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (int32_t track : {0, 1}) {
        if (track == 1 && !state.ab_compare_on) break;
        std::vector<int32_t> drawn;
        for (const auto& [frame, entry] : ShownItemAnnotations(track))
            if (!entry.strokes.empty()) drawn.push_back(frame);
        // Sorting gives a fixed order, track 0 before track 1: frames 12 and 3 on track 0 and 7 on
        // track 1 become (0,3), (0,12), (1,7).
        std::sort(drawn.begin(), drawn.end());
        for (int32_t frame : drawn) frames.emplace_back(track, frame);
    }
    sync.drawn_frames = std::move(frames);
    // Kept beside the frames so that SendDrawnFrames can tell whether the row has changed.
    sync.drawn_row = CurrentRowIndex();
}

double SendQueuedNotes(ReviewNoteSync& sync, SessionSendBudget& budget, double now,
                       const std::function<bool(const std::string&)>& send) {
    // The queue is tested first because front() needs an entry. Only the first note is offered to
    // the budget, so a short note never overtakes a long one.
    while (!sync.waiting.empty() && budget.bytes.TrySpend(now, sync.waiting.front().text.size())) {
        // The note must be forgotten before pop_front destroys it.
        if (!send(sync.waiting.front().text)) ForgetSentNote(sync, sync.waiting.front().note);
        sync.waiting.pop_front();
    }
    return sync.waiting.empty() ? -1.0 : budget.bytes.EarliestSendTime(now, sync.waiting.front().text.size());
}

void SendReviewNotes(SessionState& session, double now) {
    TakeNoteRelayResults();
    NoteSender& sender = KeptNoteSender();
    ReviewNoteSync& sync = SessionNoteRelaySync();
    if (!SendsReviewNotesToRelay(session)) {
        if (sender.active) {
            sender = NoteSender{};
            sync = ReviewNoteSync{};
        }
        return;
    }
    ApplyDownloadedNoteImages(Playlist());
    sender.active = true;
    // A driver looking around on its own sends nothing; the journal keeps
    // the rows it changed meanwhile for when it snaps back.
    if (LocalSeatDrives(true, session.participants, session.local.sender_id) && !session.sync_locked) return;
    const std::size_t uploaded = SessionNoteImageStateFor(session.local.session_id).uploaded.size();
    if (uploaded != sender.uploaded_seen) {
        sender.uploaded_seen = uploaded;
        sync.next_full_pass = now;  // the notes naming the new pictures carry their ids now
    }
    // Comes after the picture check above, so that a full pass asked for there is already due in
    // this one.
    ReviewNotePlan pass = TakeNotesToSend(session, sync, now);
    SendDrawnFrames(session, pass);
    QueueNoteTexts(sync, sender, EnvelopeOf(session, now), pass.notes);
    SessionSendBudget& budget = SharedSessionSendBudget();
    budget.LimitBytesFor(LocalSeatDrives(true, session.participants, session.local.sender_id));
    SyncClient* client = CurrentSessionClient();
    // Without a client the texts stay in the queue for a later pass.
    if (client == nullptr) return;
    const double retry =
        SendQueuedNotes(sync, budget, now, [client](const std::string& text) { return client->Send(text); });
    // Both times use a negative value for "nothing to wait for"; otherwise the main loop is asked
    // to wake then.
    if (retry >= 0.0) RequestRedrawAt(retry);
    if (pass.next_pass >= 0.0) RequestRedrawAt(pass.next_pass);
}
