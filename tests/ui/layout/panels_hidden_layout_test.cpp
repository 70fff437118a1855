/*
 * Checks how the user's layout survives full screen, where the windows on screen are not the
 * arrangement to save. LayoutStash keeps the layout text on entering, hands it out for saving in
 * the meantime and loads it again on leaving. The panel views are not frozen with it: they are
 * read live through the hooks and merged into the kept text. A loaded layout arrives through
 * PendingLayoutText(), which is shared and therefore emptied after each test.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/layout/panels_hidden_layout.h"
#include "ui/layout/layout_text.h"
#include "ui/layout/saved_views.h"

namespace {

using saved_layout::SavedViews;

// A headless interface with one floating window "Copy" and the views hooks
// reading and writing `live`.
class PanelsHiddenLayoutTest : public testing::Test {
protected:
    PanelsHiddenLayoutTest() {
        InstallSavedViewsHooks([this] { return live_; },
                               [this](const SavedViews& views) { applied_.push_back(views); });
        // Draws the window once, so every test starts with a layout that has Copy at 100,50.
        DrawCopyAt(100.0f);
    }
    ~PanelsHiddenLayoutTest() override {
        // The installed hooks hold a pointer to this fixture, so they are replaced by empty ones
        // before it goes away.
        InstallSavedViewsHooks({}, {});
        PendingLayoutText().clear();
    }

    // The position is forced on each draw, so calling this again with another x acts as the user
    // moving the window.
    void DrawCopyAt(float x) {
        frames_.Step(
            ImVec2(-1.0f, -1.0f), false, [] {},
            [x] {
                ImGui::SetNextWindowPos(ImVec2(x, 50.0f));
                ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f));
                ImGui::Begin("Copy");
                ImGui::End();
                return ImGui::Begin("host");
            });
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    testsupport::HeadlessFrames frames_;
    SavedViews live_;
    std::vector<SavedViews> applied_;
    LayoutStash stash_;
    uint8_t mode_ = 0;
};

TEST_F(PanelsHiddenLayoutTest, FullScreenKeepsTheLayoutFromBeforeWithTheViewsOfNow) {
    EXPECT_FALSE(stash_.Track(mode_, false, false));
    EXPECT_FALSE(stash_.held());
    EXPECT_FALSE(LayoutSavingHeld(stash_));

    // The second argument is full screen, the third asks for the factory layout. The return value
    // says whether the caller has to build that layout, so plain entering gives false.
    EXPECT_FALSE(stash_.Track(mode_, true, false));
    ASSERT_TRUE(stash_.held());
    EXPECT_TRUE(LayoutSavingHeld(stash_));
    // This move happens in full screen and must show up in the current text but not in the kept
    // one.
    DrawCopyAt(300.0f);
    live_.views[static_cast<int32_t>(saved_layout::View::InspectorOff)] = 1;
    ASSERT_TRUE(Has(CurrentLayoutIniText(), "Pos=300,50")) << CurrentLayoutIniText();

    const std::string user = LayoutIniTextForView(stash_);
    EXPECT_TRUE(Has(user, "[Window][Copy]\nPos=100,50")) << user;
    EXPECT_TRUE(Has(user, "InspectorOff=1")) << "the views are today's: " << user;
    // Closing the program in full screen writes the user's layout, not the one on screen.
    EXPECT_EQ(LayoutTextAtClose(stash_), user);

    EXPECT_FALSE(stash_.Track(mode_, true, false)) << "no change of mode, nothing to do";
    EXPECT_FALSE(stash_.Track(mode_, false, false));
    EXPECT_FALSE(stash_.held());
    const std::string after = CurrentLayoutIniText();
    // Leaving loads the kept text, so the window returns from 300 to 100 while the view changed in
    // full screen stays changed.
    EXPECT_TRUE(Has(after, "Pos=100,50")) << after;
    EXPECT_TRUE(Has(after, "InspectorOff=1")) << after;
    ASSERT_FALSE(applied_.empty()) << "restoring loads the views too";
    EXPECT_EQ(applied_.back().views[static_cast<int32_t>(saved_layout::View::InspectorOff)], 1);
}

TEST_F(PanelsHiddenLayoutTest, ALayoutLoadedInFullScreenShowsItsViewsAtOnceAndItsPlacesOnLeaving) {
    stash_.Track(mode_, true, false);
    PendingLayoutText() = "[Window][Copy]\nPos=400,60\nSize=200,100\n\n[DovraneReview][Views]\nChat=1\n\n";
    // The mode has not changed, yet this call takes the pending text. Its views are applied now,
    // while Pos=400,60 goes into the kept text and reaches the window only on leaving.
    stash_.Track(mode_, true, false);
    EXPECT_TRUE(PendingLayoutText().empty());
    ASSERT_EQ(applied_.size(), 1u);
    EXPECT_EQ(applied_[0].views[static_cast<int32_t>(saved_layout::View::Chat)], 1);
    EXPECT_TRUE(Has(stash_.kept_text(), "Pos=400,60"));
    EXPECT_TRUE(Has(LayoutIniTextForView(stash_), "Pos=400,60"));

    stash_.Track(mode_, false, false);
    EXPECT_TRUE(Has(CurrentLayoutIniText(), "Pos=400,60")) << CurrentLayoutIniText();
}

TEST_F(PanelsHiddenLayoutTest, AResetInFullScreenBuildsTheFactoryLayoutOnLeavingAndWritesNothingAtClose) {
    stash_.RequestReset();
    EXPECT_FALSE(stash_.discard()) << "a reset outside full screen is not the stash's";
    stash_.Track(mode_, true, false);
    stash_.RequestReset();
    EXPECT_TRUE(stash_.kept_text().empty());
    // No value means nothing is to be written at close, which differs from writing an empty
    // layout. After leaving, a text is available again.
    EXPECT_EQ(LayoutTextAtClose(stash_), std::nullopt);
    EXPECT_TRUE(stash_.Track(mode_, false, false)) << "leaving asks for the factory layout";
    EXPECT_FALSE(stash_.held());
    EXPECT_TRUE(LayoutTextAtClose(stash_).has_value());

    uint8_t fresh = 0;
    LayoutStash other;
    // Entering with the factory request already set has the same effect as a reset made inside
    // full screen.
    other.Track(fresh, true, true);
    EXPECT_TRUE(other.discard()) << "full screen entered as the factory layout is asked for";
}

TEST_F(PanelsHiddenLayoutTest, OutsideFullScreenAPendingLayoutIsLoadedAtOnce) {
    PendingLayoutText() = "[Window][Copy]\nPos=500,70\nSize=200,100\n\n";
    EXPECT_TRUE(stash_.ApplyPendingLayout());
    // ImGui counts this timer down and then wants its settings saved; above zero means a save is
    // due.
    EXPECT_GT(ImGui::GetCurrentContext()->SettingsDirtyTimer, 0.0f) << "the layout file is to be rewritten";
    EXPECT_FALSE(stash_.ApplyPendingLayout()) << "taken once";
    EXPECT_TRUE(Has(CurrentLayoutIniText(), "Pos=500,70")) << CurrentLayoutIniText();
}

}  // namespace
