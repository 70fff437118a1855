#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <gtest/gtest.h>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"

namespace {

TEST(CardFooterLayout, TheChipSitsTopRightUnlessItWouldMeetThePill) {
    struct Case {
        const char* name;
        float slot_w, pill_w, chip_text_w, zoom;
        float chip_x, chip_y;
    };
    // b = 6z; chip width 12z + text; under the pill at round(b/2) + b + round(15z).
    const Case cases[] = {
        {"room beside the pill", 220, 50, 60, 1.0f, 220 - 6 - 72, 6},
        {"meets the pill", 130, 50, 60, 1.0f, 130 - 6 - 72, 3 + 6 + 15},
        {"just clear of the pill", 140, 50, 60, 1.0f, 140 - 6 - 72, 6},
        {"no pill, narrow slot", 60, 0, 60, 1.0f, 6, 6},
        {"zoomed", 440, 100, 120, 2.0f, 440 - 12 - 144, 12},
        {"zoom not positive counts as 1", 220, 50, 60, 0.0f, 220 - 6 - 72, 6},
    };
    for (const Case& c : cases) {
        CardFooterSizes sizes{c.slot_w, 120, c.zoom};
        sizes.pill_w = c.pill_w;
        sizes.chip_text_w = c.chip_text_w;
        const CardFooterLayout layout = LayoutCardFooter(sizes);
        EXPECT_FLOAT_EQ(layout.chip.x0, c.chip_x) << c.name;
        EXPECT_FLOAT_EQ(layout.chip.y0, c.chip_y) << c.name;
        const float z = c.zoom > 0 ? c.zoom : 1.0f;
        EXPECT_FLOAT_EQ(layout.chip.y1 - layout.chip.y0, 12 * z) << c.name;
    }
}

TEST(CardFooterLayout, NoMarkNoChipAndGradeStaysInsideTheSlot) {
    CardFooterSizes sizes{40, 20, 1.0f};
    sizes.grade_w = 60;
    const CardFooterLayout layout = LayoutCardFooter(sizes);
    EXPECT_EQ(layout.chip.x1, layout.chip.x0);
    EXPECT_FLOAT_EQ(layout.grade.x0, 0.0f);  // wider than the slot: from its left edge
    EXPECT_FLOAT_EQ(layout.grade.y0, 0.0f);
    EXPECT_FLOAT_EQ(layout.grade.y1, 22.0f);
}

TEST(CardLabelBandHeight, AMarginAloneOrTheLabelRowBetweenTwoMargins) {
    struct Case {
        float z;
        bool labels;
        float height;
    };
    for (const Case& c :
         {Case{1, true, 28}, Case{1, false, 8}, Case{0.5f, true, 14}, Case{1.3f, true, 36}, Case{1.3f, false, 10}})
        EXPECT_FLOAT_EQ(CardLabelBandHeight(c.z, c.labels), c.height) << c.z << " " << c.labels;
}

TEST(CardStateCode, ReadsTheMarksStart) {
    EXPECT_EQ(CardStateCode("LATE +3"), kCardLate);
    EXPECT_EQ(CardStateCode("MISSING f1003-1004"), kCardMissing);
    EXPECT_EQ(CardStateCode("UNREADABLE 12"), kCardUnreadable);
    EXPECT_EQ(CardStateCode("late"), kCardExact);
    EXPECT_EQ(CardStateCode(""), kCardExact);
}

}  // namespace

namespace {

TEST(ContactSheetCellLabel, TellsShotAndVersionFromTheFileName) {
    struct Case {
        const char* stem;
        const char* token;
        bool not_movie;
        const char* shot;
        const char* version;
        const char* label;
    };
    const Case cases[] = {
        {"shot_010_comp_v002", "V002", false, "", "", "shot_010_comp \xC2\xB7 v002"},
        {"seq.1001", "", true, "", "", "seq"},
        {"plate_v003.####", "v003", true, "", "", "plate \xC2\xB7 v003"},
        {"v002_sh010_v002", "v002", false, "", "", "sh010 \xC2\xB7 v002"},
        {"sh010_v0021", "v002", false, "", "", "sh010_v0021 \xC2\xB7 v002"},  // not standing alone
        {"grey", "", false, "", "", "grey"},
        {"grey.tmp", "", false, "", "", "grey"},  // a short letters-only suffix goes too
        {"grey.final", "", false, "", "", "grey.final"},
        {"1001", "", true, "", "", ""},
        {"anything", "v001", false, "SH020", "approved_take", "SH020 \xC2\xB7 approved_take"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactSheetCellLabel(c.stem, c.token, c.not_movie, c.shot, c.version), c.label) << c.stem;
}

TEST(SplitCellLabel, CutsAtTheDotOrKeepsTheWhole) {
    const SplitLabel both = SplitCellLabel("sh010 \xC2\xB7 v002");
    EXPECT_EQ(both.shot, "sh010");
    EXPECT_EQ(both.version, "v002");
    const SplitLabel whole = SplitCellLabel("grey\xC2\xB7take");  // the dot without its blanks
    EXPECT_EQ(whole.shot, "grey\xC2\xB7take");
    EXPECT_EQ(whole.version, "");
}

}  // namespace
