/*
 * Turns per-frame statistics into report lines in two passes: gaps in the sequence's numbering
 * first, then one walk through the measured frames in index order that merges neighbours with the
 * same finding into runs. The walk classifies a frame with KindOf, holds at most one OpenRun and
 * hands it to FlushCheckRun when the finding changes or an index is skipped. Both passes add lines
 * through Append, so they share one limit.
 */
#include <cmath>
#include <cstdio>

#include "playback/technical_check/technical_check.h"

namespace {

struct OpenRun {
    bool open = false;
    int32_t kind = 0;
    // An index into the clip; NumberOf turns it into the displayed number when the run is flushed.
    int32_t first = 0;
    float peak = 0.0f;
};

// An index past the list, or an empty list as for a movie, counts from first_number instead: index
// 5 with first_number 100 gives 105.
int32_t NumberOf(int32_t index, const std::vector<int32_t>& numbers, int32_t first_number) {
    return numbers.size() > static_cast<size_t>(index) ? numbers[static_cast<size_t>(index)] : index + first_number;
}

void Append(TechnicalCheckLines& out, TechnicalCheckLine line) {
    if (out.lines.size() < kMaxCheckLines) out.lines.push_back(std::move(line));
    else
        ++out.omitted;
}

const char* FindingText(int32_t kind) {
    switch (kind) {
        case kCheckBlack: return "black or empty";
        case kCheckNonFinite: return "NaN or infinite pixels";
        case kCheckUnlike: return "unlike both neighbors (a broken frame?)";
        case kCheckClipped: return "clipped whites";
        default: return "crushed blacks";
    }
}

void FlushCheckRun(OpenRun& run, int32_t last, const std::vector<int32_t>& numbers, int32_t first_number,
                   TechnicalCheckLines& out) {
    // A closed run is ignored, so the build can flush once more after its loop without checking.
    if (!run.open) return;
    TechnicalCheckLine line;
    line.kind = run.kind;
    line.first_index = run.first;
    line.first_number = NumberOf(run.first, numbers, first_number);
    line.last_number = NumberOf(last, numbers, first_number);
    line.text = std::string(run.first == last ? "Frame " : "Frames ") +
                TechnicalCheckRangeText(line.first_number, line.last_number) + ": " + FindingText(run.kind);
    if (run.kind == kCheckClipped || run.kind == kCheckCrushed) {
        char peak[32];
        std::snprintf(peak, sizeof peak, " (%.0f %%)", static_cast<double>(run.peak));
        line.text += peak;
    }
    Append(out, std::move(line));
    run.open = false;
}

// The finding of a measured frame, or -1.
int32_t KindOf(const std::map<int32_t, FrameCheckStats>& measured,
               std::map<int32_t, FrameCheckStats>::const_iterator at) {
    const FrameCheckStats& s = at->second;
    // A dark frame that also holds non-finite pixels is left to the next test.
    if (s.max_luma <= 0.02f && s.non_finite == 0) return kCheckBlack;
    if (s.non_finite > 0) return kCheckNonFinite;
    if (at != measured.begin()) {
        const auto prev = std::prev(at), next = std::next(at);
        // Both neighbours must be measured and directly adjacent. They must also resemble each
        // other, so a plain cut is not reported: mean differences of 0.20 to each side count only
        // if the sides differ by less than 0.04.
        if (next != measured.end() && prev->first == at->first - 1 && next->first == at->first + 1 &&
            CellGridDistance(prev->second, s) > 0.12f && CellGridDistance(s, next->second) > 0.12f &&
            CellGridDistance(prev->second, next->second) < 0.04f)
            return kCheckUnlike;
    }
    if (s.white_percent >= 10.0f) return kCheckClipped;
    if (s.black_percent >= 25.0f) return kCheckCrushed;
    return -1;
}

}  // namespace

float CellGridDistance(const FrameCheckStats& a, const FrameCheckStats& b) {
    float sum = 0.0f;
    for (int i = 0; i < 64; ++i) sum += std::fabs(a.cells[i] - b.cells[i]);
    // 1/64, which makes the sum a mean over the cells: a single cell off by 0.64 gives 0.01.
    return sum * 0.015625f;
}

std::string TechnicalCheckRangeText(int32_t first, int32_t last) {
    if (first == last) return std::to_string(first);
    return std::to_string(first) + "-" + std::to_string(last);
}

TechnicalCheckLines BuildTechnicalCheckLines(const std::map<int32_t, FrameCheckStats>& measured,
                                             const std::vector<int32_t>& numbers, int32_t first_number) {
    TechnicalCheckLines out;
    // Gaps need no statistics, yet they too are reported only once a frame has been measured.
    if (measured.empty()) return out;
    for (size_t i = 1; i < numbers.size(); ++i) {
        // 64 bits keep p + 1 from overflowing at the largest frame number.
        const int64_t p = numbers[i - 1], c = numbers[i];
        // Consecutive, repeated and descending numbers leave no gap. For 10 followed by 14 the
        // line covers 11 to 13, and first_index is that of frame 14.
        if (p + 1 >= c) continue;
        TechnicalCheckLine line;
        line.kind = kCheckMissing;
        line.first_index = static_cast<int32_t>(i);
        line.first_number = static_cast<int32_t>(p + 1);
        line.last_number = static_cast<int32_t>(c - 1);
        line.text = std::string(p + 1 == c - 1 ? "Frame " : "Frames ") +
                    TechnicalCheckRangeText(line.first_number, line.last_number) + " missing";
        Append(out, std::move(line));
    }
    OpenRun run;
    int32_t previous = -2;
    for (auto at = measured.begin(); at != measured.end(); ++at) {
        const int32_t index = at->first;
        // A frame not measured between two measured ones ends the run.
        if (run.open && index != previous + 1) FlushCheckRun(run, previous, numbers, first_number, out);
        const int32_t kind = KindOf(measured, at);
        // A frame without a finding has kind -1, which differs from any open run's kind and so
        // ends it.
        if (run.open && kind != run.kind) FlushCheckRun(run, previous, numbers, first_number, out);
        // The peak restarts at 0 here and is raised below, this frame included.
        if (kind >= 0 && !run.open) run = {true, kind, index, 0.0f};
        if (kind == kCheckClipped) run.peak = std::max(run.peak, at->second.white_percent);
        if (kind == kCheckCrushed) run.peak = std::max(run.peak, at->second.black_percent);
        previous = index;
    }
    FlushCheckRun(run, previous, numbers, first_number, out);
    return out;
}
