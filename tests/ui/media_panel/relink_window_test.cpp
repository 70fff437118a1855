/*
 * Checks the relink window at two levels: the drawing alone, fed a hand-made model and state, and
 * then the controller working on a PlaylistManager and a temporary folder. In both fixtures a
 * frame function runs the window once inside a headless ImGui frame and hands back what was drawn,
 * and the button rects in that output supply the positions for later clicks. State lives in the
 * fixture between frames, so order matters: settle the layout, press, release, then look. In the
 * controller half the hooks record calls, and a search result is picked up by a later frame.
 */
#include "ui/media_panel/relink_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <imgui_internal.h>

#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"

namespace {

ImVec2 Centre(const ItemRect& rect) { return ImVec2((rect.min_x + rect.max_x) / 2, (rect.min_y + rect.max_y) / 2); }

// Draws the window over a few frames, optionally clicking a button of the
// last settled frame, and answers the output of the final frame.
class RelinkViewTest : public ::testing::Test {
protected:
    testsupport::HeadlessFrames frames_{ImVec2(1600.0f, 1000.0f)};
    RelinkWindowModel model_;
    // Kept across frames, as the open flag, both texts and the prefilled mark must survive from
    // one frame to the next. DrawRelinkWindow changes it in place.
    RelinkWindowState state_;

    RelinkWindowOutput Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        RelinkWindowOutput out;
        frames_.Step(mouse, down, [&] { out = DrawRelinkWindow(model_, state_); });
        return out;
    }
    RelinkWindowOutput Settle() {
        RelinkWindowOutput out;
        // An ImGui window needs a few frames to learn its size, and a rect taken too early may not
        // be where the button ends up.
        for (int i = 0; i < 3; ++i) out = Frame();
        return out;
    }
    // Presses and releases over the centre of the rect; answers the release frame.
    RelinkWindowOutput Click(const ItemRect& rect) {
        // ImGui fires a button on release, and only if the press began on the same item, so the
        // press needs a frame of its own and its output is of no interest.
        Frame(Centre(rect), true);
        return Frame(Centre(rect), false);
    }
};

TEST_F(RelinkViewTest, ClosedWindowDrawsNothing) {
    model_.shots = {{"a", "/old/a.exr"}};
    EXPECT_FALSE(Settle().drawn);
    // The suggestion must wait until the window is open, or it would be made from a list the user
    // has not seen.
    EXPECT_FALSE(state_.prefilled);
}

TEST_F(RelinkViewTest, ListIsSixShotsHighAtMostAndTheReplaceFieldIsSuggested) {
    state_.open = true;
    model_.shots = {{"a", "D:\\show\\sq01\\a.exr"}, {"b", "D:\\show\\sq02\\b.exr"}};
    RelinkWindowOutput out = Settle();
    ASSERT_TRUE(out.drawn);
    // The suggestion is the deepest folder both shots share: sq01 and sq02 differ, which leaves
    // D:/show, with the backslashes turned into forward slashes.
    EXPECT_EQ(RelinkText(state_.replace_text), "D:/show");
    const ImGuiStyle& style = ImGui::GetStyle();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // A shot takes two text lines, so two shots need four, plus the padding above and below.
    EXPECT_FLOAT_EQ(out.shot_list_height, 2 * 2 * line + 2 * style.WindowPadding.y);

    for (int i = 0; i < 8; ++i) model_.shots.push_back({"s", "/x/s.exr"});
    out = Settle();
    // Ten shots are listed now, but the height stops at six, which is twelve lines; the rest have
    // to be scrolled to.
    EXPECT_FLOAT_EQ(out.shot_list_height, 6 * 2 * line + 2 * style.WindowPadding.y);

    model_.shots.clear();
    out = Settle();
    EXPECT_TRUE(out.drawn);
    EXPECT_FLOAT_EQ(out.shot_list_height, 0.0f);
    EXPECT_FALSE(out.choose_folder_button.drawn);  // nothing to search for
    EXPECT_TRUE(out.close_button.drawn);
}

// Close stands at the right end of its row, where every dialog keeps it.
TEST_F(RelinkViewTest, CloseStandsAtTheRightEdge) {
    state_.open = true;
    model_.shots = {{"a", "/show/sq01/a.exr"}};
    const RelinkWindowOutput out = Settle();
    ASSERT_TRUE(out.close_button.drawn);
    const ImGuiWindow* window = ImGui::FindWindowByName("Relink missing media");
    ASSERT_NE(window, nullptr);
    // WorkRect comes from imgui_internal.h and is the content area inside the padding. One pixel
    // of slack allows for rounding.
    EXPECT_NEAR(out.close_button.max_x, window->WorkRect.Max.x, 1.0f);
    // Rules out a button stretched across the whole row, which would also end at the right edge.
    EXPECT_GT(out.close_button.min_x, window->WorkRect.GetCenter().x);
}

TEST_F(RelinkViewTest, ReplaceNeedsBothTextsAndCloseClearsTheOpenFlag) {
    state_.open = true;
    model_.shots = {{"a", "/mnt/old/a.exr"}, {"b", "/mnt/old/b.exr"}};
    RelinkWindowOutput out = Settle();
    ASSERT_TRUE(out.replace_button.drawn);
    EXPECT_FALSE(Click(out.replace_button).replace);  // With is empty

    SetRelinkText(state_.with_text, "/srv/new");
    out = Settle();
    const RelinkWindowOutput clicked = Click(out.replace_button);
    EXPECT_TRUE(clicked.replace);
    // The test never typed this text: it is the prefilled folder common to both shots.
    EXPECT_EQ(clicked.from_text, "/mnt/old");
    EXPECT_EQ(clicked.to_text, "/srv/new");

    out = Settle();
    EXPECT_TRUE(Click(out.choose_folder_button).choose_folder);

    out = Settle();
    // The output is ignored here, because closing shows in state_ and not in a returned flag.
    Click(out.close_button);
    EXPECT_FALSE(state_.open);
    EXPECT_FALSE(Settle().drawn);
}

TEST_F(RelinkViewTest, SearchingDisablesBothSearches) {
    state_.open = true;
    model_.shots = {{"a", "/mnt/old/a.exr"}};
    model_.searching = true;
    // Both texts are filled, so an empty field cannot be the reason Replace stays quiet below.
    SetRelinkText(state_.with_text, "/srv/new");
    RelinkWindowOutput out = Settle();
    EXPECT_FALSE(Click(out.choose_folder_button).choose_folder);
    out = Settle();
    EXPECT_FALSE(Click(out.replace_button).replace);
}

// The controller over a real playlist: a load with missing media opens the
// window, a chosen folder starts a search, and the next frames apply it.
class RelinkControllerTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Must stay below temp_, whose path it reads, and above the playlist and the window, so that
    // APPDATA already points at the temporary folder when they are constructed.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    testsupport::HeadlessFrames frames_{ImVec2(1600.0f, 1000.0f)};
    PlaylistManager playlist_;
    RelinkWindowController window_;
    RelinkMediaUi::JobSlot slot_;
    RelinkMissingMediaHooks hooks_;
    std::vector<std::string> dialog_titles_;
    DialogCompletion pending_dialog_;
    std::vector<int32_t> loaded_;
    int animating_ = 0;

    void SetUp() override {
        hooks_.current_row = 0;
        hooks_.load_row = [this](int32_t row) { loaded_.push_back(row); };
        hooks_.mark_animating = [this](const char*) { ++animating_; };
        // No real dialog opens. The completion is kept so that a test can play the user's answer
        // later, and returning true reports the dialog as started.
        hooks_.start_dialog = [this](const std::string& title, DialogWork, DialogCompletion completion) {
            dialog_titles_.push_back(title);
            pending_dialog_ = std::move(completion);
            return true;
        };
    }
    RelinkWindowOutput Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        RelinkWindowOutput out;
        frames_.Step(mouse, down, [&] { out = RunRelinkWindowFrame(playlist_, window_, slot_, hooks_); });
        return out;
    }
};

TEST_F(RelinkControllerTest, MissingMediaOpenTheWindowAndAFolderSearchRelinksTheRow) {
    playlist_.AppendRowAsIs(PlaylistItemForPath("C:/shots/old/a.mov"));
    playlist_.MissingMediaPaths = {"C:/shots/old/a.mov"};
    slot_.status_text = "an old result";
    EXPECT_FALSE(Frame().drawn);  // nothing told the window yet

    playlist_.relink_prompt_count = 1;  // as a load that met missing media does
    RelinkWindowOutput out;
    for (int i = 0; i < 3; ++i) out = Frame();
    ASSERT_TRUE(out.drawn);
    EXPECT_TRUE(window_.state.open);
    // Opening the window clears the line left by an earlier search, so an old result is not read
    // as a new one.
    EXPECT_TRUE(slot_.status_text.empty());

    const ImVec2 button = Centre(out.choose_folder_button);
    Frame(button, true);
    Frame(button, false);
    ASSERT_EQ(dialog_titles_, (std::vector<std::string>{"Relink missing media"}));

    const auto found = temp_ / "media" / "deep" / "a.mov";
    std::filesystem::create_directories(found.parent_path());
    // The content does not matter: the file is matched without being a playable movie. It lies one
    // level below the chosen folder, so the search has to descend.
    testsupport::WriteWholeFile(found, "not a movie");
    // Answers the dialog with the chosen folder. The job is in the slot as soon as the completion
    // returns, before another frame runs.
    pending_dialog_({(temp_ / "media").string()});
    ASSERT_NE(slot_.current, nullptr);

    // The search finishes in its own time, and a frame must run to apply its result and empty the
    // slot. The bound of 500 rounds with 10 ms pauses ends a stuck search after roughly five
    // seconds instead of hanging the test.
    for (int i = 0; i < 500 && slot_.current; ++i) {
        Frame();
        if (slot_.current) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(slot_.current, nullptr);
    EXPECT_EQ(playlist_.at(0).path, found.string());
    EXPECT_EQ(slot_.status_text, "1 of 1 shot relinked.");
    // Row 0 is the current row in the hooks, so its new path must be loaded, and just once.
    EXPECT_EQ(loaded_, (std::vector<int32_t>{0}));  // the row on screen reloads
}

TEST_F(RelinkControllerTest, ACancelledChooserStartsNoSearchAndARunningOneKeepsFramesComing) {
    playlist_.AppendRowAsIs(PlaylistItemForPath("/old/a.mov"));
    playlist_.MissingMediaPaths = {"/old/a.mov"};
    OpenRelinkWindow();
    // OpenRelinkWindow acts on the process-wide controller, not on this fixture's window_, which
    // is why window_ is opened by hand next.
    EXPECT_TRUE(ProcessRelinkWindow().state.open);
    window_.state.open = true;
    RelinkWindowOutput out;
    for (int i = 0; i < 3; ++i) out = Frame();
    const ImVec2 button = Centre(out.choose_folder_button);
    Frame(button, true);
    Frame(button, false);
    ASSERT_TRUE(pending_dialog_);
    // An empty list of paths is how a cancelled chooser answers.
    pending_dialog_({});
    EXPECT_EQ(slot_.current, nullptr);

    // A job with no worker behind it stays unfinished until the test marks it done, which makes
    // the running state easy to hold still.
    auto job = std::make_shared<RelinkMediaUi::Job>();
    slot_.current = job;
    Frame();
    // Exactly one: the earlier frames had no job and asked for no animation, and this frame asked
    // once.
    EXPECT_EQ(animating_, 1);
    EXPECT_EQ(slot_.current, job);

    // The result is applied even when the window was closed meanwhile.
    window_.state.open = false;
    // One shot searched for and none found, which selects the singular wording checked below.
    job->total = 1;
    job->done = true;
    EXPECT_FALSE(Frame().drawn);
    EXPECT_EQ(slot_.current, nullptr);
    EXPECT_EQ(slot_.status_text, "No file found for the missing shot.");
}

}  // namespace
