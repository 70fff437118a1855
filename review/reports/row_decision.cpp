#include "review/reports/row_decision.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "model/decision_status.h"

namespace {

constexpr std::size_t kMaxDeciderBytes = 128;
constexpr std::size_t kMaxMessageBytes = 4096;
constexpr double kResendSeconds = 5.0;
constexpr int32_t kLastTry = 2;

void MarkChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

bool IsRow(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

// At most `limit` bytes, never splitting a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

bool SetRowDecision(PlaylistManager& playlist, int32_t row, int32_t status) {
    if (status < 0 || status > 2) return false;
    bool cleared = false;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!IsRow(playlist, row)) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        cleared = !item.x_tracking.studio_status.empty();
        item.x_tracking.studio_status.clear();
        if (item.status == status) {
            if (cleared) MarkChanged(row);
            return cleared;
        }
        item.status = status;
    }
    MarkChanged(row);
    ShareRowDecision(playlist, row);
    return true;
}

void ShareRowDecision(PlaylistManager& playlist, int32_t row) {
    std::lock_guard lock(playlist.RowMutex);
    if (!IsRow(playlist, row)) return;
    PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    item.decided_by_id.clear();
    item.decided_by_name.clear();
    item.decided_at = 0.0;
    item.decided_status = -1;
}

std::string WriteReviewDecisionState(const ReviewDecisionState& state) {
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
                                    {"decided_by_name", CutAtCharacter(state.decided_by_name, kMaxDeciderBytes)},
                                    {"request_id", state.request_id},
                                    {"decided_at", state.decided_at}};
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > kMaxMessageBytes ? "" : text;
}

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
        entry.due = now + kResendSeconds;
        due.messages.push_back(entry.message);
        kept.push_back(std::move(entry));
    }
    queue = std::move(kept);
    for (const QueuedDecision& entry : queue)
        if (due.next_due < 0.0 || entry.due < due.next_due) due.next_due = entry.due;
    return due;
}

std::string NotDeliveredNotice(const GivenUpDecision& decision) {
    return "Not delivered to the host: " + decision.item_id + ", " + DecisionStatusLabel(decision.status);
}
