// The Tracker window's report in "status": each control it names acts when
// clicked at the middle of its rectangle, so a script needs no screen reading.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tests/ui/headless_frame.h"
#include "tracker/ui/tracker_window.h"
#include "tracker/ui/tracker_window_drawn.h"

namespace tracker_window_report_test {

using nlohmann::json;

// A connected Kitsu site with one project open, its playlist and one row to publish.
TrackerPanelModel ConnectedModel() {
    TrackerPanelModel model;
    TrackerSiteConfig site;
    site.id = "studio";
    site.kind = "kitsu";
    site.base_url = "https://k.example";
    model.sites.push_back({site, true, false});
    model.connected = true;
    model.site_id = "studio";
    model.kind = "kitsu";
    model.job_text = "idle";
    model.projects = {{"p0", "Archive"}, {"p1", "Demo"}};
    model.playlists = {{"pl0", "Edit", ""}, {"pl1", "Dailies", "2026-12-01"}};
    TrackerPlaylistRow row;
    row.item.display_name = "SQ01_0010";
    model.preview_rows = {row};
    TrackerPublishSummary& summary = model.summary;
    summary.connected = true;
    summary.site = "studio";
    summary.kind = "kitsu";
    summary.reviewer_name = "Ann";
    TrackerRowPublishState note;
    note.row = 0;
    note.linked = true;
    note.label = "SQ01_0010";
    summary.rows = {note};
    return model;
}

class TrackerWindowReport : public ::testing::Test {
protected:
    // One frame with the mouse at `mouse`; what the frame asked for is kept.
    void Frame(ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false) {
        frames_.Step(mouse, down, [&] {
            actions_ = DrawTrackerPanel(state_, model_);
            report_ = TrackerWindowDrawnJson(TheTrackerWindowDrawn(), ImGui::GetFrameCount());
        });
        seen_.push_back(actions_);
    }

    // Moves to the middle of the reported rectangle, presses and lets go.
    ::testing::AssertionResult ClickReported(const std::string& pointer) {
        Frame();
        const json rect = report_.value(json::json_pointer(pointer), json());
        if (!rect.is_array()) return ::testing::AssertionFailure() << pointer << " not in " << report_.dump();
        const ImVec2 middle((rect[0].get<float>() + rect[2].get<float>()) / 2,
                            (rect[1].get<float>() + rect[3].get<float>()) / 2);
        seen_.clear();
        Frame(middle);
        Frame(middle, true);
        Frame(middle);
        Frame();
        return ::testing::AssertionSuccess();
    }

    bool Asked(const std::function<bool(const TrackerPanelActions&)>& test) const {
        for (const TrackerPanelActions& actions : seen_)
            if (test(actions)) return true;
        return false;
    }

    // Tall enough that every section lies on screen, none scrolled away.
    testsupport::HeadlessFrames frames_{ImVec2(560.0f, 1400.0f)};
    TrackerPanelState state_;
    TrackerPanelModel model_ = ConnectedModel();
    TrackerPanelActions actions_;
    std::vector<TrackerPanelActions> seen_;
    json report_;
};

TEST_F(TrackerWindowReport, EachButtonActsWhereItIsReported) {
    state_.project_id = "p1";
    struct Case {
        const char* pointer;
        std::function<bool(const TrackerPanelActions&)> asked;
    };
    const Case cases[] = {
        {"/sites/studio", [](const TrackerPanelActions& a) { return a.connect_site == "studio"; }},
        {"/playlists/Dailies", [](const TrackerPanelActions& a) { return a.playlist_id == "pl1"; }},
        {"/replace", [](const TrackerPanelActions& a) { return a.load_mode == 0; }},
        {"/append", [](const TrackerPanelActions& a) { return a.load_mode == 1; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ClickReported(c.pointer));
        EXPECT_TRUE(Asked(c.asked)) << c.pointer << " in " << report_.dump();
    }
}

// The combo's list and the questions are windows of their own: their
// entries are reported while they are open, the question by its title.
TEST_F(TrackerWindowReport, TheProjectListAndTheQuestionsAreReportedWhileOpen) {
    Frame();
    EXPECT_EQ(report_["projects"], json::object()) << "the list is closed";
    ASSERT_TRUE(ClickReported("/project_combo"));
    ASSERT_TRUE(ClickReported("/projects/Demo"));
    EXPECT_TRUE(Asked([](const TrackerPanelActions& a) { return a.project_id == "p1"; })) << report_.dump();

    EXPECT_EQ(report_["question"], "");
    ASSERT_TRUE(ClickReported("/publish"));
    EXPECT_EQ(report_["question"], "Publish notes?") << report_.dump();
    const json question = report_["question_rect"], button = report_["question_buttons"]["Publish"];
    ASSERT_TRUE(question.is_array() && button.is_array()) << report_.dump();
    EXPECT_TRUE(question[0] <= button[0] && question[1] <= button[1] && button[2] <= question[2] &&
                button[3] <= question[3])
        << "the question's box holds its buttons: " << report_.dump();
    ASSERT_TRUE(ClickReported("/question_buttons/Publish"));
    EXPECT_TRUE(Asked([](const TrackerPanelActions& a) { return a.publish && a.rows == std::vector<int32_t>{0}; }));
    EXPECT_EQ(report_["question"], "") << "the question closed";

    // A tick left out is left out of the next publication.
    ASSERT_TRUE(ClickReported("/ticks/1. SQ01_0010"));
    EXPECT_EQ(state_.unticked, (std::set<int32_t>{0}));
}

// Replace and Append stand only while there are rows to load, so that no
// click asks for a load that would do nothing; a Replace question left open
// when the rows go away closes unanswered.
TEST_F(TrackerWindowReport, ReplaceAndAppendOnlyWhileThereAreRowsToLoad) {
    model_.replace_confirm = TrackerReplaceWarning(std::vector<PlaylistItem>(1));
    ASSERT_TRUE(ClickReported("/replace"));
    ASSERT_EQ(report_["question"], "Replace the playlist?") << report_.dump();
    model_.preview_rows.clear();
    seen_.clear();
    Frame();
    Frame();
    EXPECT_EQ(report_["question"], "") << report_.dump();
    EXPECT_FALSE(state_.open_replace_question);
    EXPECT_TRUE(report_["replace"].is_null()) << report_.dump();
    EXPECT_TRUE(report_["append"].is_null()) << report_.dump();
    EXPECT_FALSE(Asked([](const TrackerPanelActions& a) { return a.load_mode >= 0; }));
}

TEST_F(TrackerWindowReport, AWindowNotDrawnOnTheLastFrameReportsNothing) {
    Frame();
    const TrackerWindowDrawn& drawn = TheTrackerWindowDrawn();
    EXPECT_TRUE(TrackerWindowDrawnJson(drawn, drawn.frame + 1).is_object());
    EXPECT_TRUE(TrackerWindowDrawnJson(drawn, drawn.frame + 2).is_null());
    EXPECT_TRUE(TrackerWindowDrawnJson(TrackerWindowDrawn{}, 0).is_null());
}

}  // namespace tracker_window_report_test
