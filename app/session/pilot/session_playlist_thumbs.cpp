/*
 * Sends list pictures of playlist rows, one at a time, from the online host seat to the other
 * seats. StartPlaylistThumbs arms a single sender, QueueAllPlaylistThumbs and QueueRowThumb fill
 * its queue, and PumpPlaylistThumbs takes a row, has its texture read back and encoded, and asks
 * the shared budget before sending. A message that the budget refuses is kept with its row for
 * another try. Losing the driving seat, following or the connection only pauses the work and
 * queues all rows again later, whereas a change of session or an empty room resets it.
 */
#include "app/session/pilot/session_playlist_thumbs.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_state.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/decision_request.h"
#include "session/playlist_thumbs.h"
#include "session/session_send_budget.h"
#include "session/sync_client.h"
#include "viewer/gl_texture_readback.h"

namespace {

// Smallest gap between two tries, whether or not they send anything, so at most eight rows a
// second are read back and encoded.
constexpr double kThumbSpacingSeconds = 0.125;

// held_row and held_message belong together: the text is used only when held_row names the row
// being taken, so setting held_row to -1 is enough to retire it.
struct PlaylistThumbSender {
    std::string session_id;
    bool started = false;
    bool requeue_pending = false;
    int64_t last_queued_generation = -1;
    PlaylistThumbQueue queue;
    int32_t in_flight_row = -1;
    double next_allowed = 0.0;
    std::string held_message;
    int32_t held_row = -1;
    int32_t sent = 0;
    int32_t skipped = 0;
    int32_t unready = 0;
};

// One sender serves every session and is used without a lock, so callers must be on the main
// thread.
PlaylistThumbSender& Sender() {
    static PlaylistThumbSender sender;
    DOVRANE_MAIN_THREAD_STATIC(sender);
    return sender;
}

void DropHeldMessage(PlaylistThumbSender& sender) {
    sender.held_row = -1;
    sender.held_message.clear();
}

bool SessionClientConnected() {
    const SyncClient* client = CurrentSessionClient();
    return client != nullptr && client->IsConnected();
}

// Why the pictures stop for now: another kind of session, or nobody to see them.
bool ThumbsOutOfPlace(const SessionState& session, const PlaylistThumbSender& sender) {
    return !OnlineHostSeat(session) || sender.session_id != session.local.session_id || session.participants.size() < 2;
}

struct ThumbRowFacts {
    bool exists = false;
    int32_t sync_index = -1;
    int32_t rows_with_path = 0;
    uint32_t texture = 0;
    std::string file_name;
};

// Copies what the message needs, so the result stays valid once RowMutex is released. A row index
// outside the list gives exists false. Rows without a path are not counted: paths "a", "" and "b"
// give rows_with_path 2.
ThumbRowFacts ReadThumbRow(int32_t row) {
    ThumbRowFacts facts;
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    const std::vector<PlaylistItem>& rows = playlist.rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return facts;
    facts.exists = true;
    facts.sync_index = IndexAmongNonEmpty(playlist, row);
    facts.rows_with_path = static_cast<int32_t>(
        std::count_if(rows.begin(), rows.end(), [](const PlaylistItem& item) { return !item.path.empty(); }));
    facts.texture = rows[static_cast<size_t>(row)].thumb_texture;
    facts.file_name = FileNameOf(rows[static_cast<size_t>(row)].path);
    return facts;
}

// The message of one row; empty with `unready` when the row has no path, no
// list picture yet or one that cannot be read back or fitted.
std::string MakePlaylistThumbMessage(const SessionState& session, int32_t row, double interface_time, bool& unready) {
    unready = false;
    const ThumbRowFacts facts = ReadThumbRow(row);  // the lock is gone before the read-back
    // A row that has left the playlist returns with unready still false, so it counts as skipped,
    // not as unready.
    if (!facts.exists) return {};
    unready = true;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (facts.sync_index < 0 || facts.texture == 0 || !ReadTextureRGBA(facts.texture, width, height, rgba)) return {};
    const ThumbPicture picture = EncodeThumbJpeg(rgba.data(), rgba.size(), width, height, kMostThumbBase64);
    std::string text = FormatPlaylistThumbMessage(session.local.session_id, session.local.sender_id, interface_time,
                                                  facts.sync_index, facts.file_name, facts.rows_with_path, picture);
    unready = text.empty();
    return text;
}

// An exception from Send becomes false, so a failing link does not break the frame that pumps the
// pictures.
bool SendThumbText(const std::string& text) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr) return false;
    try {
        client->Send(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The row that the budget refused waits first, its message made once.
void HoldForRetry(PlaylistThumbSender& sender, int32_t row, std::string text, double retry_time) {
    sender.in_flight_row = -1;
    sender.queue.MoveToFront(row);
    sender.held_row = row;
    sender.held_message = std::move(text);
    // An idle window may draw no frame by itself, and without a frame the held row would not be
    // tried again.
    RequestRedrawAt(retry_time);
}

// Takes at most one row. It only peeks until the spacing has passed, so an early call leaves the
// queue as it was. The slot is then used up whatever the outcome: a try at 10.0 puts the next at
// 10.125, even if the row had no picture.
void SendNextThumb(PlaylistThumbSender& sender, const SessionState& session, double interface_time, double now) {
    const int32_t rows = static_cast<int32_t>(std::min<uint64_t>(Playlist().size(), kMostThumbRows));
    const int32_t row = sender.queue.PeekNext(rows);
    if (row < 0 || now < sender.next_allowed) return;
    sender.queue.TakeNext();
    sender.next_allowed = now + kThumbSpacingSeconds;
    sender.in_flight_row = row;
    bool unready = false;
    std::string text;
    // If another row has moved to the front meanwhile, the held text is dropped below, and its own
    // row gets a new one when its turn comes.
    if (sender.held_row == row) text = std::move(sender.held_message);
    else
        text = MakePlaylistThumbMessage(session, row, interface_time, unready);
    DropHeldMessage(sender);

    SessionSendBudget& budget = SharedSessionSendBudget();
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    budget.LimitBytesFor(drives);
    if (text.empty()) {
        ++(unready ? sender.unready : sender.skipped);
        return;
    }
    if (budget.TrySend(now, text.size())) {
        ++sender.sent;
        if (!SendThumbText(text)) ++sender.skipped;
        return;
    }
    // Worked out before the next call, because the text is moved away there and its size is still
    // needed here.
    const double retry = budget.RetryTime(now, text.size());
    HoldForRetry(sender, row, std::move(text), retry);
}

}  // namespace

bool OnlineHostSeat(const SessionState& session) {
    return SessionThroughRelay(session) && !session.local.host_token.empty();
}

bool MaySendPlaylistThumbs(const SessionState& session) {
    return OnlineHostSeat(session) &&
           LocalSeatDrives(session.session_active, session.participants, session.local.sender_id) &&
           session.sync_locked && SessionClientConnected();
}

// Keeps the counters, session_id and next_allowed, so a quick restart still respects the spacing.
void ResetPlaylistThumbs() {
    PlaylistThumbSender& sender = Sender();
    sender.queue.Clear();
    sender.in_flight_row = -1;
    DropHeldMessage(sender);
    sender.started = false;
    sender.requeue_pending = false;
}

void QueueAllPlaylistThumbs() {
    PlaylistThumbSender& sender = Sender();
    PlaylistManager& playlist = Playlist();
    int32_t rows = 0;
    {
        // Count and generation are read under one lock, so a change made after it shows up in the
        // pump as a different generation and queues the rows again.
        std::lock_guard lock(playlist.RowMutex);
        rows = static_cast<int32_t>(std::min<uint64_t>(playlist.size(), kMostThumbRows));
        sender.last_queued_generation = playlist.generation.load();
    }
    for (int32_t row = 0; row < rows; ++row) sender.queue.Append(row);
    const int32_t current = CurrentRowIndex();
    if (current >= 0 && current < rows) sender.queue.MoveToFront(current);
    // A held message carries a row index and a row count that a playlist change can make stale, so
    // it is built again.
    DropHeldMessage(sender);
    RequestRedrawAt(glfwGetTime());
}

// Calling this again in the same session queues every row again, which serves a seat that has just
// arrived. If this seat may not send yet, requeue_pending leaves the queueing to the pump.
void StartPlaylistThumbs(const SessionState& session) {
    if (!OnlineHostSeat(session) || session.participants.size() < 2) return;
    PlaylistThumbSender& sender = Sender();
    if (sender.session_id != session.local.session_id) {
        ResetPlaylistThumbs();
        sender.session_id = session.local.session_id;
    }
    sender.started = true;
    if (MaySendPlaylistThumbs(session)) QueueAllPlaylistThumbs();
    else
        sender.requeue_pending = true;
}

void QueueRowThumb(int32_t row) {
    PlaylistThumbSender& sender = Sender();
    if (!sender.started || row < 0 || row >= kMostThumbRows) return;
    sender.queue.Append(row);
    if (sender.held_row == row) sender.held_row = -1;  // the held picture is an old one
    RequestRedrawAt(glfwGetTime());
}

void PumpPlaylistThumbs(const SessionState& session, bool playing, double interface_time) {
    PlaylistThumbSender& sender = Sender();
    if (!sender.started && sender.queue.Count() == 0) return;
    // This clears started as well, so the pump stays quiet until StartPlaylistThumbs is called
    // again.
    if (!session.session_active || ThumbsOutOfPlace(session, sender)) return ResetPlaylistThumbs();
    // Only a pause: started stays true, and all rows are queued again once sending is allowed.
    if (!MaySendPlaylistThumbs(session)) {
        sender.requeue_pending = true;
        return;
    }
    if (sender.requeue_pending || Playlist().generation.load() != sender.last_queued_generation) {
        sender.requeue_pending = false;
        QueueAllPlaylistThumbs();
    }
    // Playback holds back the sending but not the queueing above, so rows gather until it stops.
    if (sender.queue.Count() == 0 || playing) return;
    SendNextThumb(sender, session, interface_time, glfwGetTime());
    // A held row has already asked for a wake at the budget's retry time, so only the other case
    // needs one at the end of the spacing.
    if (sender.queue.Count() > 0 && sender.next_allowed > 0.0 && sender.held_row < 0)
        RequestRedrawAt(sender.next_allowed);
}

nlohmann::json SessionThumbCountersJson() {
    const PlaylistThumbSender& sender = Sender();
    return {{"sent", sender.sent},
            {"skipped", sender.skipped},
            {"unready", sender.unready},
            {"queued", sender.queue.Count()},
            {"started", sender.started}};
}

void AddSessionClipAndThumbState(nlohmann::json& status, const SessionState& session) {
    status["missing_clips"] = session.missing_clips;
    status["thumbs"] = SessionThumbCountersJson();
}
