#include "review/reports/pdf_text_order.h"

#include <algorithm>

namespace {

constexpr std::size_t kNotTyped = static_cast<std::size_t>(-1);

bool ReadRightToLeft(const SeenLine& line, std::size_t typed) {
    return typed < line.right_to_left.size() && line.right_to_left[typed];
}

// Whether seen characters `k` and `k + 1` were typed one after the other,
// in the direction `reversed` says: no typed character between them that
// another seen character shows.
bool TypedNext(const SeenLine& line, const std::vector<std::size_t>& typed, std::size_t k, bool reversed) {
    const std::size_t here = typed[k], next = typed[k + 1];
    if (here == kNotTyped || next == kNotTyped || (reversed ? next > here : next < here)) return false;
    for (std::size_t t = std::min(here, next) + 1; t < std::max(here, next); ++t)
        if (line.seen_at[t] != k && line.seen_at[t] != k + 1) return false;
    return ReadRightToLeft(line, here) == ReadRightToLeft(line, next);
}

}  // namespace

std::vector<std::size_t> FirstTypedOfSeen(const SeenLine& line) {
    std::vector<std::size_t> typed(line.seen.size(), kNotTyped);
    for (std::size_t t = 0; t < line.seen_at.size(); ++t)
        if (line.seen_at[t] < typed.size()) typed[line.seen_at[t]] = std::min(typed[line.seen_at[t]], t);
    return typed;
}

std::vector<SeenRun> SeenRuns(const SeenLine& line) {
    const std::vector<std::size_t> typed = FirstTypedOfSeen(line);
    std::vector<SeenRun> runs;
    for (std::size_t from = 0; from < typed.size();) {
        SeenRun run{from, from + 1, ReadRightToLeft(line, typed[from])};
        while (run.to < typed.size() && TypedNext(line, typed, run.to - 1, run.reversed) &&
               !(run.reversed && run.to - 1 > from && line.seen[run.to - 1] == U' '))
            ++run.to;
        runs.push_back(run);
        from = run.to;
    }
    return runs;
}
