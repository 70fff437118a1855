/*
 * Changes a row's review status and keeps that status in step between a session's host and its
 * guests. A local choice first goes to the host as a request if this seat may ask for one;
 * otherwise the row changes here, its decider stamp is cleared, and a hosting seat sends out the
 * new state. States from a host and decisions from guests come in by separate functions that write
 * status and stamp together. Row data is touched under the playlist's RowMutex, while sending and
 * asking happen after it is released. Guest requests awaiting an answer are timed by a queue that
 * the caller owns and polls.
 */
#include "review/reports/row_decision.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "review/reports/decision_request.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "model/decision_status.h"
#include "foundation/json_text.h"
#include "foundation/utf8_prefix.h"

namespace {

constexpr std::size_t kMaxDeciderBytes = 128;
constexpr std::size_t kMaxMessageBytes = 4096;
constexpr double kResendSeconds = 5.0;
// Compared with tries before a send, so tries 0, 1 and 2 still send: three sends in all.
constexpr int32_t kLastTry = 2;

void MarkChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

// Callers hold RowMutex, so the answer stays true while they use the row.
bool IsRow(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

std::mutex g_hooks_mutex;
DecisionSharingHooks g_hooks;

// Hands out a copy, so the hooks run without g_hooks_mutex held; a hook that calls
// SetDecisionSharingHooks would otherwise lock the same mutex twice.
DecisionSharingHooks CurrentHooks() {
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

// The file name of a media path: the text after the last slash or backslash.
std::string ItemIdOf(const std::string& path) {
    // Both separators count, since the path may come from another platform: "C:\shots\a.mov" and
    // "/shots/a.mov" both give "a.mov". A path without one is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetDecisionSharingHooks(DecisionSharingHooks hooks) {
    std::lock_guard lock(g_hooks_mutex);
    g_hooks = std::move(hooks);
}

// False means only that the send hook refused the text. No host seat, no such row, a row without a
// position among the non-empty ones, or a state that makes no message all count as nothing to
// send.
bool SendDecisionState(PlaylistManager& playlist, int32_t row, const std::string& request_id) {
    const DecisionSharingHooks hooks = CurrentHooks();
    const std::optional<DecisionHostSeat> seat = hooks.host_seat ? hooks.host_seat() : std::nullopt;
    if (!seat || !hooks.send) return true;
    ReviewDecisionState state;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return true;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        state.playlist_idx = IndexAmongNonEmpty(playlist, row);
        if (state.playlist_idx < 0) return true;
        state.item_id = ItemIdOf(item.path);
        state.status = item.status;
        // The stamp holds only while decided_status equals the present status. With decided_status
        // 1 and status 2 it describes an older decision, so the host's own id, name and the
        // current time go out instead. That is also the path after ShareRowDecision has set
        // decided_status to -1.
        const bool stamped = item.decided_status >= 0 && item.decided_status == item.status;
        state.decided_by_id = stamped ? item.decided_by_id : seat->sender_id;
        state.decided_by_name = stamped ? item.decided_by_name : seat->name;
        state.decided_at = stamped ? item.decided_at : hooks.wall_clock_ms();
    }
    state.session_id = seat->session_id;
    state.sender_id = seat->sender_id;
    state.timestamp = seat->timestamp;
    state.request_id = request_id;
    const std::string text = MakeDecisionStateMessage(state);
    if (text.empty()) return true;
    return hooks.send(text);
}

bool ApplyHostStateToRow(PlaylistManager& playlist, const nlohmann::json& message) {
    const auto text = [&](const char* key) {
        const auto found = message.find(key);
        return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!message.is_object() || text("type") != "review_decision") return false;
    const auto host = message.find("is_host");
    // A missing flag, a false one, or one of another type such as the text "true" is refused, so a
    // guest's message in this form changes nothing.
    if (host == message.end() || !host->is_boolean() || !host->get<bool>()) return false;
    const auto index = message.find("playlist_idx");
    const auto decided_at = message.find("decided_at");
    const DecisionStatus status = DecisionStatusFromId(text("status"));
    const std::string decider = text("decided_by_id");
    // Everything is checked before the row is touched, so a refused message leaves no half-written
    // decision.
    if (index == message.end() || !index->is_number_integer() || status < 0 || decider.empty() ||
        decider.size() > kMaxDeciderBytes)
        return false;
    int32_t row = -1;
    {
        std::lock_guard lock(playlist.RowMutex);
        const int64_t idx = index->get<int64_t>();
        // An index outside 0 to INT32_MAX is passed as -1 rather than narrowed, because a cut-off
        // large number could land on a real row.
        row = FindDecisionRow(idx >= 0 && idx <= INT32_MAX ? static_cast<int32_t>(idx) : -1, text("item_id"),
                              playlist.size(), RowPathsOf(playlist));
        if (row < 0) return false;  // the playlists differ here: not this shot
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        item.status = status;
        item.decided_by_id = decider;
        item.decided_by_name = CutUtf8Prefix(text("decided_by_name"), kMaxDeciderBytes);
        item.decided_at = decided_at != message.end() && decided_at->is_number() ? decided_at->get<double>() : 0.0;
        // Matching decided_status to status makes the stamp current, so a later SendDecisionState
        // names this decider and not the seat itself.
        item.decided_status = status;
        item.x_tracking.Edit().studio_status.clear();
    }
    MarkChanged(row);
    return true;
}

// The stamp is rewritten even when the status is the same, but only a different status marks the
// playlist and returns true. An empty name is stored as "Guest".
bool ApplyGuestDecisionToRow(PlaylistManager& playlist, int32_t row, int32_t status, const std::string& sender_id,
                             const std::string& name, double decided_at_ms) {
    if (status < 0 || status > 2) return false;
    bool changed = false;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        changed = item.status != status;
        item.status = status;
        item.decided_by_id = sender_id;
        item.decided_by_name = CutUtf8Prefix(name.empty() ? std::string("Guest") : name, kMaxDeciderBytes);
        item.decided_at = decided_at_ms;
        item.decided_status = status;
    }
    if (changed) MarkChanged(row);
    return changed;
}

namespace {

// A guest allowed to decide asks the host instead of changing the row; true
// when the request went (the host's state changes the row later).
bool AskedTheHost(PlaylistManager& playlist, int32_t row, int32_t status) {
    const DecisionSharingHooks hooks = CurrentHooks();
    // A seat that hosts decides for itself, so it never asks, even if a guest_request hook is set.
    if (!hooks.guest_request || (hooks.host_seat && hooks.host_seat().has_value())) return false;
    int32_t index = -1;
    std::string item_id;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return false;
        index = IndexAmongNonEmpty(playlist, row);
        item_id = ItemIdOf(playlist.at(static_cast<uint64_t>(row)).path);
    }
    return index >= 0 && hooks.guest_request(status, index, item_id);
}

}  // namespace

bool SetRowDecision(PlaylistManager& playlist, int32_t row, int32_t status) {
    if (status < 0 || status > 2) return false;
    // Once the request has gone the row must stay as it is: the host's answer comes back through
    // ApplyHostStateToRow. The false result therefore means "not changed here", not that the click
    // was lost.
    if (AskedTheHost(playlist, row, status)) return false;
    bool cleared = false;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        cleared = !item.x_tracking->studio_status.empty();
        item.x_tracking.Edit().studio_status.clear();
        // Same status: if tracker text was removed, the row still counts as changed and is marked,
        // but nothing is shared or autosaved because the decision itself did not move.
        if (item.status == status) {
            if (cleared) MarkChanged(row);
            return cleared;
        }
        item.status = status;
    }
    MarkChanged(row);
    // Runs after the block above has released RowMutex, since ShareRowDecision locks it again.
    ShareRowDecision(playlist, row);
    // A decision is the review's work: it reaches the autosave at once, not
    // with whatever edit comes next.
    playlist.AutoSave();
    return true;
}

bool SetDecisionForRows(PlaylistManager& playlist, const std::vector<int32_t>& rows, int32_t status) {
    bool changed = false;
    // SetRowDecision stands left of the || so that it runs for every row; the other way round, the
    // first change would skip the rest.
    for (const int32_t row : rows) changed = SetRowDecision(playlist, row, status) || changed;
    return changed;
}

// Clears the stamp before sending, so the state goes out in this seat's name. Status, index and
// item id are copied under the lock because the hooks are called after it.
void ShareRowDecision(PlaylistManager& playlist, int32_t row) {
    int32_t status = 0, index = -1;
    std::string item_id;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        item.decided_by_id.clear();
        item.decided_by_name.clear();
        item.decided_at = 0.0;
        item.decided_status = -1;
        status = item.status;
        index = IndexAmongNonEmpty(playlist, row);
        item_id = ItemIdOf(item.path);
    }
    const DecisionSharingHooks hooks = CurrentHooks();
    const bool hosts = hooks.host_seat && hooks.host_seat().has_value();
    if (!hosts && hooks.guest_request && index >= 0) {
        hooks.guest_request(status, index, item_id);
        return;
    }
    // The empty request id marks a state that answers no guest's request.
    SendDecisionState(playlist, row, "");
}

std::string MakeDecisionStateMessage(const ReviewDecisionState& state) {
    if (state.playlist_idx < 0 || state.status < 0 || state.status > 2) return "";
    if (state.decided_by_id.empty() || state.decided_by_id.size() > kMaxDeciderBytes) return "";
    const nlohmann::json message = {{"type", "review_decision"},
                                    {"session_id", state.session_id},
                                    {"sender_id", state.sender_id},
                                    {"timestamp", state.timestamp},
                                    {"decision_version", 1},
                                    {"is_host", true},
                                    {"playlist_idx", state.playlist_idx},
                                    {"item_id", state.item_id},
                                    {"status", DecisionStatusId(state.status)},
                                    {"decided_by_id", state.decided_by_id},
                                    {"decided_by_name", CutUtf8Prefix(state.decided_by_name, kMaxDeciderBytes)},
                                    {"request_id", state.request_id},
                                    {"decided_at", state.decided_at}};
    std::string text = JsonText(message);
    // An oversized message is dropped whole, as cut JSON could not be parsed. The name is already
    // shortened, so long ids are what can push it over.
    return text.size() > kMaxMessageBytes ? "" : text;
}

// Splits the queue into entries to send, to give up and to keep, in their old order. An entry
// queued with tries 0 and due 0 is sent at 0, 5 and 10 with tries rising to 3; at 15, 3 > 2 gives
// it up.
DueDecisions TakeDueDecisions(std::vector<QueuedDecision>& queue, double now) {
    DueDecisions due;
    std::vector<QueuedDecision> kept;
    for (QueuedDecision& entry : queue) {
        if (entry.due > now) {
            kept.push_back(std::move(entry));
            continue;
        }
        if (entry.tries > kLastTry) {
            due.given_up.push_back({entry.item_id, entry.status});
            continue;
        }
        entry.tries += 1;
        // Counted from now and not from the old due time, so a late call does not cause a burst:
        // an entry due at 5 but polled at 7 is next due at 12.
        entry.due = now + kResendSeconds;
        due.messages.push_back(entry.message);
        kept.push_back(std::move(entry));
    }
    queue = std::move(kept);
    // Finds the earliest due time among the kept entries; the negative start value means none seen
    // yet. Dues of 12 and 8 give 8.
    for (const QueuedDecision& entry : queue)
        if (due.next_due < 0.0 || entry.due < due.next_due) due.next_due = entry.due;
    return due;
}

std::string NotDeliveredNotice(const GivenUpDecision& decision) {
    return "Not delivered to the host: " + decision.item_id + ", " + DecisionStatusLabel(decision.status);
}

std::string NotAppliedNotice(const std::string& item_id, int32_t status) {
    return "Not applied by the host: " + item_id + " stays " + DecisionStatusLabel(status);
}
