#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window.h"

namespace {

TEST(TrackerWindow, SiteFormChecksSavesWithoutTheSecretAndConnects) {
    testsupport::TempDir folder;
    TrackerController tracker;
    tracker.LoadSites((folder / "trackers.json").string());
    TrackerPanelState state;
    state.form_open = true;

    TrackerPanelActions actions;
    actions.save_form = true;
    actions.form_site.id = "studio";
    actions.form_site.kind = "kitsu";
    actions.form_site.base_url = "http://kitsu.example.com";
    actions.secret = "typed-secret-99";
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_EQ(state.form_errors.size(), 2u);  // plain http to another machine, no e-mail
    EXPECT_TRUE(state.form_open);
    EXPECT_TRUE(tracker.Sites().empty());

    actions.form_site.base_url = "https://kitsu.example.com/";
    actions.form_site.user = "ann@example.com";
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_TRUE(state.form_errors.empty());
    EXPECT_FALSE(state.form_open);
    ASSERT_EQ(tracker.Sites().size(), 1u);
    EXPECT_EQ(tracker.Sites()[0].base_url, "https://kitsu.example.com");
    const std::string file = testsupport::ReadWholeFile(folder / "trackers.json");
    EXPECT_NE(file.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(file.find("typed-secret-99"), std::string::npos);
    EXPECT_EQ(tracker.ConnectingSite(), "studio");

    // A second site may not take the first one's name.
    actions.editing_id.clear();
    ApplyTrackerPanelActions(tracker, state, actions);
    ASSERT_EQ(state.form_errors.size(), 1u);
    EXPECT_EQ(state.form_errors[0], "another site is named studio");
    tracker.Shutdown();
}

TEST(TrackerWindow, DrawsEveryStateWithoutUnbalancedScopes) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    TrackerPanelState state;
    TrackerPanelModel model;
    TrackerSiteConfig site;
    site.id = "studio";
    site.kind = "kitsu";
    site.base_url = "https://k.example";
    site.user = "ann@example.com";
    model.sites.push_back({site, true, false});
    model.store_encrypted = false;
    model.job_text = "idle";
    frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    state.form_open = true;
    frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    model.connected = true;
    model.site_id = "studio";
    model.publishing = true;
    model.job_text = "publishing";
    model.projects = {{"p1", "Demo"}};
    model.playlists = {{"pl1", "Dailies", "2026-12-01"}};
    model.loaded = {{0, "SQ01_0010", false, true, true, kNotePublished, "Published to k.example"},
                    {1, "SQ01_0020", true, false, false, kNoteNothingToPublish, ""}};
    model.summary.connected = true;
    model.summary.site = "studio";
    model.summary.publishing = true;
    model.summary.results_total = 2;
    model.summary.results = {{"SQ01_0010", "failed: export_failed: frame 1013: not flattened", false, true}};
    state.focus_publish = true;
    state.playlist_id = "pl1";
    model.link_state = "waiting";
    model.link_message = "Replace or Append in the Tracker window";
    model.link_waiting = true;
    model.link_rows = 2;
    for (int i = 0; i < 2; ++i) frames.Step(ImVec2(0, 0), false, [&] { DrawTrackerPanel(state, model); });
    EXPECT_FALSE(state.focus_publish);
    EXPECT_EQ(OpenPlaylistMenuText(TrackerKindLabel("kitsu")), "Open Playlist from Kitsu...");
    EXPECT_EQ(OpenPlaylistMenuText(""), "Open Playlist from Tracker...");
}

// Replace warns only about rows the user opened, never about tracker rows.
TEST(TrackerWindow, ReplaceWarnsAboutTheRowsTheUserOpened) {
    const auto rows = [](int opened, int tracked) {
        std::vector<PlaylistItem> list(static_cast<std::size_t>(opened + tracked));
        for (int i = opened; i < opened + tracked; ++i) list[static_cast<std::size_t>(i)].x_tracking.shot_id = "s";
        return list;
    };
    struct Case {
        int opened, tracked;
        bool warn;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, false, ""},
        {1, 2, true, "1 row you opened yourself will be removed. Its notes stay with the media."},
        {3, 1, true, "3 rows you opened yourself will be removed. Their notes stay with the media."},
    };
    for (const Case& c : cases) {
        const ReplaceWarning warning = TrackerReplaceWarning(rows(c.opened, c.tracked));
        EXPECT_EQ(warning.warn, c.warn) << c.opened;
        EXPECT_EQ(warning.count, c.opened);
        EXPECT_EQ(warning.text, c.text);
    }
}

// With rows of the user's own in the playlist, Replace asks first; Escape
// closes the question and loads nothing.
TEST(TrackerWindow, ReplaceQuestionEscapeLoadsNothing) {
    testsupport::HeadlessFrames frames(ImVec2(560.0f, 640.0f));
    ImGuiIO& io = frames.Io();
    io.KeyMap[ImGuiKey_Escape] = 27;
    TrackerPanelState state;
    state.focus_playlist = true;
    state.playlist_id = "pl1";
    TrackerPanelModel model;
    model.connected = true;
    model.projects = {{"p1", "Demo"}};
    model.playlists = {{"pl1", "Dailies", ""}};
    model.replace_confirm = TrackerReplaceWarning(std::vector<PlaylistItem>(2));
    model.job_text = "idle";
    bool question_open = false;
    TrackerPanelActions actions;
    const auto step = [&] {
        frames.Step(ImVec2(0, 0), false, [&] {
            actions = DrawTrackerPanel(state, model);
            question_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        });
    };
    step();
    state.open_replace_question = true;
    step();
    step();
    EXPECT_FALSE(state.open_replace_question);
    EXPECT_TRUE(question_open);
    EXPECT_EQ(actions.load_mode, -1);
    io.KeysDown[27] = true;
    step();
    io.KeysDown[27] = false;
    step();
    EXPECT_FALSE(question_open);
    EXPECT_EQ(actions.load_mode, -1);
    EXPECT_TRUE(actions.playlist_id.empty());
}

}  // namespace
