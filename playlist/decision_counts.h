#pragma once
// How many rows carry each review decision, the one-line text of those
// counts, and the split of a bar's width in proportion to them.
#include <array>
#include <cstdint>
#include <string>

class PlaylistManager;

// Rows per decision; a status outside pending, approved and not approved is
// not counted.
struct DecisionCountsRecord {
    int32_t pending = 0;
    int32_t approved = 0;
    int32_t not_approved = 0;

    bool operator==(const DecisionCountsRecord&) const = default;
};

// The count of status 0 (pending), 1 (approved) or 2 (not approved); 0 for
// any other status.
int32_t DecisionCountOf(const DecisionCountsRecord& counts, int32_t status);

// Counts every row's status under the playlist's mutex.
DecisionCountsRecord CountDecisions(const PlaylistManager& playlist);

// Moves whenever anything a row shows may have changed: the rows' generation
// (the set, order and clips of the rows), the manager's change count, the
// marked edits of the process's unsaved-changes record (decisions, names)
// or the row count. Read under the playlist's mutex; meaningful for the
// process playlist, whose edits that record marks.
struct RowsChangeKey {
    int64_t generation = 0;
    int64_t change_count = 0;
    uint64_t marked_changes = 0;
    uint64_t rows = 0;

    bool operator==(const RowsChangeKey&) const = default;
};
RowsChangeKey RowsChangeKeyOf(const PlaylistManager& playlist);

// The rows' change key with the search text and status filter that pick the
// rows shown: a list kept under it is worked out again only when one moves.
struct ShownRowsKey {
    RowsChangeKey rows;
    std::string search;
    int32_t filter = 0;

    bool operator==(const ShownRowsKey&) const = default;
};

// The process playlist's counts, recounted only when its change counters or
// its row count moved since the last count: the bars read them every frame.
// Main thread.
const DecisionCountsRecord& DecisionCounts();

// "Pending N · Approved N · Not Approved N".
std::string ReviewStatusCountsText(const DecisionCountsRecord& counts);

// "D / T shots decided (P%)": decided = approved + not approved, the total
// with the pending ones, the share truncated ("shot" for a total of 1).
std::string DecisionProgressText(const DecisionCountsRecord& counts);

// Widths of the pending, approved and not-approved parts, in that order.
using DecisionBarWidths = std::array<float, 3>;

// The width, less `gap` between every two non-empty parts, shared out in
// proportion to the counts (rounded, halves away from zero); the last
// non-empty part takes what rounding left so the parts fill the width exactly.
// All 0 when no count is above 0 or the width is not positive.
DecisionBarWidths SplitDecisionBarWidths(const DecisionCountsRecord& counts, float width, float gap);
