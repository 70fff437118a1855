/*
 * Turns the published RAM-cache plan into the rows and the next shot that the decode-ahead works
 * from, and starts the fill of a movie row. Two functions read a plan handed to them; their
 * Planned counterparts run them inside the plan reader's callback and return copies. One code for
 * a row's preload frames holds throughout: -2 is excluded, 0 is the whole clip and a positive
 * number is that many frames.
 */
#include "app/preload/preload_rows.h"

#include <algorithm>

#include "app/preload/neighbour_preloads.h"
#include "foundation/paths.h"
#include "media/decode/fills/movie_start_fill.h"
#include "media/kinds/media_kinds.h"
#include "playlist/neighbour_prefetch.h"

namespace {

constexpr int32_t kExcludedRow = -2;

bool IsMoviePath(const std::string& path) { return IsMovieExtension(LowerExtensionOf(path)); }

PreloadRowFacts RowFactsOf(const PublishedPrefetchPlan& plan, size_t row) {
    PreloadRowFacts facts;
    // A list too short for the row gives an empty path or 0 frames instead of a read past its end.
    facts.path = row < plan.paths.size() ? plan.paths[row] : std::string();
    facts.frame_count = row < plan.frame_counts.size() ? plan.frame_counts[row] : 0;
    facts.is_movie = IsMoviePath(facts.path);
    facts.preload_frames = kExcludedRow;
    return facts;
}

}  // namespace

// Read every paused tick: only the plan's few rows get their path copied and
// looked at, as the walk over the rows skips an excluded one unread.
std::vector<PreloadRowFacts> PreloadRowsOfPlan(const PublishedPrefetchPlan& plan) {
    PreloadRowFacts excluded;
    excluded.preload_frames = kExcludedRow;
    std::vector<PreloadRowFacts> rows(plan.paths.size(), excluded);
    for (const PrefetchItem& item : plan.plan.items) {
        if (item.row < 0 || static_cast<size_t>(item.row) >= rows.size()) continue;
        PreloadRowFacts& row = rows[static_cast<size_t>(item.row)];
        // The facts are copied at the row's first item only. With two items for one row the later
        // limit wins: 48 and then 0 leaves 0, the whole clip.
        if (row.preload_frames == kExcludedRow) row = RowFactsOf(plan, static_cast<size_t>(item.row));
        row.preload_frames = item.frame_limit > 0 ? item.frame_limit : 0;
    }
    return rows;
}

bool PlaysNextRowOfPlan(const PublishedPrefetchPlan& plan, PreloadRowFacts& row, int32_t& planned) {
    for (const PrefetchItem& item : plan.plan.items) {
        if (item.reason != "next, plays next" || item.row < 0 || static_cast<size_t>(item.row) >= plan.paths.size())
            continue;
        row = RowFactsOf(plan, static_cast<size_t>(item.row));
        row.preload_frames = item.frame_limit > 0 ? item.frame_limit : 0;
        // A limit of 48 on a clip of 30 frames plans 30; a limit of 0 plans all 30 as well.
        planned = item.frame_limit > 0 ? std::min(item.frame_limit, row.frame_count) : row.frame_count;
        return true;
    }
    return false;
}

std::vector<PreloadRowFacts> PlannedPreloadRows() {
    std::vector<PreloadRowFacts> rows;
    ReadPrefetchPlan([&rows](const PublishedPrefetchPlan& plan) { rows = PreloadRowsOfPlan(plan); });
    return rows;
}

NextShotFacts PlannedNextShot() {
    NextShotFacts next;
    bool found = false;
    ReadPrefetchPlan(
        [&](const PublishedPrefetchPlan& plan) { found = PlaysNextRowOfPlan(plan, next.row, next.planned_frames); });
    return found ? next : NextShotFacts{};
}

// The fill asks the preload window itself how much of the row it wants.
void StartMovieRowFill(const std::string& path) {
    if (PreloadFramesForPath(path) != -2) StartVideoCacheFill(path);
}
