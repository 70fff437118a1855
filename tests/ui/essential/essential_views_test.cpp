/*
 * Checks the essential interface's views at two levels. Plain functions for drop positions, In and
 * Out marks, layout heights and label texts are called with values and compared directly. The
 * views are drawn in headless frames from a model: one frame yields the rectangles of the drawn
 * items, and later frames move the mouse to the centre of such a rectangle, press and release.
 * Since the output is filled again by each draw, a result has to be read right after the frame
 * that produces it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/headless_frame.h"
#include "ui/essential/essential_inspector_view.h"
#include "ui/essential/essential_shots_view.h"
#include "ui/essential/essential_status_row.h"
#include "ui/essential/essential_transport_view.h"
#include "ui/essential/essential_viewer_toolbar.h"

namespace {

TEST(EssentialShotDrop, FitsOnlyRealMovesOfRowsThatExistNow) {
    struct Case {
        int32_t source, position, rows;
        bool fits;
    };
    // `position` is a gap between rows, from 0 to `rows`, while `source` is a row, from 0 to rows
    // - 1. Row 0 dropped in gap 0 or 1 stays where it is, so neither fits; row 1 dropped in gap 3
    // of 3 rows becomes the last one. With no rows nothing fits.
    const Case cases[] = {{0, 2, 3, true},   {2, 0, 3, true},  {0, 0, 3, false}, {0, 1, 3, false}, {3, 0, 3, false},
                          {-1, 0, 3, false}, {0, 4, 3, false}, {1, 3, 3, true},  {0, 1, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ShotDropFits(c.source, c.position, c.rows), c.fits) << c.source << " -> " << c.position;
}

TEST(EssentialTransportPoints, TabsClampAndDragWithinTheClip) {
    int32_t in = 0, out = 0;
    // A mark of -1 is unset: In then shows at the first frame and Out at the last, 99 for 100
    // frames.
    ShownInOut(100, -1, -1, in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 99);
    // In is cut from 150 to 99, and Out, set at 20, is raised to 99 so that it never shows before
    // In.
    ShownInOut(100, 150, 20, in, out);  // a mark past a shorter clip's end
    EXPECT_EQ(in, 99);
    EXPECT_EQ(out, 99);
    // An empty clip has no last frame; both marks go to 0 rather than to -1.
    ShownInOut(0, 5, 9, in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 0);

    int32_t new_in = -1, new_out = -1;
    EXPECT_TRUE(DragInOut(true, 30, 10, 20, new_in, new_out));  // In past Out pushes Out along
    EXPECT_EQ(new_in, 30);
    EXPECT_EQ(new_out, 30);
    // Dragging a mark to the frame where it already stands reports no change, as does the matching
    // case for Out below.
    EXPECT_FALSE(DragInOut(true, 10, 10, 20, new_in, new_out));
    EXPECT_TRUE(DragInOut(false, 5, 10, 20, new_in, new_out));  // Out before In puts both there
    EXPECT_EQ(new_in, 5);
    EXPECT_EQ(new_out, 5);
    EXPECT_FALSE(DragInOut(false, 20, 10, 20, new_in, new_out));
    // Out moves to 15 and In stays at 10, because the two do not cross.
    EXPECT_TRUE(DragInOut(false, 15, 10, 20, new_in, new_out));
    EXPECT_EQ(new_in, 10);
    EXPECT_EQ(new_out, 15);
}

TEST(EssentialTransportLayout, TheStripGrowsTallOnlyWhenWantedAndRoomy) {
    const TransportLayout thin = TransportLayoutFor(300.0f, 1.0f, false);
    EXPECT_FALSE(thin.tall);
    EXPECT_EQ(thin.strip_height, 10.0f);
    // The thin strip takes just what it needs: the height ends 34 pixels below the top of the
    // status part, however much room is offered. The tall one below fills all 300 pixels.
    EXPECT_EQ(thin.total_height, thin.status_y + 34.0f);
    const TransportLayout tall = TransportLayoutFor(300.0f, 1.0f, true);
    EXPECT_TRUE(tall.tall);
    EXPECT_EQ(tall.total_height, 300.0f);
    EXPECT_FALSE(TransportLayoutFor(130.0f, 1.0f, true).tall) << "less than 24 pixels left for the strip";
}

TEST(EssentialStatusRowTexts, KeysSentenceAndAllDecided) {
    // An empty label means that no key is bound; it is written out so that the three places keep
    // their order.
    EXPECT_EQ(DecideKeysSentence({"1", "", "3"}), "1 / Unbound / 3 decide and move to the next shot");
    EXPECT_TRUE(StatusRowAllDecided(true, 3, 0, false));
    EXPECT_FALSE(StatusRowAllDecided(true, 3, 1, false));
    EXPECT_FALSE(StatusRowAllDecided(true, 3, 0, true)) << "a next shot is still to see";
    EXPECT_FALSE(StatusRowAllDecided(false, 3, 0, false));
    // Nothing is pending here either, but with a count of 0 there is nothing to call decided.
    EXPECT_FALSE(StatusRowAllDecided(true, 0, 0, false));
}

TEST(EssentialContextTexts, JoinsOnlyWhatIsSet) {
    ShotContext context;
    context.sequence = "SQ01";
    context.shot = "SH010";
    EXPECT_EQ(JoinContextPath(context), "SQ01 / SH010");
    EXPECT_EQ(JoinDepartmentArtist(context), "");
    context.artist = "Ana";
    EXPECT_EQ(JoinDepartmentArtist(context), "Ana");
    context.department = "Comp";
    // The department comes first although the artist was set first: the order is fixed by the
    // function, and the separator appears only between two set parts.
    EXPECT_EQ(JoinDepartmentArtist(context), "Comp \u00b7 Ana");
    EXPECT_EQ(ShotTitleText("SH010", ""), "SH010");
    EXPECT_EQ(ShotTitleText("", "v003"), "v003");
    EXPECT_EQ(ShotTitleText("SH010", "v003"), "SH010 \u00b7 v003");
    // A negative count shows as 0.
    EXPECT_EQ(OnionFramesLabel(-1, 2), "0\u00b72");
}

// Every part in which the tracks differ is named, however many differ.
TEST(EssentialCompareChips, NameEveryPartTheTracksDifferIn) {
    const auto shot = [](const char* name, const char* department, const char* version) {
        ShotContext context;
        context.shot = name;
        context.department = department;
        context.version = version;
        return context;
    };
    struct Case {
        ShotContext a, b;
        const char* a_text;
        const char* b_text;
    };
    // In these cases shot and version are shown even when equal, and the department is added only
    // where the tracks differ in it: "comp" on both sides is left out of the first pair. In the
    // last pair one department is empty, so that side drops the part together with its separator.
    const Case cases[] = {
        {shot("sh020", "comp", "v001"), shot("sh020", "comp", "v002"), "sh020 \u00b7 v001", "sh020 \u00b7 v002"},
        {shot("sh020", "comp", "v001"), shot("sh020", "lgt", "v001"), "sh020 \u00b7 comp \u00b7 v001",
         "sh020 \u00b7 lgt \u00b7 v001"},
        {shot("sh020", "comp", "v001"), shot("sh020", "lgt", "v002"), "sh020 \u00b7 comp \u00b7 v001",
         "sh020 \u00b7 lgt \u00b7 v002"},
        {shot("sh010", "comp", "v001"), shot("sh030", "plate", "v002"), "sh010 \u00b7 comp \u00b7 v001",
         "sh030 \u00b7 plate \u00b7 v002"},
        {shot("sh020", "", "v001"), shot("sh020", "lgt", "v001"), "sh020 \u00b7 v001", "sh020 \u00b7 lgt \u00b7 v001"},
    };
    for (const Case& c : cases) {
        const CompareChipTexts texts = CompareChipTextsOf(c.a, c.b);
        EXPECT_EQ(texts.a, c.a_text);
        EXPECT_EQ(texts.b, c.b_text);
    }
}

TEST(EssentialNotesBox, GrowsFromThreeToTwelveLines) {
    // Three lines of 10 pixels with 8 of padding above and below give 46; twelve give 136. The
    // last argument is the room available, which caps the height at 80, but the three line minimum
    // wins over it when only 20 are left.
    EXPECT_EQ(EssentialNotesBoxHeight(1, 10.0f, 8.0f, 1000.0f), 46.0f);
    EXPECT_EQ(EssentialNotesBoxHeight(40, 10.0f, 8.0f, 1000.0f), 136.0f);
    EXPECT_EQ(EssentialNotesBoxHeight(40, 10.0f, 8.0f, 80.0f), 80.0f);
    EXPECT_EQ(EssentialNotesBoxHeight(40, 10.0f, 8.0f, 20.0f), 46.0f) << "never below three lines";
}

// A note longer than the old 16384-byte buffer is edited whole: typing into
// it keeps every other byte.
TEST(EssentialInspectorView, ALongNoteIsEditedWholeNeverCut) {
    testsupport::HeadlessFrames frames(ImVec2(800.0f, 600.0f));
    std::string note(20000, 'a');
    EssentialInspectorModel model;
    model.has_shot = true;
    model.title = "SH010";
    // The model holds a pointer, so typing changes `note` itself; the string must outlive the
    // frames that draw it.
    model.note = &note;
    model.note_editor_id = "row#0";
    EssentialInspectorOutput out;
    const auto draw = [&] { out = DrawEssentialInspector(model); };
    frames.Step(ImVec2(0, 0), false, draw);
    ASSERT_TRUE(out.notes.drawn);
    const ImVec2 inside((out.notes.min_x + out.notes.max_x) / 2.0f, (out.notes.min_y + out.notes.max_y) / 2.0f);
    frames.Step(inside, true, draw);
    // Read before the next Step, because each draw replaces `out` as a whole.
    EXPECT_TRUE(out.notes_activated);
    frames.Step(inside, false, draw);
    // Queued between frames, so the next Step delivers the letter to the field that the click made
    // active.
    frames.Io().AddInputCharacter('Z');
    frames.Step(inside, false, draw);
    EXPECT_TRUE(out.notes_edited);
    ASSERT_EQ(note.size(), 20001u);
    EXPECT_EQ(std::count(note.begin(), note.end(), 'a'), 20000);
    // Where the letter lands depends on where the click put the cursor, so the test asks only that
    // it is there and that all 20000 others are kept.
    EXPECT_NE(note.find('Z'), std::string::npos);
}

// A note wider than the box is shown wrapped inside it while nobody types in
// it: the field's own lines never wrap, so it would show one cut line.
TEST(EssentialInspectorView, ANoteWiderThanTheBoxIsShownWrappedInsideIt) {
    testsupport::HeadlessFrames frames(ImVec2(360.0f, 600.0f));
    std::string note =
        "sq010_sh020_comp_v001: the matte edge flickers from 1004 to 1010 and the grain is heavier than the plate";
    EssentialInspectorModel model;
    model.has_shot = true;
    model.title = "SH020";
    model.note = &note;
    model.note_editor_id = "row#1";
    EssentialInspectorOutput out;
    const auto draw = [&] { out = DrawEssentialInspector(model); };
    // The mouse stays outside the window, so nothing activates the field and the wrapped form is
    // what gets drawn.
    frames.Step(ImVec2(-100.0f, -100.0f), false, draw);
    frames.Step(ImVec2(-100.0f, -100.0f), false, draw);
    ASSERT_TRUE(out.notes.drawn);
    // ImGui gives plain filled shapes the texture coordinate of one white pixel, so a vertex with
    // any other coordinate is taken for part of a letter.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // Started the wrong way round, so that if no letter is found the difference is hugely negative
    // and the last check fails instead of passing by accident.
    float top = 1e9f, bottom = -1e9f;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            const bool glyph = v.uv.x != white.x || v.uv.y != white.y;
            const bool inked = (v.col >> IM_COL32_A_SHIFT) != 0;
            if (!glyph || !inked || v.pos.y < out.notes.min_y || v.pos.y > out.notes.max_y) continue;
            EXPECT_LE(v.pos.x, out.notes.max_x) << "a letter past the box's edge";
            top = std::min(top, v.pos.y);
            bottom = std::max(bottom, v.pos.y);
        }
    // One line spans about one font size and two lines about two, so more than 2.5 needs at least
    // three lines.
    EXPECT_GT(bottom - top, 2.5f * ImGui::GetFontSize()) << "the note shows on several lines";
}

// The toolbar's fold button folds it and unfolds it, and says the placement changed.
TEST(EssentialToolbarView, TheFoldButtonFoldsAndUnfoldsTheToolbar) {
    testsupport::HeadlessFrames frames(ImVec2(1200.0f, 400.0f));
    EssentialToolbarModel model;
    model.centre_x = 600.0f;
    model.top_y = 20.0f;
    EssentialToolbarOutput out;
    const auto draw = [&] { out = DrawEssentialToolbarView(model); };
    for (const bool folded : {false, true}) {
        // The view does not write to the model: it reports the wanted state in `out.folded`, and
        // the caller has to carry it over for the next frame.
        model.folded = folded;
        frames.Step(ImVec2(0, 0), false, draw);
        frames.Step(ImVec2(0, 0), false, draw);  // the window fits its content
        ASSERT_TRUE(out.fold.drawn) << folded;
        // Worked out anew for each state, as the button need not stand in the same place once the
        // toolbar is folded.
        const ImVec2 centre((out.fold.min_x + out.fold.max_x) / 2.0f, (out.fold.min_y + out.fold.max_y) / 2.0f);
        frames.Step(centre, true, draw);
        EXPECT_FALSE(out.placement_changed) << "a press alone changes nothing";
        frames.Step(centre, false, draw);
        EXPECT_EQ(out.folded, !folded);
        EXPECT_TRUE(out.placement_changed) << folded;
    }
}

TEST(EssentialStatusRowView, WithoutAShotNoDecisionIsTaken) {
    testsupport::HeadlessFrames frames(ImVec2(1200.0f, 200.0f));
    EssentialStatusRowModel model;
    model.pending_count = 2;
    EssentialStatusRowOutput out;
    const auto draw = [&] { DrawEssentialStatusRow(out, model); };
    frames.Step(ImVec2(0, 0), false, draw);
    // Copied from the first frame. Segments run Not Approved, Pending, Approved, and this
    // rectangle serves both clicks below.
    const ItemRect approved = out.segments[2];
    ASSERT_TRUE(approved.drawn);
    const ImVec2 centre((approved.min_x + approved.max_x) / 2.0f, (approved.min_y + approved.max_y) / 2.0f);
    frames.Step(centre, true, draw);
    frames.Step(centre, false, draw);
    // -1 stands for no click and, in `current_decision`, for no decision to show. The same click
    // counts once a shot is on screen.
    EXPECT_EQ(out.decision_clicked, -1);
    EXPECT_EQ(out.current_decision, -1);

    model.shot_on_screen = true;
    model.decision = 0;
    frames.Step(centre, true, draw);
    frames.Step(centre, false, draw);
    // The reported decision is not the segment's index: segment 2 reports 1. The current decision
    // stays 0, since it comes from the model, which the click does not change.
    EXPECT_EQ(out.decision_clicked, 1);
    EXPECT_EQ(out.current_decision, 0);
}

// The keys' hint and a decision's tooltip show each bound key in a cap, so
// "1 / 2 / 3" never reads as the counts beside the decisions.
TEST(EssentialStatusRowView, DecisionKeysAreDrawnAsCapsInTheHintAndTheTooltip) {
    for (const float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        testsupport::HeadlessFrames frames(ImVec2(1900.0f, 200.0f));
        EssentialStatusRowModel model;
        model.scale = scale;
        model.shot_on_screen = true;
        model.key_labels = {"1", "", "3"};
        model.hint = DecideKeysSentence(model.key_labels);
        EssentialStatusRowOutput out;
        const auto draw = [&] { DrawEssentialStatusRow(out, model); };
        frames.Step(ImVec2(-1.0f, -1.0f), false, draw);
        ASSERT_TRUE(out.hint_shown);
        EXPECT_TRUE(out.hint_caps[0].drawn);
        EXPECT_FALSE(out.hint_caps[1].drawn) << "an unbound key reads \"Unbound\", not an empty cap";
        EXPECT_TRUE(out.hint_caps[2].drawn);
        // The caps follow the order of the keys in the sentence, and both lie within the hint's
        // own rectangle.
        EXPECT_LT(out.hint_caps[0].max_x, out.hint_caps[2].min_x);
        for (const ItemRect& cap : {out.hint_caps[0], out.hint_caps[2]}) {
            EXPECT_GE(cap.min_x, out.hint.min_x);
            EXPECT_LE(cap.max_x, out.hint.max_x);
        }

        const ItemRect segment = out.segments[0];
        const ImVec2 middle((segment.min_x + segment.max_x) / 2, (segment.min_y + segment.max_y) / 2);
        // The mouse rests on the button for several frames before the tooltip is read.
        for (int i = 0; i < 3; ++i) frames.Step(middle, false, draw);
        EXPECT_TRUE(out.tooltip_key_cap.drawn) << "Not Approved's key 1";
        const ItemRect pending = out.segments[1];
        for (int i = 0; i < 3; ++i)
            frames.Step(ImVec2((pending.min_x + pending.max_x) / 2, (pending.min_y + pending.max_y) / 2), false, draw);
        // `out` is reused from the frames that showed a cap, so this also proves that the old
        // rectangle is cleared.
        EXPECT_FALSE(out.tooltip_key_cap.drawn) << "Pending has no key";
    }
}

// Too narrow for the hint beside the centred buttons (1280x720), each
// button carries its bound key in a cap, inside it: the keys still show.
TEST(EssentialStatusRowView, WithoutRoomForTheHintEachButtonShowsItsKey) {
    for (const float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        testsupport::HeadlessFrames frames(ImVec2(1000.0f, 200.0f));
        EssentialStatusRowModel model;
        model.scale = scale;
        model.shot_on_screen = true;
        // The row is 1000 pixels wide with its buttons centred at 500; the test above has 1900
        // pixels and finds room for the hint.
        model.centre_x = 500.0f;
        model.key_labels = {"1", "", "3"};
        model.hint = DecideKeysSentence(model.key_labels);
        EssentialStatusRowOutput out;
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] { DrawEssentialStatusRow(out, model); });
        EXPECT_FALSE(out.hint_shown);
        EXPECT_FALSE(out.segment_caps[1].drawn) << "an unbound key has no cap";
        for (const size_t i : {size_t{0}, size_t{2}}) {
            const ItemRect& cap = out.segment_caps[i];
            ASSERT_TRUE(cap.drawn) << i;
            EXPECT_GE(cap.min_x, out.segments[i].min_x) << i;
            EXPECT_LE(cap.max_x, out.segments[i].max_x) << i;
        }
        // The caps must not push the last decision button into the next shot button.
        EXPECT_LE(out.segments[2].max_x, out.next_shot.min_x);
    }
}

}  // namespace
