#pragma once
// Frame counters whose layout stays still while the numbers change: every run
// of digits gets a slot as wide as a run of zeros, so a counter such as
// "1001 / 1240" keeps its digits in place, the number before the slash
// right-aligned in its slot and the one after it left-aligned.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The fewest digit slots of a plain number in the toolbars' counters.
inline constexpr int32_t kCounterMinDigits = 7;

// The width of a text at the counter's font and size, without wrapping.
using CounterTextWidth = std::function<float(const std::string& text)>;

// The text with every run of digits replaced by zeros: a run after '.', ':' or
// ';' keeps its length (a timecode field, a decimal part); a run followed by
// one of them gets at least 3 (a leading hours field); any other run at least
// `min_digits`.
std::string DigitTemplate(const std::string& text, int32_t min_digits);

struct CounterRun {
    std::string text;
    float x = 0.0f;  // from the counter's left edge

    bool operator==(const CounterRun&) const = default;
};

struct CounterLayout {
    std::vector<CounterRun> runs;
    float width = 0.0f;
};

// Cuts the text into runs of digits and of non-digits and places them one
// after another, each digit run in the slot of its DigitTemplate. A digit run
// is right-aligned in its slot, except the first one when
// `left_align_first_number` is set and the text has no '/', and the first one
// after a '/'. Nothing without a measure.
CounterLayout LayoutCounterRuns(const std::string& text, const CounterTextWidth& measure, bool left_align_first_number,
                                int32_t min_digits);
