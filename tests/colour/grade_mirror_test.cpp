/*
 * Checks how edits made to track A's grade are carried to track B. A snapshot of A is taken before
 * the edits, and later the current grade is compared with it field by field, so B receives the
 * differences and keeps its own look elsewhere. The copy depends on the target, the driving seat
 * and a source on B, and it uses up the snapshot.
 */
#include "colour/grade_mirror.h"

#include <gtest/gtest.h>

#include <cmath>

namespace grade_mirror_test {

// Saturation and the second curve are already changed before the snapshot. They differ from B but
// not from the snapshot, so they must not travel.
GradingParams Graded() {
    GradingParams grade;
    grade.saturation = 0.4f;
    grade.curves.channels[1].count = 3;
    grade.curves.channels[1].points[2] = {0.5f, 0.7f};
    return grade;
}

TEST(GradeMirror, OnlyWhatChangedSinceTheSnapshotReachesTrackB) {
    const GradingParams before = Graded();
    GradingParams now = before;
    now.exposure = 1.5f;
    now.mask = kMaskRed;  // each track keeps its own channel view
    now.curves.channels[0].count = 3;
    now.curves.channels[0].points[1] = {0.5f, 0.6f};
    now.curves.channels[0].points[2] = {1.0f, 1.0f};
    now.ranges.ranges[2].hue = 12.0f;

    GradingParams b;
    b.saturation = 1.3f;
    b.contrast = 1.2f;
    b.curves.channels[3].count = 4;
    // The result tells whether B was altered, not whether A was edited; the repeat call at the end
    // returns false for the same edit.
    EXPECT_TRUE(CopyChangedGradeFields(before, now, b));
    EXPECT_EQ(b.exposure, 1.5f);
    EXPECT_EQ(b.saturation, 1.3f) << "B's own saturation stays";
    EXPECT_EQ(b.contrast, 1.2f);
    EXPECT_EQ(b.mask, kMaskAll);
    // Curves are compared and copied as whole channels, because a count without its matching
    // points would leave B with a broken mixture.
    EXPECT_EQ(b.curves.channels[0].count, 3) << "a changed curve goes whole";
    EXPECT_EQ(b.curves.channels[0].points[1].y, 0.6f);
    EXPECT_EQ(b.curves.channels[1].count, 2) << "an unchanged curve stays B's";
    EXPECT_EQ(b.curves.channels[3].count, 4);
    EXPECT_EQ(b.ranges.ranges[2].hue, 12.0f);

    // The same change again finds B already there.
    EXPECT_FALSE(CopyChangedGradeFields(before, now, b));
}

TEST(GradeMirror, ANaNThatStaysIsNoEdit) {
    GradingParams before;
    // NaN is unequal to itself, so a plain comparison would see an edit on every call and
    // overwrite B's gamma of 1.
    before.gamma = std::nanf("");
    GradingParams b;
    EXPECT_FALSE(CopyChangedGradeFields(before, before, b));
    EXPECT_EQ(b.gamma, 1.0f);
}

TEST(GradeMirror, MirrorsOnlyWithBothTracksADrivingSeatAndASourceOnB) {
    struct Case {
        GradingTarget target;
        bool drives;
        bool source;
        bool mirrored;
    };
    const Case cases[] = {
        {GradingTarget::kBoth, true, true, true},   {GradingTarget::kA, true, true, false},
        {GradingTarget::kB, true, true, false},     {GradingTarget::kBoth, false, true, false},
        {GradingTarget::kBoth, true, false, false},
    };
    for (const Case& c : cases) {
        GradeMirror mirror;
        GradingParams a;
        // The snapshot has to come before the edit. Taken afterwards, it would equal the current
        // grade and nothing would be copied.
        SnapshotTrackAGrade(mirror, a);
        a.white_balance_temp = 0.3f;
        GradingParams b;
        EXPECT_EQ(MirrorGradeToTrackB(mirror, {c.target, c.drives, c.source}, a, b), c.mirrored)
            << GradingTargetName(c.target) << " drives " << c.drives << " source " << c.source;
        EXPECT_EQ(b.white_balance_temp, c.mirrored ? 0.3f : 0.0f);
        // It is cleared even when a condition blocks the copy. A snapshot left pending would make
        // a later call treat old edits as new ones.
        EXPECT_FALSE(mirror.pending) << "the snapshot is spent every frame";
    }
    // Without a snapshot taken this tick, nothing is copied.
    GradeMirror idle;
    GradingParams a, b;
    a.exposure = 2.0f;
    EXPECT_FALSE(MirrorGradeToTrackB(idle, {GradingTarget::kBoth, true, true}, a, b));
}

TEST(GradeMirror, TargetNames) {
    EXPECT_STREQ(GradingTargetName(GradingTargetOf(0, false)), "A");
    EXPECT_STREQ(GradingTargetName(GradingTargetOf(1, false)), "B");
    // The second argument wins over the track index: index 1 alone means B, but with the flag set
    // the target is both tracks.
    EXPECT_STREQ(GradingTargetName(GradingTargetOf(1, true)), "A+B");
}

}  // namespace grade_mirror_test
