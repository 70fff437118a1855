#pragma once
// Frame counters whose layout stays still while the numbers change: a width
// probe text for sizing the counter once, and a layout that gives every digit
// a cell of the widest digit's width.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The width of a text at the counter's font and size.
using CounterTextWidth = std::function<float(const std::string& text)>;

// A copy with every digit made "0" and short digit runs lengthened with "0"s,
// so that a width measured on it does not change as the numbers change: a run
// touching ":" or ";" (a timecode field) keeps its length, a run touching "."
// (a decimal part) grows to 3 digits, any other run to `min_run` digits.
std::string WidthProbeText(const std::string& text, int32_t min_run);

struct CounterPiece {
    std::string text;
    float x = 0.0f;  // from the counter's left edge

    bool operator==(const CounterPiece&) const = default;
};

struct CounterCells {
    std::vector<CounterPiece> pieces;
    float width = 0.0f;
};

// Cuts the text into pieces: each digit centred in a cell as wide as the
// widest digit, a digit run of fewer than `min_digits` digits padded on the
// left with empty cells (timecode fields keep their length), and the other
// runs as measured. With `split_at_slash` a "/" is a piece of its own, so the
// numbers on either side of it stay in place.
CounterCells LayoutCounterCells(const std::string& text, const CounterTextWidth& width, bool split_at_slash,
                                int32_t min_digits);
