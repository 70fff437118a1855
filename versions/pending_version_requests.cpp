#include "versions/pending_version_requests.h"

#include "versions/version_matrix.h"

bool PendingVersionRequests::Put(const std::string& version_id, int32_t track, double requested_at,
                                 const std::string& text) {
    const auto [entry, inserted] = requests.insert_or_assign(version_id, PendingVersionRequest{track, requested_at, text});
    if (inserted) ++changes;
    return inserted;
}

bool PendingVersionRequests::Contains(const std::string& version_id) const { return requests.contains(version_id); }

void PendingVersionRequests::PruneMissing(const VersionMatrix& matrix) {
    const auto removed = std::erase_if(requests, [&](const auto& entry) {
        return FindInVersionMatrix(matrix, entry.first) == nullptr;
    });
    if (removed > 0) ++changes;
}

void PendingVersionRequests::DropExpired(double now, double longest) {
    const auto removed =
        std::erase_if(requests, [&](const auto& entry) { return now - entry.second.requested_at > longest; });
    if (removed > 0) ++changes;
}

PendingVersionRequests& ThePendingVersionRequests() {
    static PendingVersionRequests requests;
    return requests;
}

void ClearVersionMatrixAndRequests() {
    TheVersionMatrix().sequences.clear();
    VersionMatrixGeneration().fetch_add(1);
    PendingVersionRequests& pending = ThePendingVersionRequests();
    if (pending.requests.empty()) return;
    pending.requests.clear();
    ++pending.changes;
}
