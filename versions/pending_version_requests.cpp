/*
 * Keeps the media requests that wait for an answer, one for each version id. `changes` moves when
 * the set of ids changes, so a reader can compare it with the number it last saw.
 */
#include "versions/pending_version_requests.h"

#include "platform/main_thread.h"
#include "versions/version_matrix.h"

bool RecordMediaRequest(PendingMediaRequests& requests, const std::string& version_id, int32_t track, double time,
                        const std::string& path) {
    // Asking again for a waiting version overwrites its track, time and path, which restarts its
    // wait, but leaves `changes` alone because the set of ids is the same.
    const auto [entry, inserted] =
        requests.requests.insert_or_assign(version_id, PendingMediaRequest{track, time, path});
    if (inserted) ++requests.changes;
    return inserted;
}

bool PendingMediaRequests::Contains(const std::string& version_id) const { return requests.contains(version_id); }

void PendingMediaRequests::PruneMissing(const VersionMatrix& matrix) {
    const auto removed =
        std::erase_if(requests, [&](const auto& entry) { return FindInVersionMatrix(matrix, entry.first) == nullptr; });
    if (removed > 0) ++changes;
}

void PendingMediaRequests::DropExpired(double now, double longest) {
    // A request exactly `longest` old stays.
    const auto removed = std::erase_if(requests, [&](const auto& entry) { return now - entry.second.time > longest; });
    if (removed > 0) ++changes;
}

PendingMediaRequests& ThePendingMediaRequests() {
    static PendingMediaRequests requests;
    DOVRANE_MAIN_THREAD_STATIC(requests);
    return requests;
}

void ClearVersionMatrixAndRequests() {
    TheVersionMatrix().sequences.clear();
    // Moved ahead of the early return, since the matrix was cleared whether or not requests were
    // waiting.
    VersionMatrixGeneration().fetch_add(1);
    PendingMediaRequests& pending = ThePendingMediaRequests();
    if (pending.requests.empty()) return;
    pending.requests.clear();
    ++pending.changes;
}
