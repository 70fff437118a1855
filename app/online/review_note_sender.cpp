/*
 * Mirrors the playlist's row notes to the relay while this player hosts an online review. Each
 * call may scan the rows for notes to send, turns them into message texts and queues them, then
 * sends from the front as far as the byte budget allows. Queue, publisher and scan time live in
 * one static sender, which is reset once hosting stops.
 */
#include "app/online/review_note_sender.h"

#include <chrono>
#include <mutex>

#include "app/loop/player_loop.h"
#include "app/online/note_picture_relay.h"
#include "app/online/review_note_message.h"
#include "app/session/session_hosting.h"
#include "app/session/session_pilot_send.h"
#include "app/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "session/session_send_budget.h"
#include "session/sync_client.h"

namespace {

constexpr double kNoteScanSeconds = 0.8;  // edits settle this long before they are mirrored

struct NoteSender {
    bool active = false;
    RowNotePublisher publisher;
    std::deque<std::string> queue;
    double last_scan = -1.0;
    // Holds "item/note" keys, so a note that is cut again after each edit is logged once per
    // hosted review.
    std::set<std::string> cut_logged;
};

NoteSender& Sender() {
    static NoteSender sender;
    return sender;
}

int64_t NoteClientTimeMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void QueueChangedNotes(PlayerLoop& loop, NoteSender& sender, double now, bool first) {
    ReviewNoteEnvelope envelope;
    envelope.session_id = loop.session.local.session_id;
    envelope.sender_id = loop.session.local.sender_id;
    envelope.author_name = loop.session.local.name.empty() ? "Host" : loop.session.local.name;
    envelope.timestamp = now;
    envelope.client_time_ms = NoteClientTimeMs();
    const SessionState& session = loop.session;
    sender.publisher.relay_id_of = [&session](const NoteAttachment& picture) { return NoteRelayIdOf(session, picture); };
    PlaylistManager& playlist = Playlist();
    // Held for the whole walk, because rows is a reference into the playlist and a change during
    // the loop could invalidate it.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const auto& rows = playlist.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<SessionNote> notes;
        const std::string item_id = FileNameOfPath(rows[i].path);
        CollectRowNoteMessages(sender.publisher, rows[i], static_cast<int32_t>(i), item_id, first, notes);
        for (const SessionNote& note : notes) {
            bool cut = false;
            std::string text = MakeReviewNoteMessage(envelope, note, item_id, &cut);
            const std::string key = item_id + "/" + note.note_id;
            // An empty text marks a note that does not fit; it alone is skipped and the remaining
            // notes are still queued.
            if (text.empty()) {
                WriteDebugLog("[Online review] note of " + item_id + " too large for the relay: not sent");
                continue;
            }
            if (cut && sender.cut_logged.insert(key).second)
                WriteDebugLog("[Online review] note of " + item_id + " cut to fit the relay's message size");
            sender.queue.push_back(std::move(text));
        }
    }
}

}  // namespace

// Sends in queue order and stops at the first text the budget declines, so a small note waits
// behind a large one. Returns -1.0 when the queue is empty, else the earliest time the front text
// may go.
double SendQueuedNotes(std::deque<std::string>& queue, SessionSendBudget& budget, double now,
                       const std::function<void(const std::string&)>& send) {
    // The empty check must come first, since front() on an empty deque is undefined.
    while (!queue.empty() && budget.bytes.TrySpend(now, queue.front().size())) {
        send(queue.front());
        queue.pop_front();
    }
    return queue.empty() ? -1.0 : budget.bytes.EarliestSendTime(now, queue.front().size());
}

void SyncSessionNotesToRelay(PlayerLoop& loop, double now) {
    TakeNoteRelayResults();
    NoteSender& sender = Sender();
    if (!HostsOnlineReview(loop.session)) {
        // Drops unsent texts too, so notes of an ended review do not go out in the next one.
        if (sender.active) sender = NoteSender{};
        return;
    }
    ApplyDownloadedNoteImages(Playlist());
    // Must be read before active is set. It makes the first call scan without waiting and tells
    // the publisher that this is the first pass.
    const bool first = !sender.active;
    sender.active = true;
    // With a last scan at 10.0, calls before 10.8 skip the scan but still send what is queued.
    if (first || now - sender.last_scan >= kNoteScanSeconds) {
        QueueChangedNotes(loop, sender, now, first);
        sender.last_scan = now;
    }
    SessionSendBudget& budget = SharedSessionSendBudget();
    budget.LimitBytesFor(LocalSeatDrives(true, loop.session.participants, loop.session.local.sender_id));
    SyncClient* client = CurrentSessionClient();
    // Without a client the queue stays as it is, and a later call sends it.
    if (client == nullptr) return;
    const double retry = SendQueuedNotes(sender.queue, budget, now, [client](const std::string& text) { client->Send(text); });
    // Texts are still waiting, so a frame is requested for the time the budget allows the next
    // one.
    if (retry >= 0.0) RequestRedrawAt(retry);
}
