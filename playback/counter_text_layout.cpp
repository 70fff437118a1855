/*
 * Cuts a text into alternating runs of digits and other characters, then gives the digit runs a
 * steady width. WidthProbeText does it by writing zeros, LayoutCounterCells by placing each digit
 * in a cell of equal width. Both look at the characters beside a run to tell a timecode field from
 * a plain number.
 */
#include "playback/counter_text_layout.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTimecodeSeparator(char c) { return c == ':' || c == ';'; }

struct Run {
    size_t begin = 0;
    size_t end = 0;  // one past
    bool digits = false;
};

std::vector<Run> SplitRuns(const std::string& text, bool split_at_slash) {
    std::vector<Run> runs;
    size_t i = 0;
    while (i < text.size()) {
        Run run{i, i, IsDigit(text[i])};
        if (split_at_slash && text[i] == '/') {
            run.end = i + 1;
        } else {
            // The first character matches its own kind, so a run holds at least one character and
            // the outer loop moves on. With the slash split, "12/240" gives "12", "/" and "240".
            size_t j = i;
            while (j < text.size() && IsDigit(text[j]) == run.digits && !(split_at_slash && text[j] == '/')) ++j;
            run.end = j;
        }
        runs.push_back(run);
        i = run.end;
    }
    return runs;
}

bool Touches(const std::string& text, const Run& run, bool (*test)(char)) {
    const bool before = run.begin > 0 && test(text[run.begin - 1]);
    const bool after = run.end < text.size() && test(text[run.end]);
    return before || after;
}

bool IsPoint(char c) { return c == '.'; }

}  // namespace

std::string WidthProbeText(const std::string& text, int32_t min_run) {
    std::string probe;
    for (const Run& run : SplitRuns(text, false)) {
        const std::string piece = text.substr(run.begin, run.end - run.begin);
        if (!run.digits) {
            probe += piece;
            continue;
        }
        size_t length = piece.size();
        // The timecode test comes first, so the "02" in "01:02.5" keeps two digits although it
        // also touches a point. A run on either side of a point grows: "23.976" is probed as
        // "000.000".
        if (Touches(text, run, IsTimecodeSeparator)) {
            // a timecode field keeps its length
        } else if (Touches(text, run, IsPoint)) {
            length = std::max<size_t>(length, 3);
        } else {
            // A negative minimum becomes 0 before the cast, which would otherwise turn it into a
            // huge length.
            length = std::max<size_t>(length, static_cast<size_t>(std::max(min_run, 0)));
        }
        probe.append(length, '0');
    }
    return probe;
}

CounterCells LayoutCounterCells(const std::string& text, const CounterTextWidth& width, bool split_at_slash,
                                int32_t min_digits) {
    CounterCells cells;
    if (!width) return cells;
    float cell = 0.0f;
    // Measures all ten digits, not just those in the text, so the cell width stays the same when
    // the number changes.
    for (char digit = '0'; digit <= '9'; ++digit) cell = std::max(cell, width(std::string(1, digit)));
    float x = 0.0f;
    for (const Run& run : SplitRuns(text, split_at_slash)) {
        const std::string piece = text.substr(run.begin, run.end - run.begin);
        if (!run.digits) {
            cells.pieces.push_back(CounterPiece{piece, x});
            x += width(piece);
            continue;
        }
        size_t slots = piece.size();
        if (!Touches(text, run, IsTimecodeSeparator)) {
            slots = std::max(slots, static_cast<size_t>(std::max(min_digits, 0)));
        }
        // With min_digits 4, "87" skips two empty cells and its digits stand where the last two of
        // "1287" would.
        x += static_cast<float>(slots - piece.size()) * cell;
        for (char digit : piece) {
            const std::string glyph(1, digit);
            cells.pieces.push_back(CounterPiece{glyph, x + (cell - width(glyph)) / 2.0f});
            x += cell;
        }
    }
    cells.width = x;
    return cells;
}
