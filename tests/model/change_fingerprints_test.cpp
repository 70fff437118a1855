// The change fingerprints: the stored one's exact value and what each of the
// two fingerprints notices and ignores.
#include "model/change_fingerprints.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"

namespace {

// Two points, the second 0.1 to the right, in opaque red. Strokes from different arguments differ
// in position or text, which lets a test tell their order.
Stroke Line(float x, float y, const char* text = "") {
    Stroke stroke;
    stroke.points = {{x, y, 1.0f}, {x + 0.1f, y, 1.0f}};
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    stroke.text = text;
    return stroke;
}

PlaylistItem RowWith(std::initializer_list<std::pair<int32_t, std::vector<Stroke>>> frames) {
    PlaylistItem row;
    row.path = "/m/a.mov";
    // Indexing creates the frame's entry; a frame number given twice would keep the later strokes.
    for (const auto& [frame, strokes] : frames) row.annotations[frame].strokes = strokes;
    return row;
}

}  // namespace

// The fixed number pins the starting value of the stored fingerprint, since fingerprints saved
// earlier match only while it stays the same. The hex form is lowercase and padded to 16 digits.
TEST(ChangeFingerprints, AnEmptyKeyWithoutDrawingsIsTheSeed) {
    EXPECT_EQ(FrameDrawingsFingerprint("", {}), 0x14650fb0739d0383ull);
    EXPECT_EQ(FingerprintHex(FrameDrawingsFingerprint("", {})), "14650fb0739d0383");
    EXPECT_EQ(FingerprintHex(0), "0000000000000000");
    EXPECT_EQ(FingerprintHex(0xABCull), "0000000000000abc");
}

TEST(ChangeFingerprints, WhatChangesThemAndWhatDoesNot) {
    const PlaylistItem base = RowWith({{10, {Line(0.1f, 0.2f), Line(0.3f, 0.4f, "t")}}});
    const uint64_t stored = FrameDrawingsFingerprint("note", base.annotations);
    const RowReviewPrint print = RowReviewFingerprint(base);

    PlaylistItem empty_frame = base;
    // Indexing adds frame 99 to the map without strokes. Such an entry must count as no drawing
    // for both fingerprints.
    empty_frame.annotations[99].strokes.clear();
    EXPECT_EQ(FrameDrawingsFingerprint("note", empty_frame.annotations), stored);
    EXPECT_EQ(RowReviewFingerprint(empty_frame), print);

    PlaylistItem pressure = base;
    // Pen pressure is left out of both fingerprints, so a change to it alone goes unnoticed.
    pressure.annotations[10].strokes[0].points[0].pressure = 0.2f;
    EXPECT_EQ(FrameDrawingsFingerprint("note", pressure.annotations), stored);
    EXPECT_EQ(RowReviewFingerprint(pressure), print);

    PlaylistItem swapped = base;
    // The same strokes in another order are another drawing, as order enters both hashes.
    std::swap(swapped.annotations[10].strokes[0], swapped.annotations[10].strokes[1]);
    EXPECT_NE(FrameDrawingsFingerprint("note", swapped.annotations), stored);
    EXPECT_NE(RowReviewFingerprint(swapped).drawings_hash, print.drawings_hash);

    // Coordinates that round to the same 0.00001 are one drawing for the events.
    PlaylistItem nudged = base;
    // Moves x from 0.1 to about 0.1000001. That is a different float, which the stored fingerprint
    // notices, but both round to 0.10000 in the review print.
    nudged.annotations[10].strokes[0].points[0].x += 1e-7f;
    EXPECT_NE(FrameDrawingsFingerprint("note", nudged.annotations), stored);
    EXPECT_EQ(RowReviewFingerprint(nudged).drawings_hash, print.drawings_hash);

    // The key text is hashed together with the drawings.
    EXPECT_NE(FrameDrawingsFingerprint("note!", base.annotations), stored);

    PlaylistItem status = base;
    status.status = 1;
    EXPECT_NE(RowReviewFingerprint(status), print);
    PlaylistItem noted = base;
    noted.notes = "darker";
    EXPECT_NE(RowReviewFingerprint(noted).notes_hash, print.notes_hash);
    // Notes and drawings have separate hashes, so a new note doesn't look like a new drawing.
    EXPECT_EQ(RowReviewFingerprint(noted).drawings_hash, print.drawings_hash);
}

TEST(ChangeFingerprints, FramesCountInAscendingOrderWhateverTheMapHolds) {
    // Both rows hold frames 3, 7 and 40 with equal strokes but are filled in different orders.
    // Results that followed insertion order would differ.
    const PlaylistItem one = RowWith({{3, {Line(0.1f, 0.1f)}}, {40, {Line(0.2f, 0.2f)}}, {7, {Line(0.3f, 0.3f)}}});
    const PlaylistItem two = RowWith({{7, {Line(0.3f, 0.3f)}}, {40, {Line(0.2f, 0.2f)}}, {3, {Line(0.1f, 0.1f)}}});
    EXPECT_EQ(FrameDrawingsFingerprint("", one.annotations), FrameDrawingsFingerprint("", two.annotations));
    EXPECT_EQ(RowReviewFingerprint(one), RowReviewFingerprint(two));
    EXPECT_EQ(DrawnFrameNumbers(one.annotations), (std::vector<int32_t>{3, 7, 40}));
}
