/*
 * Checks the text and geometry of a contact sheet card by calling its layout and naming functions
 * with widths as plain numbers, so no window or font takes part. The footer tests fill a sizes
 * struct, pass it to one layout call and compare rectangles, where a rectangle of no width stands
 * for an item left out. The name tests chain several functions: shared starts are found for a
 * list, a name is fitted to a width, the result is judged for lost words, and the room search is
 * held to that same judgement.
 */
#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

// The chip is aligned to the right margin and gives way only in height. With a 60 text it is 72
// wide: in a 130 slot it would start at 52, short of the 56 where a 50 wide pill set one margin in
// ends, so it drops to y 24. At 140 it starts at 62 and stays on the top margin. In the 60 slot
// right alignment would give -18, and the left margin of 6 holds instead.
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
        // Mirrors the rule that a zoom of zero or less counts as 1, so the last row expects a
        // height of 12 rather than 0.
        const float z = c.zoom > 0 ? c.zoom : 1.0f;
        EXPECT_FLOAT_EQ(layout.chip.y1 - layout.chip.y0, 12 * z) << c.name;
    }
}

TEST(CardFooterLayout, NoMarkNoChipAndGradeStaysInsideTheSlot) {
    CardFooterSizes sizes{40, 20, 1.0f};
    sizes.grade_w = 60;
    const CardFooterLayout none = LayoutCardFooter(sizes);
    EXPECT_EQ(none.chip.x1, none.chip.x0);
    EXPECT_EQ(none.grade.x1, none.grade.x0);  // wider than the slot: left out
    // Assigning a braced list replaces the whole struct, so the earlier grade_w of 60 is gone and
    // has to be set again.
    sizes = {120, 68, 1.0f};
    sizes.grade_w = 50;
    const CardFooterLayout grade = LayoutCardFooter(sizes);
    // The grade item hangs from the bottom right corner, one margin of 6 in from both edges: x 64
    // to 114 and y 40 to 62 in this 120 by 68 slot.
    EXPECT_FLOAT_EQ(grade.grade.x0, 120 - 6 - 50);
    EXPECT_FLOAT_EQ(grade.grade.y0, 68 - 6 - 22);
    EXPECT_FLOAT_EQ(grade.grade.y1, 68 - 6);
}

// Edges that only touch do not count as meeting, because every comparison is strict. An item
// without width meets nothing, which lets the checks below run on items that were left out.
bool FooterItemsMeet(const ContactSheetRect& a, const ContactSheetRect& b) {
    return a.x1 > a.x0 && b.x1 > b.x0 && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// An item without width passes wherever it lies. For the others the slot's own edges are still
// inside.
bool InsideTheSlot(const ContactSheetRect& r, const CardFooterSizes& s) {
    return r.x1 <= r.x0 || (r.x0 >= 0 && r.y0 >= 0 && r.x1 <= s.slot_w && r.y1 <= s.slot_h);
}

// A narrow card of the in-viewer layout (a day's shots at 1280x720) once had
// a pill wider than itself and "G" drawn over it.
TEST(CardFooterLayout, ItemsFitTheSlotTheyAreOnAndNeverCoverEachOther) {
    struct Case {
        const char* name;
        float slot_w, slot_h, chip_text_w;
        bool pill_short, grade_short, chip, grade;
        // Read only in rows where the grade item is expected; the 0 in the other rows is a filler.
        float grade_y0;
    };
    // The full pill 83 wide, its icon alone 18; "Grade" 46, "G" 16; b = 6, pill 15 high.
    const Case cases[] = {
        {"wide card: all whole", 148, 83, -1, false, false, false, true, 83 - 6 - 22},
        {"narrow card: icon pill, G right of it", 65, 36, -1, true, true, false, true, 36 - 6 - 22},
        {"mark under the pill, Grade under the mark", 148, 83, 40, false, false, true, true, 83 - 6 - 22},
        {"Grade lowered to the pill's height under the mark", 100, 60, 40, false, false, true, true, 60 - 6 - 15},
        {"no room under the mark: G on the pill's line", 65, 44, 20, true, true, true, true, 6},
        {"narrow card with a mark: the mark before the button", 50, 36, 40, true, true, true, false, 0},
        {"slot smaller than the icon pill: nothing", 20, 10, -1, false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        CardFooterSizes sizes{c.slot_w, c.slot_h, 1.0f};
        sizes.pill_w = 83;
        sizes.pill_short_w = 18;
        sizes.chip_text_w = c.chip_text_w;
        sizes.grade_w = 46;
        sizes.grade_short_w = 16;
        const CardFooterLayout layout = LayoutCardFooter(sizes);
        SCOPED_TRACE(c.name);
        // The two short flags are compared in every row, even where the item itself is left out,
        // so a change to their value for a dropped item shows up here.
        EXPECT_EQ(layout.pill_short, c.pill_short);
        EXPECT_EQ(layout.grade_short, c.grade_short);
        EXPECT_EQ(layout.chip.x1 > layout.chip.x0, c.chip);
        EXPECT_EQ(layout.grade.x1 > layout.grade.x0, c.grade);
        if (c.grade) {
            EXPECT_FLOAT_EQ(layout.grade.y0, c.grade_y0);
        }
        // In the 50 by 36 card the mark under the pill ends at 24 + 12 = 36, exactly the slot's
        // bottom, which passes only because the slot's edges are inclusive.
        for (const ContactSheetRect& r : {layout.pill, layout.chip, layout.grade}) EXPECT_TRUE(InsideTheSlot(r, sizes));
        EXPECT_FALSE(FooterItemsMeet(layout.pill, layout.chip));
        EXPECT_FALSE(FooterItemsMeet(layout.pill, layout.grade));
        EXPECT_FALSE(FooterItemsMeet(layout.chip, layout.grade));
    }
}

// At zoom 1 the bare margin is 8, one label line makes 28 and a second adds 14. Results are whole
// pixels: at 1.3 the 28 becomes 36.4 and then 36. Zero lines give the bare margin even with labels
// on, and with labels off the line count has no effect.
TEST(CardLabelBandHeight, AMarginAloneOrTheLabelRowBetweenTwoMargins) {
    struct Case {
        float z;
        bool labels;
        int lines;
        float height;
    };
    for (const Case& c : {Case{1, true, 1, 28}, Case{1, false, 1, 8}, Case{0.5f, true, 1, 14}, Case{1.3f, true, 1, 36},
                          Case{1.3f, false, 1, 10}, Case{1, true, 2, 42}, Case{1, true, 0, 8}, Case{2, false, 2, 16}})
        EXPECT_FLOAT_EQ(CardLabelBandHeight(c.z, c.labels, c.lines), c.height)
            << c.z << " " << c.labels << " " << c.lines;
}

// The state is recovered from the mark's leading word alone, so whatever follows it may vary. The
// match is case sensitive, and text that starts with no known word, the empty string included,
// reads as exact.
TEST(CardStateCode, ReadsTheMarksStart) {
    EXPECT_EQ(CardStateCode("LATE +3"), kCardLate);
    EXPECT_EQ(CardStateCode("MISSING f1003-1004"), kCardMissing);
    EXPECT_EQ(CardStateCode("UNREADABLE 12"), kCardUnreadable);
    EXPECT_EQ(CardStateCode("late"), kCardExact);
    EXPECT_EQ(CardStateCode(""), kCardExact);
}

}  // namespace

namespace {

// A shot and version passed in replace whatever the stem says, as the last row shows. Otherwise
// the token is taken out of the stem wherever it stands alone, in either case and more than once
// if need be, and put back after the dot. A trailing frame number or run of # goes for stems that
// are not movies, which leaves "1001" with an empty label.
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

// The separator is the dot with a blank on each side. Text without that exact sequence goes whole
// into shot, and version stays empty.
TEST(SplitCellLabel, CutsAtTheDotOrKeepsTheWhole) {
    const SplitLabel both = SplitCellLabel("sh010 \xC2\xB7 v002");
    EXPECT_EQ(both.shot, "sh010");
    EXPECT_EQ(both.version, "v002");
    const SplitLabel whole = SplitCellLabel("grey\xC2\xB7take");  // the dot without its blanks
    EXPECT_EQ(whole.shot, "grey\xC2\xB7take");
    EXPECT_EQ(whole.version, "");
}

}  // namespace

namespace {

// Every character 6 wide, the cut mark and the dot one each: whole-word
// checks need no font.
float SixPerCharacter(std::string_view text) {
    // UTF-8 continuation bytes begin with the bits 10 and are skipped, so the three-byte cut mark
    // measures 6 and not 18.
    float w = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) w += 6;
    return w;
}

TEST(FitCardName, ShotLeftVersionRightOrTheNameRulesLines) {
    // The label is 23 characters, 138 wide. The 6 passed with it below is the length of "sq010_",
    // the start that this name is taken to share with its neighbours.
    const std::string label = "sq010_sh020_comp \xC2\xB7 v002";  // 16 + 3 + 4 characters
    const CardNameLines wide = FitCardName(label, 200, SixPerCharacter, 6);
    EXPECT_EQ(wide.first, "sq010_sh020_comp");
    EXPECT_EQ(wide.version, "v002");
    EXPECT_TRUE(wide.second.empty());
    // Too narrow for shot and version on one line: the shared start goes first.
    const CardNameLines narrow = FitCardName(label, 70, SixPerCharacter, 6);
    // A width of 70 holds 11 characters. "comp", the dot and "v002" with their blanks are exactly
    // 11, or 66 wide, so they fill the second line and the version field stays empty.
    EXPECT_TRUE(narrow.version.empty());
    EXPECT_FALSE(narrow.second.empty());
    EXPECT_LE(SixPerCharacter(narrow.first), 70);
    EXPECT_LE(SixPerCharacter(narrow.second), 70);
    EXPECT_TRUE(CardNameKeepsItsWords(label, narrow, 6)) << narrow.first << " / " << narrow.second;
}

TEST(CardNameKeepsItsWords, EveryWordAfterTheSharedStartWholeAndInOrder) {
    const std::string label = "sq010_sh020_comp \xC2\xB7 v002";
    struct Case {
        const char* first;
        const char* second;
        const char* version;
        bool keeps;
    };
    // The shared "sq010_" may be whole or cut, since both forms keep the words. The last failing
    // row splits its literal in two because a hex escape takes in every hex digit after it, and
    // the c of "comp" would become part of the byte.
    const Case cases[] = {
        {"sq010_sh020_comp", "", "v002", true},
        {"\xE2\x80\xA6sh020_", "comp \xC2\xB7 v002", "", true},
        {"sq010_sh020_", "comp \xC2\xB7 v002", "", true},
        {"\xE2\x80\xA6sh020_", "co\xE2\x80\xA6v002", "", false},  // the department cut
        {"\xE2\x80\xA6sh0", "20_comp \xC2\xB7 v002", "", false},  // a number broken over the lines
        {"\xE2\x80\xA6v002", "", "", false},                      // shot and department dropped
        {"\xE2\x80\xA6"
         "comp \xC2\xB7 v002",
         "", "", false},  // the shot dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardNameKeepsItsWords(label, {c.first, c.second, c.version}, 6), c.keeps) << c.first << c.second;
}

TEST(CardNameRoom, TheNarrowestWidthThatKeepsTheWords) {
    const std::string label = "sq010_sh020_comp \xC2\xB7 v002";
    const float room = CardNameRoom(label, SixPerCharacter, 400, 6);
    EXPECT_TRUE(CardNameKeepsItsWords(label, FitCardName(label, room, SixPerCharacter, 6), 6));
    // One unit less must lose a word, which proves the returned width is the smallest and not
    // merely one that works.
    EXPECT_FALSE(CardNameKeepsItsWords(label, FitCardName(label, room - 1, SixPerCharacter, 6), 6));
    EXPECT_LE(room, SixPerCharacter("comp \xC2\xB7 v002"));
    // When no width up to the limit keeps the words, the limit itself is returned, so a caller
    // cannot read the result as proof that the name fits.
    EXPECT_FLOAT_EQ(CardNameRoom(label, SixPerCharacter, 20, 6), 20);  // never within reach
}

// A sheet's names, as the in-viewer layout reads them: the widest room is the
// one every name's own search gives, and a long sheet of like names is fitted
// about once a name rather than once a step of each name's search.
TEST(WidestCardNameRoom, TheWidestOfEveryNamesRoomFittingEachNameAboutOnce) {
    const std::string dot = " \xC2\xB7 ";
    struct Case {
        const char* name;
        std::vector<std::string> labels;
    } const cases[] = {
        {"one name", {"sh010" + dot + "v001"}},
        {"the longest first in the list", {"sq010_sh020_comp" + dot + "v002", "sh010" + dot + "v001", "v003"}},
        {"the longest last, and repeated",
         {"sh010" + dot + "v001", "sh010" + dot + "v001", "sq010_sh020_background_comp" + dot + "v012",
          "sq010_sh020_background_comp" + dot + "v012"}},
        {"a short name needing more room than a long one",
         {"a_b_c_d_e_f" + dot + "v1", "verylongshotname" + dot + "v001"}},
        {"no names", {}},
    };
    for (const Case& c : cases) {
        // Holds one start for each label, in the same order, so it has to be built from the very
        // list it is later used with.
        const std::vector<std::size_t> starts = DistinctNameStarts(c.labels);
        float expected = 0.0f;
        // The plain answer, one full search for each name, serves as the reference for the faster
        // function. An empty list leaves it at 0.
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            expected = std::max(expected, CardNameRoom(c.labels[i], SixPerCharacter, 400, starts[i]));
        EXPECT_FLOAT_EQ(WidestCardNameRoom(c.labels, starts, SixPerCharacter, 400), expected) << c.name;
    }

    std::vector<std::string> sheet;
    for (int i = 0; i < 1000; ++i) {
        char shot[16];
        std::snprintf(shot, sizeof shot, "sh%04d", i);
        sheet.push_back(shot + dot + "v001");
    }
    int measured = 0;
    // Wraps the same measure and counts its calls through a reference, so measured has to outlive
    // this object.
    const TextMeasure counted = [&measured](std::string_view text) {
        ++measured;
        return SixPerCharacter(text);
    };
    const std::vector<std::size_t> starts = DistinctNameStarts(sheet);
    const float room = WidestCardNameRoom(sheet, starts, counted, 400);
    // The names differ only in their digits and are equally long, so the first one's room stands
    // for all. This search uses the uncounted measure and does not add to the total.
    EXPECT_FLOAT_EQ(room, CardNameRoom(sheet.front(), SixPerCharacter, 400, starts.front()));
    // One fit measures a name's parts about eight times; a search of its own takes near 200.
    EXPECT_LE(measured, 12 * static_cast<int>(sheet.size()));
}

}  // namespace
