// A card wholly out of view is not drawn; the state report lays out its
// name's lines and footer items instead. They must lie where the card's draw
// puts them, whatever the card's size, zoom, labels, decision, grade and mark.
#include "app/contact_sheet/contact_sheet_card_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contact_sheet/contact_sheet_card_label.h"
#include "tests/support/headless_imgui.h"

namespace {

// One setup of the grid and card to compare. `point` is handed to the layout directly instead of
// being worked out from a grid slot, so a card can be put anywhere, also at fractions of a pixel.
struct Card {
    const char* what;
    float card_w, zoom, label_h;
    bool labels;
    int32_t status;
    bool saved;
    std::string mark;
    ImVec2 point;
};

// Compares without a tolerance: the layout has to give the very floats the draw gives, so a
// difference in rounding alone fails the case.
bool Same(const ContactSheetRect& a, const ContactSheetRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Width alone decides, so a rectangle with x1 equal to x0 is empty whatever its height.
bool Empty(const ContactSheetRect& r) { return r.x1 <= r.x0; }

// An item the draw left out (empty) and one laid out empty read the same.
bool SameItem(const ContactSheetRect& drawn, const ContactSheetRect& laid) {
    return Empty(drawn) ? Empty(laid) : Same(drawn, laid);
}

}  // namespace

// Runs 2 badge settings x 7 cards x 2 rows = 28 combinations. Each is laid out and then drawn
// within one ImGui frame, and the rectangles the draw functions return are the measure for the
// layout.
TEST(ContactSheetCardLayout, UndrawnCardsPartsLieWhereTheDrawPutsThem) {
    const HeadlessImGui imgui(ImVec2(1920.0f, 1080.0f));
    const std::vector<ContactSheetCardRow> rows = {
        {"/shots/sh0010_comp_v003.mov", "sh0010 · v003", 0, false, 0, 16.0f / 9.0f, 240},
        {"/shots/sq020_sh0480_lighting_precomp_v012.mov", "sq020_sh0480_lighting_precomp · v012", 1, true, 0, 2.39f,
         240},
    };
    // Several points lie below the 1080 high display, as 2122.5 and 3010 do, since cards out of
    // view are the ones whose layout stands in for a draw.
    const Card cards[] = {
        {"a labelled card at full size", 220, 1.0f, 60, true, 0, false, "", {12, 12}},
        {"a late frame's chip, far down a long sheet", 220, 1.0f, 60, true, 1, true, "LATE +3", {1212, 2122.5f}},
        {"a narrow card shortens its items", 80, 1.0f, 60, true, 2, true, "MISSING 1001 1002", {276, 2233}},
        {"zoomed in", 220, 2.0f, 60, true, 2, false, "UNREADABLE 1017", {12.25f, 40}},
        {"zoomed out", 220, 0.5f, 60, true, 0, true, "LATE +12", {420, 3010}},
        {"no labels", 220, 1.0f, 12, false, 1, false, "MISSING 9", {12, 12}},
        {"pictures only", 160, 1.0f, 0, false, 0, true, "LATE +1", {12, 12}},
    };
    for (const bool badges : {true, false}) {
        for (const Card& c : cards) {
            ContactSheetGridGeometry grid;
            grid.columns = 4;
            grid.card_w = c.card_w;
            grid.zoom = c.zoom;
            grid.label_h = c.label_h;
            grid.gap = 24.0f;
            grid.top = 12.0f;
            for (int32_t index = 0; index < static_cast<int32_t>(rows.size()); ++index) {
                const ContactSheetCardRow& row = rows[static_cast<size_t>(index)];
                imgui.Frame([&] {
                    ImGui::Begin("sheet");
                    ImDrawList* draw = ImGui::GetWindowDrawList();
                    // The body and the footer items feed both the layout and the draw, so the
                    // comparison covers where the parts lie within the body, not the body's own
                    // rectangles.
                    const ContactSheetCardBody body = LayOutContactSheetCardBody(grid, rows, index, c.point, c.labels);
                    const CardFooterItems items = ContactSheetCardFooterItems(grid, row, c.mark, badges);
                    const float z = ContactSheetCardZoom(grid);
                    const ContactSheetCardParts laid = LayOutContactSheetCardParts(body, items, z);

                    // The pill, the chip and the grade button all take their places from this one
                    // footer layout, so it has to be made before any of them is drawn.
                    const CardFooterLayout footer = LayOutCardFooter(body.rects, items, z);
                    // A body may come without a name, which must not be dereferenced; the empty
                    // list then requires the layout to have no name lines either.
                    const std::vector<ContactSheetRect> names =
                        body.name ? DrawCardLabel(draw, body.rects, *body.name, z) : std::vector<ContactSheetRect>{};
                    const ContactSheetRect pill = DrawDecisionPillOnCard(draw, body.rects, footer, row.status, z);
                    const ContactSheetRect chip = DrawCardStateChip(draw, body.rects, footer, items.mark, z);
                    const ContactSheetRect grade =
                        DrawGradeButton(draw, body.rects, footer, index, row.saved_settings, z);
                    ImGui::End();

                    const std::string where = std::string(c.what) + ", row " + std::to_string(index) +
                                              (badges ? ", badges on" : ", badges off");
                    // Checked first because the loop below indexes both lists by the drawn count.
                    // A failed ASSERT returns from this lambda only, so the remaining combinations
                    // still run.
                    ASSERT_EQ(laid.name_rects.size(), names.size()) << where;
                    for (size_t k = 0; k < names.size(); ++k)
                        EXPECT_TRUE(Same(laid.name_rects[k], names[k])) << where << ", name line " << k;
                    EXPECT_TRUE(SameItem(pill, laid.pill)) << where << ", pill";
                    EXPECT_TRUE(SameItem(chip, laid.chip)) << where << ", chip";
                    EXPECT_TRUE(SameItem(grade, laid.grade)) << where << ", grade";
                    // The mark's text is reported only when its chip was drawn; it is compared
                    // with the text in `items`, which is what the chip was drawn from, rather than
                    // with the card's full mark.
                    EXPECT_EQ(laid.mark, Empty(chip) ? std::string() : items.mark) << where << ", mark";
                });
            }
        }
    }
}
