// The Finish Review dialog, banner and close question drawn headless: which
// texts and buttons each stage shows, and the gestures they report.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "review/reports/finish_review_views.h"
#include "tests/ui/headless_frame.h"

namespace {

ImVec2 CentreOf(const ItemRect& rect) { return ImVec2((rect.min_x + rect.max_x) / 2, (rect.min_y + rect.max_y) / 2); }

// Draws the dialog for a few frames (a modal settles over two) and answers the last output.
FinishReviewDialogOutput Settled(testsupport::HeadlessFrames& frames, const FinishReviewDialogModel& model,
                                 int count = 3) {
    // Each frame overwrites the output, so only the last one counts. The pointer at -1, -1 is
    // outside the window and hovers nothing.
    FinishReviewDialogOutput out;
    for (int i = 0; i < count; ++i) frames.Step(ImVec2(-1, -1), false, [&] { out = DrawFinishReviewDialog(model); });
    return out;
}

// Presses and releases the left button at the point, the dialog drawn each frame.
FinishReviewDialogOutput ClickDialog(testsupport::HeadlessFrames& frames, const FinishReviewDialogModel& model,
                                     ImVec2 at) {
    // The first frame moves the pointer there with the button up, so the press lands on an item
    // already hovered. ImGui's buttons answer on release, which is why the third frame's output is
    // the one returned.
    FinishReviewDialogOutput out;
    frames.Step(at, false, [&] { out = DrawFinishReviewDialog(model); });
    frames.Step(at, true, [&] { out = DrawFinishReviewDialog(model); });
    frames.Step(at, false, [&] { out = DrawFinishReviewDialog(model); });
    return out;
}

// The frame that closes the dialog still draws it, empty: it asks for the
// next frame, or an idle loop would leave the empty box on screen.
TEST(FinishReviewDialogView, ClosingAsksForTheFrameThatClearsIt) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    FinishReviewDialogModel model;
    model.stage = FinishReviewStage::ExportOffer;
    ASSERT_TRUE(Settled(frames, model).visible);
    model.stage = FinishReviewStage::Idle;
    // Drops the wakes asked for while the dialog was opening, so a nonzero word below can only
    // come from the frame that closes it.
    TakeMainLoopWakeWord();
    frames.Step(ImVec2(-1, -1), false, [&] { DrawFinishReviewDialog(model); });
    EXPECT_NE(TakeMainLoopWakeWord(), 0u);
    frames.Step(ImVec2(-1, -1), false, [&] { EXPECT_FALSE(DrawFinishReviewDialog(model).visible); });
}

TEST(FinishReviewDialogView, EachStageShowsItsTextAndButtons) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    FinishReviewDialogModel model;
    model.stage = FinishReviewStage::Published;
    model.notes_published = 1;
    model.statuses_published = 2;
    model.not_linked = 2;
    model.site_name = "studio";
    FinishReviewDialogOutput out = Settled(frames, model);
    ASSERT_TRUE(out.visible);
    EXPECT_EQ(out.shown_text, "Review published: 1 note, 2 statuses \u00b7 2 shots not linked to studio were not sent");
    for (const char* label : {"Close Player", "Keep Working", "Export as PDF", "Export as CSV", "Export as HTML"})
        EXPECT_TRUE(out.buttons.count(label)) << label;
    out = ClickDialog(frames, model, CentreOf(out.buttons["Export as CSV"]));
    // The choice is the format's place in the order PDF, CSV, HTML counted from 0, so CSV is 1.
    EXPECT_EQ(out.export_choice, 1);

    // After publishing, the export buttons are offered only for shots the site could not take.
    // With none left over they go away.
    model.not_linked = 0;
    out = Settled(frames, model);
    EXPECT_FALSE(out.buttons.count("Export as PDF")) << "every shot was linked";

    model.stage = FinishReviewStage::ExportOffer;
    // While the save is being chosen the dialog shows its text alone, so no second choice can be
    // made.
    model.save_state = kFinishReviewSaving;
    out = Settled(frames, model);
    EXPECT_EQ(out.shown_text, "Choose where to save the review.");
    EXPECT_TRUE(out.buttons.empty());

    model.stage = FinishReviewStage::WaitingNoteTakers;
    model.waiting_acknowledged = true;
    out = Settled(frames, model);
    EXPECT_FALSE(out.visible) << "the wait hides the dialog";
}

using ButtonLines = std::vector<std::vector<std::string>>;

// The buttons stand on the given lines, top to bottom, each line left to right
// in one frame's height; every line starts at the same x, so a stack reads as
// one column. Answers where the last button ends.
float ExpectLines(const std::map<std::string, ItemRect>& buttons, const ButtonLines& lines) {
    // The total is compared as well as each label, so a button that no line names fails the test
    // too.
    size_t count = 0;
    for (const auto& line : lines) count += line.size();
    EXPECT_EQ(buttons.size(), count);
    const ItemRect corner = buttons.at(lines.front().front());
    // Starting one pixel above the first button lets the first line pass the same strict
    // comparison as the later ones.
    float above = corner.min_y - 1.0f, right = 0.0f;
    for (const auto& line : lines) {
        // A label that was not drawn makes the lookup throw, which fails the test instead of
        // comparing an empty rectangle.
        const ItemRect first = buttons.at(line.front());
        EXPECT_GT(first.min_y, above) << line.front() << " starts a line below the one before";
        EXPECT_EQ(first.min_x, corner.min_x) << line.front() << " starts where the first line starts";
        float left = first.min_x - 1.0f;
        for (const std::string& label : line) {
            const ItemRect& rect = buttons.at(label);
            EXPECT_GT(rect.min_x, left) << label << " stands right of the one before";
            EXPECT_EQ(rect.min_y, first.min_y) << label << " shares its line's top";
            EXPECT_EQ(rect.max_y, first.max_y) << label << " shares its line's height";
            left = right = rect.max_x;
        }
        // The next line must start below this line's bottom edge, not merely below its top, so
        // lines cannot overlap.
        above = first.max_y;
    }
    return right;
}

// Every stage lists its buttons primary first, each following the one before
// on its line; the export offer stacks its formats, one width each, with
// "Not Now" beside the last. The block stands at the content's right edge.
TEST(FinishReviewDialogView, EachStageLaysItsButtonsPrimaryFirst) {
    std::array<char, 128> name{};
    std::strcpy(name.data(), "Ana");
    struct Case {
        FinishReviewStage stage;
        int32_t not_linked;
        ButtonLines lines;
    };
    const std::vector<Case> cases = {
        {FinishReviewStage::Confirm, 0, {{"Finish Anyway", "Go Back"}}},
        {FinishReviewStage::ExportOffer, 0, {{"PDF"}, {"CSV"}, {"HTML", "Not Now"}}},
        {FinishReviewStage::Published,
         2,
         {{"Close Player", "Keep Working", "Export as PDF", "Export as CSV", "Export as HTML"}}},
        {FinishReviewStage::Published, 0, {{"Close Player", "Keep Working"}}},
        {FinishReviewStage::Failed, 0, {{"Retry", "Keep Working"}}},
        {FinishReviewStage::WaitingNoteTakers, 0, {{"Wait", "Finish Anyway", "Back to Review"}}},
        {FinishReviewStage::AskName, 0, {{"Continue", "Cancel"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FinishReviewStageWord(c.stage));
        // Fresh frames for every case keep one stage's window size and open state from reaching
        // the next.
        testsupport::HeadlessFrames frames(ImVec2(1280, 720));
        FinishReviewDialogModel model;
        model.stage = c.stage;
        // The export offer lists its formats only when no save is running, so the table's lines
        // need the finished state.
        model.save_state = kFinishReviewSaved;
        model.not_linked = c.not_linked;
        model.outcome_text = "The site refused the note.";
        // The model holds a pointer to the name, so the array is declared outside the loop and
        // outlives each model.
        model.reviewer_name = &name;
        const FinishReviewDialogOutput out = Settled(frames, model, 4);
        const float right = ExpectLines(out.buttons, c.lines);
        // The last button's right edge has to meet the window's edge less its padding, with one
        // pixel allowed for rounding.
        EXPECT_NEAR(right, out.window.max_x - ImGui::GetStyle().WindowPadding.x, 1.0f) << "the block ends at the edge";
    }
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    FinishReviewDialogModel model;
    model.stage = FinishReviewStage::ExportOffer;
    model.save_state = kFinishReviewSaved;
    const FinishReviewDialogOutput out = Settled(frames, model);
    const auto width = [&](const char* label) { return out.buttons.at(label).max_x - out.buttons.at(label).min_x; };
    // HTML has the longest label, so the shorter two have to be widened to match it.
    EXPECT_EQ(width("PDF"), width("HTML"));
    EXPECT_EQ(width("CSV"), width("HTML"));
}

// The title bar's close button is the stage's way out, as Escape is; a stage
// without one (the save's file dialog is open) shows none.
TEST(FinishReviewDialogView, TheTitleBarsCloseButtonTakesTheWayOut) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    FinishReviewDialogModel model;
    model.stage = FinishReviewStage::Confirm;
    model.undecided_shots = 24;
    FinishReviewDialogOutput out = Settled(frames, model);
    ASSERT_TRUE(out.window.drawn);
    // ImGui makes a title bar one line of text high plus the frame padding above and below.
    const float title = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().FramePadding.y;
    // The close button sits at the right end of the title bar, inside the frame padding. Half a
    // bar's height in from there and down from the top lands on it.
    const ImVec2 cross(out.window.max_x - ImGui::GetStyle().FramePadding.x - title / 2.0f,
                       out.window.min_y + title / 2.0f);
    // In the Confirm stage the way out is going back to the review, so the cross reports that
    // gesture.
    EXPECT_TRUE(ClickDialog(frames, model, cross).go_back);

    model.stage = FinishReviewStage::ExportOffer;
    model.save_state = kFinishReviewSaving;
    out = Settled(frames, model);
    // The corner is worked out again, because another stage's text and buttons can give the window
    // another size.
    const ImVec2 corner(out.window.max_x - ImGui::GetStyle().FramePadding.x - title / 2.0f,
                        out.window.min_y + title / 2.0f);
    out = ClickDialog(frames, model, corner);
    EXPECT_TRUE(out.visible) << "nothing to close while the file dialog is open";
    EXPECT_FALSE(out.not_now);
}

TEST(FinishReviewDialogView, ANameOfBlanksKeepsContinueDisabled) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    std::array<char, 128> name{};
    std::strcpy(name.data(), "   ");
    FinishReviewDialogModel model;
    model.stage = FinishReviewStage::AskName;
    model.publish_target = true;
    model.reviewer_name = &name;
    FinishReviewDialogOutput out = Settled(frames, model);
    // The button has to be there while disabled. Were it missing, the click below would report
    // nothing for the wrong reason.
    ASSERT_TRUE(out.buttons.count("Continue"));
    EXPECT_FALSE(ClickDialog(frames, model, CentreOf(out.buttons["Continue"])).continue_name);
    // The model points at this array, so changing the text is enough for the next frame to see the
    // new name.
    std::strcpy(name.data(), "Ana");
    out = Settled(frames, model);
    EXPECT_TRUE(ClickDialog(frames, model, CentreOf(out.buttons["Continue"])).continue_name);
}

TEST(FinishReviewBannerView, DrawsAboveTheBottomAndReportsItsButtons) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    FinishReviewBannerOutput out;
    // The banner may use 100 to 1100 across and has its bottom limit at 600. That puts its centre
    // at 600 and its lower edge at 592.
    const FinishReviewBannerModel model{100.0f, 1100.0f, 600.0f, true};
    for (int i = 0; i < 3; ++i) frames.Step(ImVec2(-1, -1), false, [&] { out = DrawFinishReviewBanner(model, 1.0f); });
    ASSERT_TRUE(out.banner.drawn && out.finish_button.drawn && out.dismiss_button.drawn);
    EXPECT_NEAR((out.banner.min_x + out.banner.max_x) / 2, 600.0f, 1.0f) << "centred between left and right";
    EXPECT_NEAR(out.banner.max_y, 592.0f, 1.0f) << "8 pixels above the bottom";
    const ImVec2 at = CentreOf(out.finish_button);
    // Only one of the three frames reports the click, so the answer is gathered over all of them.
    // The draw stands before the "or", so the banner is still drawn after the click was seen.
    bool finished = false;
    for (const bool down : {false, true, false})
        frames.Step(at, down, [&] { finished = DrawFinishReviewBanner(model, 1.0f).finish || finished; });
    EXPECT_TRUE(finished);
    FinishReviewBannerOutput hidden;
    frames.Step(ImVec2(-1, -1), false, [&] { hidden = DrawFinishReviewBanner({0, 0, 0, false}, 1.0f); });
    EXPECT_FALSE(hidden.banner.drawn);
}

TEST(CloseQuestionView, OnlyDraftsOfferNoPublishAndClose) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    CloseQuestionOutput out;
    // The last field asks for the question to open and is set for a single frame. The later frames
    // pass false and the question must stay open by itself.
    frames.Step(ImVec2(-1, -1), false, [&] { out = DrawCloseQuestionView({0, 2, true}); });
    for (int i = 0; i < 2; ++i) frames.Step(ImVec2(-1, -1), false, [&] { out = DrawCloseQuestionView({0, 2, false}); });
    ASSERT_TRUE(out.shown);
    EXPECT_EQ(out.drafts_text, "2 dictated drafts not validated.");
    // Publishing would send nothing here, since there are drafts but no unpublished rows.
    EXPECT_FALSE(out.buttons.count("Publish and Close"));
    ExpectLines(out.buttons, {{"Close Without Publishing", "Cancel"}});
}

TEST(CloseQuestionView, UnpublishedRowsPutPublishAndCloseFirst) {
    testsupport::HeadlessFrames frames(ImVec2(1280, 720));
    CloseQuestionOutput out;
    frames.Step(ImVec2(-1, -1), false, [&] { out = DrawCloseQuestionView({3, 1, true}); });
    // Three unpublished rows and one draft: a single unpublished row is what brings the publishing
    // button, whether or not drafts are there too.
    for (int i = 0; i < 2; ++i) frames.Step(ImVec2(-1, -1), false, [&] { out = DrawCloseQuestionView({3, 1, false}); });
    ASSERT_TRUE(out.shown);
    ExpectLines(out.buttons, {{"Publish and Close", "Close Without Publishing", "Cancel"}});
}

}  // namespace
