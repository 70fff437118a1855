#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "tracker/ui/notes_tracker_strip.h"

namespace notes_tracker_strip_test {

TrackerPublishSummary ConnectedSummary() {
    TrackerPublishSummary summary;
    summary.entries = PublishTargetList({{"studio", "Kitsu"}, {"vfx", "ftrack"}});
    summary.connected = true;
    summary.site = "studio";
    summary.can_publish = true;
    summary.note_header = "Each note begins with \"Reviewer: Ana\".";
    TrackerRowPublishState row;
    row.linked = true;
    summary.rows = {row};
    return summary;
}

TEST(TrackerChooser, EntriesPreviewAndTooltips) {
    const std::vector<TrackerChoice> entries = PublishTargetList({{"studio", "Kitsu"}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TrackerChoice{"Dovrane Engine (coming soon)", "", false}));
    EXPECT_EQ(entries[1], (TrackerChoice{"studio (Kitsu)", "studio", true}));
    EXPECT_EQ(PipelineEntryLabel(true, entries[0].label), "Dovrane Engine: connected (pipeline)");
    EXPECT_EQ(PipelineEntryLabel(false, entries[0].label), entries[0].label);

    TrackerPublishSummary summary;
    summary.entries = entries;
    struct Case {
        bool connected;
        const char* site;
        const char* last;
        const char* preview;
    };
    const Case cases[] = {
        {false, "", "", "Choose a tracker"},
        {false, "", "studio", "studio (Kitsu)"},
        {false, "", "gone", "gone"},  // a site no longer configured keeps its id
        {true, "studio", "other", "studio (Kitsu)"},
    };
    for (const Case& c : cases) {
        summary.connected = c.connected;
        summary.site = c.site;
        EXPECT_EQ(TrackerComboPreview(summary, c.last), c.preview) << c.last;
    }
    EXPECT_EQ(QuickPublishTooltip(true, "ignored"), "Send the notes, drawings and statuses not sent yet");
    EXPECT_EQ(QuickPublishTooltip(false, ""), "Nothing to publish");
    EXPECT_EQ(QuickPublishTooltip(false, "Connect to a tracker first."), "Connect to a tracker first.");
}

// Drives the strip and its dialog with the mouse of a headless frame.
class StripFrames {
public:
    NotesTrackerActions Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        NotesTrackerActions actions;
        frames_.Step(mouse, down, [&] {
            rects = {};
            DrawNotesTrackerStrip(model, window, true, nullptr, actions, rects);
            DrawPublishToTrackerDialog(model, window, actions, rects);
        });
        return actions;
    }
    // A press and a release on the centre of the rectangle; what the release asked.
    NotesTrackerActions Click(const ItemRect& rect) {
        EXPECT_TRUE(rect.drawn);
        const ImVec2 centre((rect.min_x + rect.max_x) / 2, (rect.min_y + rect.max_y) / 2);
        Frame(centre, false);
        Frame(centre, true);
        NotesTrackerActions actions = Frame(centre, false);
        Frame();  // the dialog a click opened is drawn
        return actions;
    }

    testsupport::HeadlessFrames frames_{ImVec2(900.0f, 500.0f)};
    NotesTrackerStripModel model;
    NotesPanelWindowState window;
    NotesTrackerStripRects rects;
};

// Finish Review shows with any row and asks for the finish only once every
// row has a decision; its tooltip says why it waits.
TEST(NotesTrackerStrip, FinishReviewWaitsForEveryDecision) {
    StripFrames strip;
    strip.Frame();
    EXPECT_FALSE(strip.rects.finish.drawn) << "an empty playlist has nothing to finish";
    strip.model.rows = 2;
    strip.model.undecided = 1;
    strip.Frame();
    EXPECT_FALSE(strip.Click(strip.rects.finish).finish_review) << "disabled while a shot waits";
    strip.model.undecided = 0;
    EXPECT_TRUE(strip.Click(strip.rects.finish).finish_review);
    EXPECT_EQ(FinishReviewButtonTooltip(0), "Save and publish the review, then close or keep working");
    EXPECT_EQ(FinishReviewButtonTooltip(1), "1 shot without a decision");
    EXPECT_EQ(FinishReviewButtonTooltip(3), "3 shots without a decision");
}

// The quick button turns "Publish status" on for its own dialog only: once
// that dialog is closed, "Publish..." opens the plan with the option off.
TEST(NotesTrackerStrip, TheQuickButtonsStatusOptionLastsOneDialog) {
    StripFrames strip;
    strip.model.summary = ConnectedSummary();
    strip.model.publish_count = 1;
    strip.Frame();
    EXPECT_EQ(strip.rects.quick_label, "Publish (1)");
    EXPECT_EQ(strip.rects.status_text, "Connected to studio");
    strip.Click(strip.rects.quick);
    EXPECT_TRUE(strip.rects.dialog_shown);
    EXPECT_FALSE(strip.rects.dialog_progress);
    EXPECT_TRUE(strip.window.publish_status);
    EXPECT_EQ(strip.rects.plan_text, "1 to send to studio: 1 note, 1 status");
    EXPECT_EQ(strip.rects.note_header, "Each note begins with \"Reviewer: Ana\".");
    strip.Click(strip.rects.dialog_close);  // Cancel
    EXPECT_FALSE(strip.rects.dialog_shown);
    strip.Click(strip.rects.publish);
    EXPECT_TRUE(strip.rects.dialog_shown);
    EXPECT_FALSE(strip.window.publish_status);
    EXPECT_EQ(strip.rects.plan_text, "1 to send to studio: 1 note");

    // Publish asks for the publication and shows its progress.
    const NotesTrackerActions asked = strip.Click(strip.rects.dialog_publish);
    EXPECT_TRUE(asked.publish);
    EXPECT_FALSE(asked.dry_run);
    EXPECT_FALSE(asked.publish_status);
    EXPECT_TRUE(strip.rects.dialog_shown);
    EXPECT_TRUE(strip.rects.dialog_progress);
}

// Without a reviewer name Publish closes the dialog, so that the Tracker
// window can ask for the name; a dry run needs none and stays.
TEST(NotesTrackerStrip, PublishWithoutANameLeavesTheScreenToTheNameQuestion) {
    StripFrames strip;
    strip.model.summary = ConnectedSummary();
    strip.model.summary.name_missing = true;
    strip.model.publish_count = 1;
    strip.Frame();
    strip.Click(strip.rects.publish);
    const NotesTrackerActions dry = strip.Click(strip.rects.dialog_dry_run);
    EXPECT_TRUE(dry.publish && dry.dry_run);
    EXPECT_TRUE(strip.rects.dialog_progress);
    strip.model.summary.results = {{"SQ01_0010", "dry run: 1 request", true, false}};
    strip.model.summary.results_done = strip.model.summary.results_total = 1;
    strip.Frame();
    EXPECT_EQ(strip.rects.result_lines, std::vector<std::string>{"SQ01_0010: dry run: 1 request"});
    strip.Click(strip.rects.dialog_close);  // Close
    strip.Click(strip.rects.publish);
    const NotesTrackerActions real = strip.Click(strip.rects.dialog_publish);
    EXPECT_TRUE(real.publish && !real.dry_run);
    EXPECT_FALSE(strip.rects.dialog_shown);
}

// Not connected: no quick button, "Connect..." instead, and the first
// chooser entry cannot be chosen.
TEST(NotesTrackerStrip, TheComingSoonEntryCannotBeChosen) {
    StripFrames strip;
    strip.model.summary.entries = PublishTargetList({{"studio", "Kitsu"}});
    strip.model.summary.publish_why = "Connect to a tracker first.";
    strip.Frame();
    EXPECT_TRUE(strip.rects.connect.drawn);
    EXPECT_FALSE(strip.rects.quick.drawn);
    EXPECT_EQ(strip.rects.status_text, "Not connected");
    strip.Click(strip.rects.combo);
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const ItemRect below = strip.rects.combo;
    const auto entry = [&](int index) {
        const float top = below.max_y + 4.0f + row * static_cast<float>(index);
        return ItemRect{below.min_x + 4.0f, top, below.min_x + 60.0f, top + row - 2.0f, true};
    };
    EXPECT_TRUE(strip.Click(entry(0)).site_to_connect.empty());
    const NotesTrackerActions chosen = strip.Click(entry(1));
    EXPECT_EQ(chosen.site_to_connect, "studio");
}

}  // namespace notes_tracker_strip_test
