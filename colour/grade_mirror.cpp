/*
 * Carries edits from one grade to another by a three-way comparison: a field moves only when the
 * earlier and current states of the first grade differ, and the result tells whether the second
 * grade took a new value. SnapshotTrackAGrade has to run before the edits and MirrorGradeToTrackB
 * after them, with the GradeMirror holding the earlier state in between. Scalars and hue ranges
 * are compared bit by bit, curves by their point values.
 */
#include "colour/grade_mirror.h"

#include <cstring>

namespace {

// Copies one plain field when it changed bitwise; a NaN that stays a NaN is no change.
// NOLINTBEGIN(bugprone-suspicious-memory-comparison): bitwise on purpose, for that NaN
template <typename T>
bool CopyIfChanged(const T& before, const T& now, T& target) {
    if (std::memcmp(&before, &now, sizeof(T)) == 0) return false;
    // Compared before the assignment, because afterwards the two would match. If A goes from 1.0
    // to 1.5 and B already holds 1.5, the answer is false although A changed.
    const bool differs = std::memcmp(&target, &now, sizeof(T)) != 0;
    target = now;
    return differs;
}
// NOLINTEND(bugprone-suspicious-memory-comparison)

bool SameCurve(const GradeCurve& a, const GradeCurve& b) {
    if (a.count != b.count) return false;
    // Runs over the whole array, not just the first `count` points, so a difference in an unused
    // slot also makes two curves differ.
    for (size_t i = 0; i < a.points.size(); ++i)
        if (!(a.points[i].x == b.points[i].x && a.points[i].y == b.points[i].y)) return false;
    return true;
}

bool CopyScalars(const GradingParams& before, const GradingParams& now, GradingParams& b) {
    // The |= evaluates its right side even when `changed` is already true; a short-circuiting ||
    // would stop copying after the first field that differed.
    bool changed = false;
    changed |= CopyIfChanged(before.exposure, now.exposure, b.exposure);
    changed |= CopyIfChanged(before.gamma, now.gamma, b.gamma);
    // Components are copied one by one: an edit of rgb[1] leaves B's rgb[0] and rgb[2] alone.
    for (size_t k = 0; k < 3; ++k) changed |= CopyIfChanged(before.rgb[k], now.rgb[k], b.rgb[k]);
    changed |= CopyIfChanged(before.brightness, now.brightness, b.brightness);
    changed |= CopyIfChanged(before.contrast, now.contrast, b.contrast);
    changed |= CopyIfChanged(before.in_black, now.in_black, b.in_black);
    changed |= CopyIfChanged(before.in_white, now.in_white, b.in_white);
    changed |= CopyIfChanged(before.in_gamma, now.in_gamma, b.in_gamma);
    changed |= CopyIfChanged(before.out_black, now.out_black, b.out_black);
    changed |= CopyIfChanged(before.out_white, now.out_white, b.out_white);
    changed |= CopyIfChanged(before.hue, now.hue, b.hue);
    changed |= CopyIfChanged(before.saturation, now.saturation, b.saturation);
    changed |= CopyIfChanged(before.white_balance_temp, now.white_balance_temp, b.white_balance_temp);
    changed |= CopyIfChanged(before.white_balance_tint, now.white_balance_tint, b.white_balance_tint);
    for (size_t k = 0; k < 3; ++k) changed |= CopyIfChanged(before.offset[k], now.offset[k], b.offset[k]);
    // The channel view is each track's own: the loop sets it on both grades.
    changed |= CopyIfChanged(before.input_space, now.input_space, b.input_space);
    changed |= CopyIfChanged(before.display_space, now.display_space, b.display_space);
    changed |= CopyIfChanged(before.stages_off, now.stages_off, b.stages_off);
    return changed;
}

bool CopyRanges(const HueRanges& before, const HueRanges& now, HueRanges& b) {
    bool changed = false;
    for (size_t i = 0; i < now.ranges.size(); ++i) {
        changed |= CopyIfChanged(before.ranges[i].hue, now.ranges[i].hue, b.ranges[i].hue);
        changed |= CopyIfChanged(before.ranges[i].saturation, now.ranges[i].saturation, b.ranges[i].saturation);
        changed |= CopyIfChanged(before.ranges[i].lightness, now.ranges[i].lightness, b.ranges[i].lightness);
    }
    changed |= CopyIfChanged(before.lightness, now.lightness, b.lightness);
    return changed;
}

}  // namespace

GradingTarget GradingTargetOf(int32_t edit_target, bool both) {
    if (both) return GradingTarget::kBoth;
    // Any number other than 1 means A.
    return edit_target == 1 ? GradingTarget::kB : GradingTarget::kA;
}

const char* GradingTargetName(GradingTarget target) {
    switch (target) {
        case GradingTarget::kB: return "B";
        case GradingTarget::kBoth: return "A+B";
        case GradingTarget::kA: break;
    }
    return "A";
}

bool CopyChangedGradeFields(const GradingParams& before, const GradingParams& now, GradingParams& track_b) {
    bool changed = CopyScalars(before, now, track_b);
    for (size_t c = 0; c < now.curves.channels.size(); ++c) {
        const GradeCurve& edited = now.curves.channels[c];
        // A changed curve replaces B's whole curve, since its count and points belong together; an
        // untouched one leaves B's own curve in place.
        if (SameCurve(before.curves.channels[c], edited)) continue;
        changed |= !SameCurve(track_b.curves.channels[c], edited);
        track_b.curves.channels[c] = edited;
    }
    changed |= CopyRanges(before.ranges, now.ranges, track_b.ranges);
    return changed;
}

void SnapshotTrackAGrade(GradeMirror& mirror, const GradingParams& track_a) {
    // A second call before the mirroring moves the baseline, so changes made between the two calls
    // are not copied.
    mirror.snapshot = track_a;
    mirror.pending = true;
}

bool MirrorGradeToTrackB(GradeMirror& mirror, const GradeMirrorFacts& facts, const GradingParams& track_a,
                         GradingParams& track_b) {
    const bool pending = mirror.pending;
    // Lowered before the checks, so a snapshot from a frame that copies nothing cannot be compared
    // again later, when A may have moved on.
    mirror.pending = false;
    if (!pending || facts.target != GradingTarget::kBoth || !facts.seat_drives || !facts.track_b_has_source)
        return false;
    return CopyChangedGradeFields(mirror.snapshot, track_a, track_b);
}
