// The Review Notes view drawn headless: what it reports for each card, and
// which request a click on a paint-over gives.
#include <gtest/gtest.h>

#include <array>
#include <imgui.h>

#include "review/notes/notes_file_exported.h"
#include "review/notes/notes_view.h"
#include "review/notes/strokes_thumbnail.h"
#include "tests/ui/headless_frame.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

// Draws the notes view into a headless ImGui frame and checks the state it returns: rectangles,
// shown titles and requested actions. Tests fill a NotesShotView with cards and one editor per
// card, usually draw twice so the layout settles, then aim the mouse at rectangles from the last
// result. Later tests measure the vertices that stroke thumbnails add to the draw list, and the
// last one checks the report shown after an export.
NotesShotCard Card(int32_t row) {
    NotesShotCard card;
    card.row = row;
    card.number = "0" + std::to_string(row + 1);
    card.title = "sh0" + std::to_string(row + 1) + "0";
    return card;
}

class NotesViewDrawn : public ::testing::Test {
protected:
    // One call is one ImGui frame, and the returned state describes that frame alone, so a request
    // from a click is lost unless the caller keeps this result. The default mouse position lies
    // outside the window, so nothing is hovered.
    NotesViewState Draw(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        NotesViewState out;
        frames_.Step(mouse, down, [&] { out = DrawNotesView(view_, hooks_); });
        return out;
    }

    // Press and release at the point, as a click.
    NotesViewState Click(ImVec2 at) {
        // ImGui needs to see the pointer over an item before the press, and a button normally
        // fires on release. That makes three frames, and the last one carries the request.
        Draw(at, false);
        Draw(at, true);
        return Draw(at, false);
    }

    testsupport::HeadlessFrames frames_{ImVec2(600.0f, 900.0f)};
    NotesShotView view_;
    NotesViewHooks hooks_;
    std::array<NoteEditBuffer, 2> buffers_;
};

TEST_F(NotesViewDrawn, EveryCardReportsItsPiecesInOrderEvenWhereOneIsMissing) {
    view_.cards = {Card(0), Card(3)};
    view_.cards[1].passage_text = "1003-1007";
    // Editors are matched to cards by position, so each card needs one. They point into the
    // fixture's buffers, which have to outlive the drawing.
    for (size_t i = 0; i < 2; ++i) view_.editors.push_back({&buffers_[i], nullptr});
    Draw();
    const NotesViewState out = Draw();
    // These are playlist rows, not positions in the card list: the second card reports 3, not 1.
    EXPECT_EQ(out.rows, (std::vector<int32_t>{0, 3}));
    ASSERT_EQ(out.passage_rects.size(), 2u);
    EXPECT_FALSE(out.passage_rects[0].drawn) << "no passage, yet a place kept for it";
    EXPECT_TRUE(out.passage_rects[1].drawn);
    ASSERT_EQ(out.editor_rects.size(), 2u);
    EXPECT_LT(out.card_rects[0].max_y, out.card_rects[1].min_y + 1.0f) << "the cards do not overlap";
    EXPECT_GE(out.editor_rects[1].min_y, out.card_rects[1].min_y);
    // Neither card was given earlier notes, yet each has an entry here, so one index fits all of
    // these lists.
    EXPECT_EQ(out.earlier_heading_rects.size(), 2u);
}

TEST_F(NotesViewDrawn, AThumbnailClickGoesToItsFrameAndItsCrossDeletesIt) {
    view_.cards = {Card(2)};
    view_.cards[0].paint_overs = {PaintOverThumb{7, "frame 1008", "A", 0, 0}};
    view_.editors.push_back({&buffers_[0], nullptr});
    Draw();
    NotesViewState out = Draw();
    ASSERT_EQ(out.thumbnail_rects.at(0).size(), 1u);
    const ItemRect thumb = out.thumbnail_rects[0][0];
    const ItemRect cross = out.cross_rects.at(0).at(0);
    // Halfway between the thumbnail's left edge and the cross's left edge, and 5 pixels above the
    // bottom: inside the thumbnail but clear of the cross.
    out = Click(ImVec2((thumb.min_x + cross.min_x) / 2, thumb.max_y - 5));
    EXPECT_EQ(out.goto_row, 2);
    // The request carries the frame index 7, not the 1008 in the label, so the receiver must not
    // subtract the start frame again.
    EXPECT_EQ(out.goto_frame, 7);
    EXPECT_EQ(out.delete_paint_over_row, -1);
    out = Click(ImVec2((cross.min_x + cross.max_x) / 2, (cross.min_y + cross.max_y) / 2));
    EXPECT_EQ(out.delete_paint_over_row, 2);
    EXPECT_EQ(out.delete_paint_over_frame, 7);
    EXPECT_EQ(out.goto_row, -1) << "the cross is not also a visit";
}

TEST_F(NotesViewDrawn, APaintOverCrossShowsOnlyWhileTheMouseIsOverItsThumbnail) {
    view_.cards = {Card(1)};
    // No picture behind the drawings: a "Go" button that still goes to the frame.
    view_.cards[0].paint_overs = {
        PaintOverThumb{3, "frame 1004 \u00b7 00:00:41:20 and a long tail", "A v003 | B v005", -1, 0}};
    view_.editors.push_back({&buffers_[0], nullptr});
    Draw();
    NotesViewState out = Draw();
    const ItemRect thumb = out.thumbnail_rects.at(0).at(0);
    // The size is fixed at 150 by 84 even without a picture and with a label too long for it, so
    // neither changes the layout.
    EXPECT_NEAR(thumb.max_x - thumb.min_x, 150.0f, 0.5f);
    EXPECT_NEAR(thumb.max_y - thumb.min_y, 84.0f, 0.5f);
    EXPECT_EQ(out.visible_crosses, 0) << "the mouse is elsewhere";
    const ImVec2 inside((thumb.min_x + thumb.max_x) / 2, (thumb.min_y + thumb.max_y) / 2);
    Draw(inside);
    // The cross is counted on the second frame with the mouse in place, once hovering has settled.
    EXPECT_EQ(Draw(inside).visible_crosses, 1);
    out = Click(inside);
    EXPECT_EQ(out.goto_row, 1);
    EXPECT_EQ(out.goto_frame, 3);
    // Well beyond the thumbnail's lower right corner, again for two frames so the hover can end.
    Draw(ImVec2(thumb.max_x + 200, thumb.max_y + 200));
    EXPECT_EQ(Draw(ImVec2(thumb.max_x + 200, thumb.max_y + 200)).visible_crosses, 0)
        << "hidden again off the thumbnail";
}

TEST(NotesViewTitles, CardsOfOneShotCutToTheirOwnVersionsInANarrowPanel) {
    testsupport::HeadlessFrames frames{ImVec2(330.0f, 600.0f)};
    NotesShotView view;
    std::array<NoteEditBuffer, 2> buffers;
    for (int32_t row = 0; row < 2; ++row) {
        NotesShotCard card = Card(row);
        // The bytes C2 B7 are the middle dot in UTF-8. The two titles differ only in their last
        // digit, so a cut at the end would make them look the same.
        card.title = "sq010_sh010_comp_precomp_master \xC2\xB7 v00" + std::to_string(row + 1);
        view.cards.push_back(card);
        view.editors.push_back({&buffers[static_cast<std::size_t>(row)], nullptr});
    }
    NotesViewState out;
    for (int i = 0; i < 2; ++i)
        frames.Step(ImVec2(-1, -1), false, [&] { out = DrawNotesView(view, NotesViewHooks{}); });
    ASSERT_EQ(out.shown_titles.size(), 2u);
    for (int32_t row = 0; row < 2; ++row) {
        const std::string& shown = out.shown_titles[static_cast<std::size_t>(row)];
        EXPECT_NE(shown, view.cards[static_cast<std::size_t>(row)].title) << "the panel is narrow enough to cut";
        // The start and the last four bytes must both survive, which leaves the middle as the
        // place to cut: "sq010_" stays in front and "v001" or "v002" at the end.
        EXPECT_EQ(shown.rfind("sq010_", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 4), "v00" + std::to_string(row + 1)) << shown;
    }
}

// Among cards of several shots a cut title keeps the shot that tells it
// apart, and the picture narrows so the title has room in a narrow panel
// (one where the pill shows its icon alone).
TEST(NotesViewTitles, ACardOfAnotherShotKeepsItsShotWhenCut) {
    testsupport::HeadlessFrames frames{ImVec2(260.0f, 600.0f)};
    NotesShotView view;
    std::array<NoteEditBuffer, 3> buffers;
    const char* titles[] = {"sq010_sh010_comp_precomp \xC2\xB7 v001", "sq010_sh010_comp_precomp \xC2\xB7 v002",
                            "sq010_sh020_lighting_key \xC2\xB7 v003"};
    std::vector<std::string> names;
    for (int32_t row = 0; row < 3; ++row) {
        NotesShotCard card = Card(row);
        card.title = titles[row];
        names.push_back(card.title);
        view.cards.push_back(card);
        view.editors.push_back({&buffers[static_cast<std::size_t>(row)], nullptr});
    }
    // The starts are worked out from all titles together, since what sets one apart depends on the
    // others. Change a title and they have to be computed again.
    const std::vector<std::size_t> starts = DistinctNameStarts(names);
    for (std::size_t i = 0; i < 3; ++i) view.cards[i].title_distinct_start = starts[i];
    NotesViewState out;
    for (int i = 0; i < 2; ++i)
        frames.Step(ImVec2(-1, -1), false, [&] { out = DrawNotesView(view, NotesViewHooks{}); });
    ASSERT_EQ(out.shown_titles.size(), 3u);
    const std::string& third = out.shown_titles[2];
    EXPECT_NE(third, titles[2]) << "the panel is narrow enough to cut";
    // All three titles begin with "sq010_", so keeping only the head and the version would lose
    // "sh020", the part that names this card's shot.
    EXPECT_NE(third.find("sh020"), std::string::npos) << third;
    EXPECT_EQ(third.substr(third.size() - 4), "v003") << third;
    EXPECT_EQ(out.shown_titles[0].substr(out.shown_titles[0].size() - 4), "v001") << out.shown_titles[0];
    // Cut even on two lines beside the least picture, the name takes the
    // picture's room: the playlist's row still shows the picture.
    EXPECT_FALSE(out.row_pictures.at(0).rect.drawn) << "the picture gave way to the title";
}

// The notes panel at its narrowest: three cards of two shots, two of them
// versions of one. Each title takes a second line rather than lose the shot,
// and stays on one line where there is room.
TEST(NotesViewTitles, TitlesOfTwoShotsAndTheirVersionsShowWholeInTheNarrowPanel) {
    const std::vector<std::string> titles = {"sq010_sh010_comp \xC2\xB7 v001", "sq010_sh020_comp \xC2\xB7 v001",
                                             "sq010_sh020_comp \xC2\xB7 v002"};
    const std::vector<std::size_t> starts = DistinctNameStarts(titles);
    // The same titles at two widths: 256 forces the second line, and 600 shows that the break is
    // not made when there is room.
    for (const float panel : {256.0f, 600.0f}) {
        SCOPED_TRACE(panel);
        testsupport::HeadlessFrames frames{ImVec2(panel, 600.0f)};
        NotesShotView view;
        std::array<NoteEditBuffer, 3> buffers;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            NotesShotCard card = Card(static_cast<int32_t>(i));
            card.title = titles[i];
            card.title_distinct_start = starts[i];
            view.cards.push_back(card);
            view.editors.push_back({&buffers[i], nullptr});
        }
        NotesViewState out;
        for (int i = 0; i < 2; ++i)
            frames.Step(ImVec2(-1, -1), false, [&] { out = DrawNotesView(view, NotesViewHooks{}); });
        ASSERT_EQ(out.shown_titles.size(), titles.size());
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const std::string& shown = out.shown_titles[i];
            const std::size_t line_break = shown.find('\n');
            // A break has to appear in the narrow panel and must not appear in the wide one, so
            // both directions are checked at once.
            EXPECT_EQ(line_break == std::string::npos, panel > 256.0f) << shown;
            std::string joined = shown;
            if (line_break != std::string::npos) joined.erase(line_break, 1);
            // With the newline taken out the text equals the title exactly, so wrapping neither
            // drops a character nor adds a hyphen or an ellipsis.
            EXPECT_EQ(joined, titles[i]) << "whole, broken after a word: " << shown;
            // The break comes right after an underscore, which stays at the end of the first line.
            if (line_break != std::string::npos) EXPECT_EQ(shown[line_break - 1], '_') << shown;
            // Whole on two lines beside it, the name leaves the picture its place, one that still scrubs.
            const ItemRect picture = out.row_pictures.at(i).rect;
            // The picture keeps at least 48 pixels of width at both panel sizes.
            EXPECT_GE(picture.max_x - picture.min_x, 48.0f) << shown;
        }
    }
}

TEST(StrokesThumbnail, MirrorsPointsAsTheRowShowsItsPicture) {
    testsupport::HeadlessFrames frames;
    Stroke stroke;
    // Both corners are the same point, so the shape shrinks to a dot and its vertices show where
    // that point landed.
    stroke.points = {{0.25f, 0.25f, 1.0f}, {0.25f, 0.25f, 1.0f}};
    stroke.type = kStrokeShape;
    stroke.color = {1, 0, 0, 1};
    stroke.size = 12.0f;
    ImVec2 lowest(1e9f, 1e9f);
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The window's draw list may already hold vertices, so only those added after this count
        // are measured.
        const int before = draw->VtxBuffer.Size;
        DrawStrokesThumbnail(draw, {stroke}, 100, 50, 160, 90, true, true);
        for (int i = before; i < draw->VtxBuffer.Size; ++i) {
            lowest.x = std::min(lowest.x, draw->VtxBuffer[i].pos.x);
            lowest.y = std::min(lowest.y, draw->VtxBuffer[i].pos.y);
        }
    });
    // Mirrored both ways, 0.25 becomes 0.75: x = 100 + 120 = 220 and y = 50 + 67.5 = 117.5.
    // Unmirrored, the point would lie near 140 and 72.5, far outside the 3 pixel tolerance.
    EXPECT_NEAR(lowest.x, 100 + 0.75f * 160, 3.0f) << "outline and its antialiasing around the mirrored corner";
    EXPECT_NEAR(lowest.y, 50 + 0.75f * 90, 3.0f);
}

// A long text placed right of the middle wraps inside the thumbnail as it
// does on the picture, instead of one line running off its right edge.
TEST(StrokesThumbnail, WrapsALongTextInsideItsBox) {
    testsupport::HeadlessFrames frames;
    Stroke stroke;
    stroke.type = kStrokeText;
    // Starting at 0.55 of 160 pixels, the text has only 72 pixels left to the right edge when it
    // is not mirrored.
    stroke.points = {{0.55f, 0.4f, 1.0f}};
    stroke.text = "Soften the edge of the matte along the left shoulder and the hair";
    stroke.color = {0, 1, 0, 1};
    stroke.size = 20.0f;
    const float x = 100, y = 50, w = 160, h = 90;
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        // The bounds start inside out, so if no vertex is added, low stays above high and the
        // assertion below stops the test before the edge checks mislead.
        ImVec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        frames.Step(ImVec2(-1, -1), false, [&] {
            ImDrawList* draw = ImGui::GetWindowDrawList();
            const int before = draw->VtxBuffer.Size;
            DrawStrokesThumbnail(draw, {stroke}, x, y, w, h, flip, false);
            for (int i = before; i < draw->VtxBuffer.Size; ++i) {
                low = ImVec2(std::min(low.x, draw->VtxBuffer[i].pos.x), std::min(low.y, draw->VtxBuffer[i].pos.y));
                high = ImVec2(std::max(high.x, draw->VtxBuffer[i].pos.x), std::max(high.y, draw->VtxBuffer[i].pos.y));
            }
        });
        ASSERT_LT(low.x, high.x) << "nothing drawn";
        EXPECT_GE(low.x, x - 1);
        EXPECT_LE(high.x, x + w + 1) << "the text runs off the thumbnail's right edge";
        EXPECT_GE(low.y, y - 1);
        EXPECT_LE(high.y, y + h + 1);
        // Size 20 is measured against a height of 1080, so here it is 20 * 90 / 1080, about 1.67
        // pixels. Three lines at 1.5 times that make 7.5 pixels, more than a single line would
        // cover.
        EXPECT_GT(high.y - low.y, 3.0f * 20.0f * h / 1080.0f * 1.5f) << "drawn on one line, not wrapped";
    }
}

}  // namespace

TEST(NotesFileExported, ListsEightMissingPicturesThenHowManyMore) {
    std::vector<std::string> missing;
    for (int i = 1; i <= 8; ++i) missing.push_back("row " + std::to_string(i));
    // Exactly eight names still fit, so the list comes back unchanged with no closing line.
    EXPECT_EQ(MissingPictureLines(missing), missing);
    missing.push_back("row 9");
    missing.push_back("row 10");
    const std::vector<std::string> lines = MissingPictureLines(missing);
    // Ten names give the first eight and one closing line; the number in it is 10 - 8 = 2, the
    // names left out.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.back(), "and 2 more");
    NotesFileExportedView view;
    ShowNotesFileExported(view, "/r/notes.csv", "", missing);
    EXPECT_TRUE(view.open && view.open_request);
    EXPECT_EQ(view.path, "/r/notes.csv");
    // ImGui takes a window's identity from the part after "###", so the visible words before it
    // can change without making it another window. Only those words are compared.
    EXPECT_EQ(NotesFileExportedTitle(view).substr(0, NotesFileExportedTitle(view).find("###")), "Exported");
    // The same view is used again, so the failure has to replace the earlier result instead of
    // leaving "Exported" in the title.
    ShowNotesFileExported(view, "/r/notes.csv", "No space left on device", {});
    EXPECT_EQ(NotesFileExportedTitle(view).substr(0, NotesFileExportedTitle(view).find("###")), "Export failed");
}
