/*
 * Checks the publish section of the tracker panel in two layers. Plain functions turn row reasons,
 * results and status maps into text, pick the ticked rows and decide whether they hold anything to
 * send; they are tested with values alone. The last test draws the whole panel in a headless ImGui
 * frame and follows the confirmation from its flag in the panel state to its closing by Escape.
 */
#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"
#include "tracker/status_mapping.h"
#include "tracker/ui/publish_summary.h"
#include "tracker/ui/tracker_window.h"

namespace publish_section_test {

TEST(PublishSectionTexts, WhyARowCannotGo) {
    struct Case {
        const char* reason;
        bool elsewhere;
        const char* kind;
        const char* text;
    };
    // The elsewhere flag changes the wording of "other_site" only between the first two rows. A
    // reason without a text of its own, such as "export_failed", is shown unchanged.
    const Case cases[] = {
        {"other_site", true, "kitsu", "linked to another site"},
        {"other_site", false, "kitsu", "not linked to Kitsu"},
        {"missing_id", false, "kitsu", "no Kitsu task id"},
        {"missing_id", false, "ftrack", "no ftrack version id"},
        {"missing_id", false, "flow", "no Flow version id"},
        {"export_failed", false, "kitsu", "export_failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PublishRowReasonText(c.reason, c.elsewhere, c.kind, &TrackerKindLabel), c.text) << c.reason;
    // Without a label function the raw kind is used, hence the small k in "kitsu".
    EXPECT_EQ(PublishRowReasonText("missing_id", false, "kitsu", nullptr), "no kitsu task id");
}

TEST(PublishSectionTexts, QuestionAndReportLines) {
    EXPECT_EQ(PublishQuestionText(1, "studio", "kitsu", false), "Publish 1 note to studio (Kitsu)?");
    EXPECT_EQ(PublishQuestionText(3, "studio", "ftrack", true),
              "Dry run: show the requests of 3 notes for studio (ftrack)? Only reads are sent.");
    // Each result carries error_kind "auth_failed", so the expected texts also show that it is
    // printed for "failed" alone. A status refusal is added after "published" but replaces the
    // whole text of "skipped".
    const auto line = [](const char* outcome, const char* refusal = "", int requests = 0) {
        TrackerPublishResultLine result;
        result.outcome = outcome;
        result.status_refusal = refusal;
        result.error_kind = "auth_failed";
        result.requests.assign(static_cast<std::size_t>(requests), "POST /x");
        return PublishReportLine(result);
    };
    EXPECT_EQ(line("published", "no status"), "published, status not sent: no status");
    EXPECT_EQ(line("skipped", "no status"), "status not sent: no status");
    EXPECT_EQ(line("published"), "published");
    EXPECT_EQ(line("skipped"), "skipped (Already published)");
    EXPECT_EQ(line("dry_run", "", 2), "dry run: 2 request(s)");
    EXPECT_EQ(line("failed"), "failed: auth_failed");
    TrackerPublishResultLine failed;
    failed.outcome = "failed";
    failed.error_kind = "network";
    failed.error_message = "timed out";
    EXPECT_EQ(PublishReportLine(failed), "failed: network: timed out");
}

// Each decision's target as the site would take it: found, mapped but
// absent, unmapped and absent, or a site that lists no statuses at all.
TEST(PublishSectionTexts, StatusMapPreview) {
    const std::vector<TrackerStatus> statuses = {{"wfa", "Waiting For Approval", "id-wfa"},
                                                 {"DONE", "Done", "id-done"}};
    // "wfa" is found; "final" is mapped but absent; not_approved has no mapping and the site has
    // no status of that name.
    EXPECT_EQ(StatusMapPreviewText({{"pending", "wfa"}, {"approved", "final"}}, statuses),
              "pending -> wfa, approved -> final (not on this site: not sent), "
              "not_approved -> not sent (this site has no refusal status)");
    // The mapped word "done" matches the code "DONE" regardless of case, and the preview shows the
    // mapped word, not the site's spelling.
    EXPECT_EQ(StatusMapPreviewText({{"approved", "done"}}, statuses),
              "pending -> not sent (this site has no pending review status), approved -> done, "
              "not_approved -> not sent (this site has no refusal status)");
    // With an empty status list nothing can be checked, so a mapped word is shown as given and a
    // missing or empty mapping reads "(as it is)".
    EXPECT_EQ(StatusMapPreviewText({{"approved", "done"}, {"not_approved", ""}}, {}),
              "pending -> (as it is), approved -> done, not_approved -> (as it is)");
    // No mapping is needed when the site itself has a status with the decision's own word.
    EXPECT_EQ(StatusMapPreviewText({}, {{"approved", "", "x"}}),
              "pending -> not sent (this site has no pending review status), approved -> (as it is), "
              "not_approved -> not sent (this site has no refusal status)");
}

TEST(PublishSectionTexts, FindSiteStatusPrefersIdOrCodeToName) {
    // The fields are code, name and id. For "done" the first entry matches by name only, the
    // second by code and the third by id; the second wins as the earliest match by id or code.
    const std::vector<TrackerStatus> statuses = {{"apr", "done", "1"}, {"DONE", "Finished", "2"}, {"x", "y", "done"}};
    // The lines below dereference the optional, so an empty one has to stop the test here.
    ASSERT_TRUE(FindSiteStatus("approved", {{"approved", "done"}}, statuses).has_value());
    EXPECT_EQ(FindSiteStatus("approved", {{"approved", "done"}}, statuses)->id, "2");  // code before an earlier name
    EXPECT_EQ(FindSiteStatus("approved", {{"approved", "DONE"}}, {{"a", "done", "1"}})->id, "1");  // then the name
    EXPECT_EQ(FindSiteStatus("approved", {}, {{"APPROVED", "Ok", "9"}})->id, "9");  // unmapped: the word itself
    EXPECT_FALSE(FindSiteStatus("approved", {{"approved", "final"}}, statuses).has_value());
}

// Only publishable rows the user did not leave out are ticked, in playlist order.
TEST(PublishSection, TicksFollowTheRowsAndTheUsersChoice) {
    TrackerPublishSummary summary;
    summary.connected = true;
    summary.site = "studio";
    for (int32_t row : {0, 2, 5}) {
        TrackerRowPublishState state;
        state.row = row;
        state.linked = row != 2;
        summary.rows.push_back(state);
    }
    // The result holds the row numbers stored in the states, not positions in the list: row 5 is
    // the third entry. Row 2 is not linked, so leaving it out changes nothing.
    EXPECT_EQ(TickedPublishRows(summary, {}), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(TickedPublishRows(summary, {5}), (std::vector<int32_t>{0}));
    EXPECT_EQ(TickedPublishRows(summary, {2}), (std::vector<int32_t>{0, 5}));
}

// One ticked row the site already has: nothing to send unless its status
// changed and statuses go too.
TEST(PublishSection, ReadinessOfTheTickedRows) {
    TrackerPublishSummary summary;
    summary.connected = true;
    summary.site = "studio";
    TrackerRowPublishState published;
    published.row = 0;
    published.linked = true;
    published.note_published = true;
    TrackerRowPublishState fresh;
    fresh.row = 1;
    fresh.linked = true;
    summary.rows = {published, fresh};
    TrackerPublishReadinessResult ready = PublishReadinessOfTicked(summary, {0}, true);
    EXPECT_FALSE(ready.ok);
    EXPECT_EQ(ready.reason, "Nothing to send to studio: 1 already published, unchanged since.");
    // One row that is still unpublished is enough, even when the other ticked row has nothing new.
    EXPECT_TRUE(PublishReadinessOfTicked(summary, {0, 1}, false).ok);
    // A changed status makes a published row worth sending only when the last argument lets
    // statuses go too.
    summary.rows[0].status_to_send = true;
    EXPECT_FALSE(PublishReadinessOfTicked(summary, {0}, false).ok);
    EXPECT_TRUE(PublishReadinessOfTicked(summary, {0}, true).ok);
}

// Every part of the section drawn, the confirmation opened from its flag,
// Escape closing it without publishing.
TEST(PublishSection, ConfirmationOpensAndEscapePublishesNothing) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    ImGuiIO& io = frames.Io();
    // ImGui finds Escape through this map, so index 27 must be the one set in KeysDown below.
    io.KeyMap[ImGuiKey_Escape] = 27;
    TrackerPanelState state;
    state.publish_status = true;
    TrackerPanelModel model;
    model.connected = true;
    model.site_id = "studio";
    model.job_text = "idle";
    // A reference into the model, so later changes such as clearing the rows reach the next drawn
    // frame.
    TrackerPublishSummary& summary = model.summary;
    summary.connected = true;
    summary.site = "studio";
    summary.kind = "kitsu";
    summary.name_missing = true;
    TrackerRowPublishState drawn;
    drawn.row = 0;
    drawn.linked = true;
    drawn.label = "SQ01_0010";
    drawn.annotated_frames = 3;
    drawn.preview = "Reviewer: unknown\nWarmer";
    TrackerRowPublishState other;
    other.row = 1;
    other.reason = "other_site";
    summary.rows = {drawn, other};
    TrackerPublishResultLine dry;
    dry.row = 0;
    dry.outcome = "dry_run";
    dry.requests = {"POST /api/actions/tasks/t1/comment"};
    summary.result_lines = {dry};
    summary.dry_run = true;
    bool open = false;
    TrackerPanelActions actions;
    // Draws one frame and overwrites actions and open, so the checks read the latest frame. The
    // popup query runs inside the frame, where ImGui is active; its flags make it match any popup
    // at any level, whatever the id.
    const auto step = [&] {
        frames.Step(ImVec2(0, 0), false, [&] {
            actions = DrawTrackerPanel(state, model);
            open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        });
    };
    step();
    EXPECT_FALSE(open);
    // The flag is the request to open the question. It stays set while the popup is up and is
    // cleared by the answer, not by the opening.
    state.open_publish_question = true;
    step();
    step();
    EXPECT_TRUE(state.open_publish_question) << "owed until answered";
    EXPECT_TRUE(open);
    // Held for one frame and released before the next, so ImGui sees a single key press.
    io.KeysDown[27] = true;
    step();
    io.KeysDown[27] = false;
    step();
    EXPECT_FALSE(open);
    EXPECT_FALSE(state.open_publish_question) << "Escape answered it";
    EXPECT_FALSE(actions.publish);
    // Draws the section once more without rows; the frame only has to complete.
    summary.rows.clear();
    step();  // "No clip has a note or a stroke yet."
}

}  // namespace publish_section_test
