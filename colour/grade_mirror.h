#pragma once
// Which tracks the grading controls write (A, B, or both), and how an edit of
// track A's grade reaches track B when both are graded together: the grade is
// noted before the interface is drawn, and at the frame end only the fields
// that changed since then are copied, so B keeps its own other settings.
#include <cstdint>

#include "model/grading_params.h"

enum class GradingTarget : int32_t { kA = 0, kB = 1, kBoth = 2 };

// `edit_target`: 0 A, 1 B; `both` wins over it.
GradingTarget GradingTargetOf(int32_t edit_target, bool both);
// "A", "B" or "A+B".
const char* GradingTargetName(GradingTarget target);

// Copies into `track_b` the scalar fields (all but the channel view) and the
// hue ranges that differ bitwise between `before` and `now`, and each curve
// that changed, whole. True when track B's grade changed.
bool CopyChangedGradeFields(const GradingParams& before, const GradingParams& now, GradingParams& track_b);

// Track A's grade as it stood before the interface was drawn; main thread.
struct GradeMirror {
    GradingParams snapshot{};
    bool pending = false;
};

void SnapshotTrackAGrade(GradeMirror& mirror, const GradingParams& track_a);

struct GradeMirrorFacts {
    GradingTarget target = GradingTarget::kA;
    bool seat_drives = true;  // always outside a review session
    bool track_b_has_source = false;
};

// At the frame end: with both tracks graded, a pending snapshot, this seat
// driving and a source on B, A's changes since the snapshot go to B. The
// snapshot is spent whatever happened. True when B's grade changed.
bool MirrorGradeToTrackB(GradeMirror& mirror, const GradeMirrorFacts& facts, const GradingParams& track_a,
                         GradingParams& track_b);
