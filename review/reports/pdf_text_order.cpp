/*
 * Cuts a line, taken in the order it is seen, into runs whose characters were typed consecutively,
 * forwards or backwards. SeenRuns first inverts the typed-to-seen map with FirstTypedOfSeen, then
 * grows each run for as long as TypedNext agrees, and marks it when DrawnMirrored finds a swapped
 * bracket inside.
 */
#include "review/reports/pdf_text_order.h"

#include <algorithm>

#include <fribidi.h>

namespace {

// The largest index, so std::min replaces it with any real one and ReadRightToLeft's bounds check
// answers false for it.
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
    // Several typed characters may share one seen character. With seen_at {0, 0, 1} the first
    // typed indexes are 0 and 2, and index 1 between them belongs to seen 0, so the two still
    // count as neighbours.
    for (std::size_t t = std::min(here, next) + 1; t < std::max(here, next); ++t)
        if (line.seen_at[t] != k && line.seen_at[t] != k + 1) return false;
    return ReadRightToLeft(line, here) == ReadRightToLeft(line, next);
}

// Per seen character, whether it draws the bracket typed as its mirror image.
std::vector<bool> DrawnMirrored(const SeenLine& line, std::u32string_view typed) {
    std::vector<bool> mirrored(line.seen.size(), false);
    for (std::size_t t = 0; t < typed.size() && t < line.seen_at.size(); ++t) {
        const std::size_t k = line.seen_at[t];
        FriBidiChar mirror = 0;
        // Only a character that differs from the typed one counts: "(" typed and ")" seen is
        // marked, "(" seen as itself is not.
        if (k < line.seen.size() && line.seen[k] != typed[t] && fribidi_get_mirror_char(typed[t], &mirror) &&
            mirror == line.seen[k])
            mirrored[k] = true;
    }
    return mirrored;
}

}  // namespace

// Keeps the lowest typed index per seen character; one that no typed character points at stays
// kNotTyped and later forms a forward run alone.
std::vector<std::size_t> FirstTypedOfSeen(const SeenLine& line) {
    std::vector<std::size_t> typed(line.seen.size(), kNotTyped);
    for (std::size_t t = 0; t < line.seen_at.size(); ++t)
        if (line.seen_at[t] < typed.size()) typed[line.seen_at[t]] = std::min(typed[line.seen_at[t]], t);
    return typed;
}

std::vector<SeenRun> SeenRuns(const SeenLine& line, std::u32string_view typed_line) {
    const std::vector<std::size_t> typed = FirstTypedOfSeen(line);
    const std::vector<bool> mirrored = DrawnMirrored(line, typed_line);
    std::vector<SeenRun> runs;
    for (std::size_t from = 0; from < typed.size();) {
        // A run starts with one character, so the loop always advances. A reversed run also stops
        // after a space that is not its first character: five reversed characters with a space in
        // the middle give runs 0 to 3 and 3 to 5, ends excluded. Forward runs go on through
        // spaces.
        SeenRun run{from, from + 1, ReadRightToLeft(line, typed[from])};
        while (run.to < typed.size() && TypedNext(line, typed, run.to - 1, run.reversed) &&
               !(run.reversed && run.to - 1 > from && line.seen[run.to - 1] == U' '))
            ++run.to;
        for (std::size_t k = run.from; k < run.to; ++k) run.mirrors = run.mirrors || mirrored[k];
        runs.push_back(run);
        from = run.to;
    }
    return runs;
}
