#include "playback/toolbar/counter_text_layout.h"

#include <algorithm>

namespace {

bool IsCounterDigit(char c) { return c >= '0' && c <= '9'; }
bool IsFieldSeparator(char c) { return c == '.' || c == ':' || c == ';'; }

// The end (one past) of the maximal run of digits or non-digits from `begin`.
std::size_t CounterRunEnd(const std::string& text, std::size_t begin) {
    const bool digits = IsCounterDigit(text[begin]);
    std::size_t end = begin;
    while (end < text.size() && IsCounterDigit(text[end]) == digits) {
        ++end;
    }
    return end;
}

std::size_t TemplateLength(const std::string& text, std::size_t begin, std::size_t end, int32_t min_digits) {
    const std::size_t length = end - begin;
    if (begin > 0 && IsFieldSeparator(text[begin - 1])) {
        return length;
    }
    if (end < text.size() && IsFieldSeparator(text[end])) {
        return std::max<std::size_t>(length, 3);
    }
    return std::max<std::size_t>(length, static_cast<std::size_t>(std::max(min_digits, 0)));
}

// The slot of a digit run: its template read with the characters around it,
// which decide the template's length, and cut back to the run's own zeros.
std::string DigitSlot(const std::string& text, std::size_t begin, std::size_t end, int32_t min_digits) {
    const std::size_t from = begin > 0 ? begin - 1 : begin;
    const std::size_t to = end < text.size() ? end + 1 : end;
    const std::string slot = DigitTemplate(text.substr(from, to - from), min_digits);
    const std::size_t cut_front = begin - from;
    const std::size_t cut_back = to - end;
    return slot.substr(cut_front, slot.size() - cut_front - cut_back);
}

}  // namespace

std::string DigitTemplate(const std::string& text, int32_t min_digits) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = CounterRunEnd(text, begin);
        if (IsCounterDigit(text[begin])) {
            out.append(TemplateLength(text, begin, end, min_digits), '0');
        } else {
            out.append(text, begin, end - begin);
        }
        begin = end;
    }
    return out;
}

CounterLayout LayoutCounterRuns(const std::string& text, const CounterTextWidth& measure, bool left_align_first_number,
                                int32_t min_digits) {
    CounterLayout layout;
    if (text.empty() || !measure) {
        return layout;
    }
    bool left_align_next = left_align_first_number && text.find('/') == std::string::npos;
    bool after_part_mark = false;  // the last run is the " · " between two parts
    float sum = 0.0f;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = CounterRunEnd(text, begin);
        std::string run = text.substr(begin, end - begin);
        if (!IsCounterDigit(text[begin])) {
            after_part_mark = run.find("\xC2\xB7") != std::string::npos;
            layout.runs.push_back(CounterRun{run, sum});
            sum += measure(run);
            left_align_next = left_align_next || run.find('/') != std::string::npos;
        } else {
            const float slot = measure(DigitSlot(text, begin, end, min_digits));
            const float padding = left_align_next ? 0.0f : slot - measure(run);
            // The " · " before a number moves over the number's padding to
            // meet it: left where it is, it trails the part before it
            // ("1001 ·      1 / 24") and reads as a cut text.
            if (after_part_mark) layout.runs.back().x += padding;
            after_part_mark = false;
            const float x = sum + padding;
            layout.runs.push_back(CounterRun{std::move(run), x});
            left_align_next = false;
            sum += slot;
        }
        begin = end;
    }
    layout.width = sum;
    return layout;
}
