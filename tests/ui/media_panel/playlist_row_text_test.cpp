/*
 * Checks a playlist row's texts in two stages: plain functions turn the row, its RAM fit and the
 * context into strings and flags, and a drawing step places those strings and returns their
 * rectangles. The drawing tests fill PlaylistRowFacts by hand, so they don't depend on how the
 * facts are built. DrawOnce starts at (10, 20) with a gap of 4, which lets the expected positions
 * be added up from line heights.
 */
#include "ui/media_panel/playlist_row_text.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/row_pill_colours.h"
#include "ui/theme.h"

namespace {

TEST(RowSecondLineTextTest, JoinsTheLeadTheLengthAndTheExtension) {
    // An empty lead or extension leaves no separator behind. A length of zero or less reads as
    // unknown, one frame is singular, and a missing file takes the place of the length even when
    // it is known.
    struct Case {
        const char* leading;
        int32_t frames;
        const char* trailing;
        bool missing;
        const char* expected;
    } cases[] = {
        {"v003", 120, "EXR", false, "v003 \xC2\xB7 120 frames \xC2\xB7 EXR"},
        {"", 0, "", false, "Unknown length"},
        {"", -4, "MOV", false, "Unknown length \xC2\xB7 MOV"},
        {"Grade", 1, "", false, "Grade \xC2\xB7 1 frame"},
        {"", 0, "MOV", true, "File missing \xC2\xB7 MOV"},
        {"v002", 1, "EXR", true, "v002 \xC2\xB7 File missing \xC2\xB7 EXR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowSecondLineText(c.leading, c.frames, c.trailing, c.missing), c.expected) << c.expected;
    }
    // Only the file name counts: the dot in the folder "a.b" is passed over, and a name without a
    // dot of its own, as in the last check, has no label.
    EXPECT_EQ(FileExtensionLabel("/shots/a.b/clip.mov"), "MOV");
    EXPECT_EQ(FileExtensionLabel("/shots/clip.tar-gz"), "");
    EXPECT_EQ(FileExtensionLabel("/shots.d/clip"), "");
}

TEST(BuildPlaylistRowFactsTest, FactsFollowTheRowsFit) {
    PlaylistItem row = PlaylistItemForPath("/m/shot_010.exr");
    row.duration = 200;
    RowRamFitFacts fit;
    fit.valid = true;
    fit.measured = true;
    fit.tier = 1;
    // 300 shifted left by 20 is 300 * 1048576 bytes, which the facts show as "300 MB".
    fit.weight = 300ULL << 20;
    // 100 of the row's 200 frames are held, giving "50% in RAM".
    fit.frames_held = 100;
    PlaylistRowTextContext context;
    PlaylistRowFacts model = BuildPlaylistRowFacts(row, true, fit, context);
    EXPECT_EQ(model.title, "shot_010.exr");
    EXPECT_EQ(model.badge_text, "PLAYING");
    EXPECT_EQ(model.second_line, "200 frames \xC2\xB7 EXR");
    EXPECT_TRUE(model.facts_shown);
    EXPECT_EQ(model.first_fact, "1/2");
    EXPECT_EQ(model.second_fact, "300 MB");
    EXPECT_TRUE(model.third_fact_shown);
    EXPECT_EQ(model.third_fact, "50% in RAM");
    EXPECT_EQ(model.dot_tooltip, RowRamStateLegend(1));
    EXPECT_FALSE(model.upload_shown);

    // Streaming overrides the rest: the tier, weight and held frames are still set, but none of
    // them is shown.
    fit.streamed = true;
    model = BuildPlaylistRowFacts(row, false, fit, context);
    EXPECT_EQ(model.first_fact, "streamed");
    EXPECT_EQ(model.second_fact, "read from disk");
    EXPECT_FALSE(model.third_fact_shown);

    // A fit that is valid but not measured shows a question mark in place of a tier.
    fit = RowRamFitFacts{};
    fit.valid = true;
    // The upload text appears only when the context asks for it, which is why the first model had
    // none.
    context.uploads_shown = true;
    row.upload_ready = true;
    row.upload_url = "https://example.invalid/x";
    model = BuildPlaylistRowFacts(row, false, fit, context);
    EXPECT_EQ(model.first_fact, "?");
    EXPECT_EQ(model.second_fact, "not measured yet");
    EXPECT_EQ(model.upload_text, "R2: Ready");
    EXPECT_EQ(model.upload_tooltip, "Pre-signed URL: https://example.invalid/x");
    EXPECT_EQ(model.upload_colour, StatusPillColor(false, 8, RowPillThemeGroup(ActiveThemeId())));
}

// Draws the facts once with the pointer far outside, so nothing is hovered. The start point and
// the gap are fixed here, and the tests add them up in their expected values.
PlaylistRowTextOutput DrawOnce(const PlaylistRowFacts& model, float width, float clip) {
    testsupport::HeadlessFrames frames;
    PlaylistRowTextOutput out;
    frames.Step(ImVec2(-100.0f, -100.0f), false,
                [&] { out = DrawPlaylistRowText(model, ImVec2(10.0f, 20.0f), width, clip, 4.0f); });
    return out;
}

TEST(DrawPlaylistRowTextTest, LongTitleIsCutAndTheBadgeFollowsIt) {
    PlaylistRowFacts model;
    model.title = "A very long shot title that cannot fit the narrow column at all";
    model.playing = true;
    model.badge_text = "PLAYING";
    model.second_line = "12 frames";
    const PlaylistRowTextOutput out = DrawOnce(model, 150.0f, 150.0f);
    EXPECT_TRUE(out.title_cut);
    ASSERT_TRUE(out.badge.drawn);
    EXPECT_FLOAT_EQ(out.badge.min_x, out.title.max_x + 8.0f);
    // The row ends at 10 + 150 = 160; half a pixel is allowed for rounding.
    EXPECT_LE(out.badge.max_x, 10.0f + 150.0f + 0.5f);
    // The second line starts below the 13 pixel title and the gap: 20 + 13 + 4 = 37.
    EXPECT_FLOAT_EQ(out.second_line.min_y, 20.0f + 13.0f + 4.0f);
    // Neither facts nor upload: two lines only.
    EXPECT_FALSE(out.dot.drawn);
    EXPECT_FALSE(out.facts.drawn);
    EXPECT_FALSE(out.upload.drawn);
}

TEST(DrawPlaylistRowTextTest, NarrowRowKeepsTheNameReadableAndTheBadgeBecomesADot) {
    PlaylistRowFacts model;
    model.title = "A very long clip name for the panel.mp4";
    model.playing = true;
    model.badge_text = "PLAYING";
    // The same facts at two widths: at 150 the badge still holds its word, over 30 pixels wide,
    // while at 118 it shrinks to a dot under 10.
    const PlaylistRowTextOutput wide_badge = DrawOnce(model, 150.0f, 150.0f);
    const PlaylistRowTextOutput narrow = DrawOnce(model, 118.0f, 118.0f);
    ASSERT_TRUE(narrow.badge.drawn);
    // The name keeps most of the row; the dot stays inside it.
    EXPECT_GT(narrow.title.max_x - narrow.title.min_x, 90.0f);
    EXPECT_LT(narrow.badge.max_x - narrow.badge.min_x, 10.0f);
    EXPECT_LE(narrow.badge.max_x, 10.0f + 118.0f + 0.5f);
    EXPECT_GT(wide_badge.badge.max_x - wide_badge.badge.min_x, 30.0f);
    // A short name beside the word needs no dot.
    model.title = "sh010";
    const PlaylistRowTextOutput short_name = DrawOnce(model, 118.0f, 118.0f);
    EXPECT_FALSE(short_name.title_cut);
    EXPECT_GT(short_name.badge.max_x - short_name.badge.min_x, 30.0f);
}

TEST(DrawPlaylistRowTextTest, NotPlayingTitleUsesTheWholeWidthAndFactsRunInOrder) {
    PlaylistRowFacts model;
    model.title = "shot";
    model.second_line = "x";
    model.facts_shown = true;
    model.first_fact = "1/1";
    model.second_fact = "12 MB";
    model.third_fact = "100% in RAM";
    model.third_fact_shown = true;
    model.upload_shown = true;
    model.upload_text = "R2: Pending...";
    const PlaylistRowTextOutput out = DrawOnce(model, 400.0f, 400.0f);
    EXPECT_FALSE(out.title_cut);
    EXPECT_FALSE(out.badge.drawn);
    // Adds the 12 pixel second line and another gap to the title's: 20 + 13 + 4 + 12 + 4 = 53.
    const float third_top = 20.0f + 13.0f + 4.0f + 12.0f + 4.0f;
    EXPECT_FLOAT_EQ(out.dot.min_y, third_top);
    EXPECT_FLOAT_EQ(out.first_fact.min_x, out.dot.max_x + 8.0f);
    EXPECT_LT(out.first_fact.max_x, out.second_fact.min_x);
    EXPECT_LT(out.second_fact.max_x, out.third_fact.min_x);
    // The facts rectangle runs from the first fact to the third; the dot before it and the upload
    // text after it are outside.
    EXPECT_FLOAT_EQ(out.facts.min_x, out.first_fact.min_x);
    EXPECT_FLOAT_EQ(out.facts.max_x, out.third_fact.max_x);
    EXPECT_FLOAT_EQ(out.upload.min_x, out.third_fact.max_x + 8.0f);
}

}  // namespace
