/*
 * Checks the rules for folding notes of the same media into one set: drawings frame by frame,
 * attachments by hash and text by content. The drawing and attachment merges change their first
 * argument, so later calls in a test build on earlier ones. The rule that tells a repeated stroke
 * from a new one is also checked alone, by table, as is the shot name taken from a display name.
 */
#include "playlist/kept_notes.h"

#include <gtest/gtest.h>

#include <string>

#include "playlist/kept_notes_matching.h"

namespace {

Stroke Line(float x, const std::string& author = "", const std::string& version = "") {
    Stroke stroke;
    stroke.points = {{x, 0.1f, 1.0f}, {x, 0.9f, 0.5f}};
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    stroke.author.name = author;
    // An rgb of -1 goes with an empty name and marks the author as unknown.
    stroke.author.rgb = author.empty() ? -1 : 0x00FF00;
    stroke.version = version;
    return stroke;
}

NoteAttachment Picture(char digit) {
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, digit);
    attachment.name = std::string("pic-") + digit;
    return attachment;
}

TEST(KeptNotesMergeTest, SameStrokeFromTwoRowsIsKeptOnceAndGainsTheAuthor) {
    RowDrawings kept;
    RowDrawings first;
    first[10].strokes = {Line(0.2f)};
    first[11].strokes = {};  // a frame without strokes is not a drawing
    MergeFrameDrawings(kept, first);

    RowDrawings second;
    second[10].strokes = {Line(0.2f, "Ann", "shot_v2"), Line(0.5f)};
    // The unsigned stroke at 0.2 is recognised as Ann's and takes over her name, colour and
    // version. The one at 0.5 is new, which makes two.
    MergeFrameDrawings(kept, second);

    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[10].strokes.size(), 2u);
    EXPECT_EQ(kept[10].strokes[0].author.name, "Ann");
    EXPECT_EQ(kept[10].strokes[0].author.rgb, 0x00FF00);
    EXPECT_EQ(kept[10].strokes[0].version, "shot_v2");
    EXPECT_EQ(FramesWithDrawings(kept), 1);

    // A stroke of another author is another drawing, not a repeat.
    RowDrawings other;
    // The kept stroke is Ann's by now, so Bob's identical line is added. Against an unsigned
    // stroke it would have counted as a repeat.
    other[10].strokes = {Line(0.2f, "Bob")};
    MergeFrameDrawings(kept, other);
    EXPECT_EQ(kept[10].strokes.size(), 3u);
}

TEST(KeptNotesMergeTest, StrokeMatchingIgnoresOnlyUnknownAuthorAndVersion) {
    struct MatchCase {
        Stroke a;
        Stroke b;
        bool match;
    };
    // The next three strokes each differ from Line(0.2f) in one field only, so each failed match
    // points to that field.
    Stroke moved = Line(0.2f);
    moved.points[1].pressure = 0.4f;
    Stroke resized = Line(0.2f);
    resized.size = 9.0f;
    Stroke on_b = Line(0.2f);
    on_b.track = 1;
    const MatchCase cases[] = {
        {Line(0.2f), Line(0.2f, "Ann", "v3"), true},
        {Line(0.2f, "Ann", "v3"), Line(0.2f, "Ann", "v3"), true},
        {Line(0.2f, "", "v3"), Line(0.2f, "", "v4"), false},
        {Line(0.2f, "Ann"), Line(0.2f, "Bob"), false},
        {Line(0.2f), moved, false},
        {Line(0.2f), resized, false},
        {Line(0.2f), on_b, false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(StrokesMatch(c.a, c.b), c.match) << c.a.author.name << "/" << c.b.author.name;
    }
}

TEST(KeptNotesMergeTest, AttachmentsMergeBySha256UpToEight) {
    std::vector<NoteAttachment> kept = {Picture('a')};
    EXPECT_EQ(MergeNoteAttachments(kept, {Picture('a'), Picture('b')}), 1);
    std::vector<NoteAttachment> many;
    for (char digit = 'c'; digit <= 'k'; ++digit) many.push_back(Picture(digit));  // nine more
    // Two are kept, so six of the nine fit: c to h go in, and i, j and k are dropped. The result
    // counts those added.
    EXPECT_EQ(MergeNoteAttachments(kept, many), 6);
    ASSERT_EQ(kept.size(), kMaxKeptAttachments);
    EXPECT_EQ(kept.back().sha256, std::string(64, 'h'));
}

TEST(KeptNotesMergeTest, NoteTextMergeNeverRepeatsOrLosesText) {
    struct TextCase {
        const char* kept;
        const char* added;
        const char* merged;
    };
    // Blank text on either side gives way to the other, text already contained is not added, and
    // new text follows after an empty line.
    const TextCase cases[] = {
        {"Fix the sky", "  \n", "Fix the sky"},
        {" \t", "Fix the sky", "Fix the sky"},
        {"Fix the sky and the grain", "the grain", "Fix the sky and the grain"},
        {"Fix the sky", "Grain too", "Fix the sky\n\nGrain too"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(MergeNoteText(c.kept, c.added), c.merged) << c.added;
}

TEST(KeptNotesMergeTest, ShotNameDropsTheVersionTail) {
    struct ShotCase {
        const char* display;
        const char* override_name;
        const char* shot;
    };
    // The space and dash before v3 go along with the version. A name that is nothing but a version
    // stays whole, so the shot never becomes empty here.
    const ShotCase cases[] = {
        {"sh010_comp_v012", "", "sh010_comp"},
        {"sh010_comp_v012", "SH010", "SH010"},
        {"sh010 -v3", "", "sh010"},
        {"v012", "", "v012"},  // nothing left before the version
        {"plate.0001.exr", "", "plate.0001.exr"},
    };
    for (const ShotCase& c : cases) EXPECT_EQ(ShotNameOf(c.display, c.override_name), c.shot) << c.display;
}

}  // namespace
