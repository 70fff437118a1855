/*
 * Checks when the Essential interface takes over a docked window. Recording hooks stand in for the
 * three panel drawings, and the dispatcher is called inside a real interface window, because its
 * answer depends on the name of the window being drawn as well as on the panel number. Each check
 * compares two things: the returned answer and the list of hooks that ran. The level and the hooks
 * are global, so the fixture puts both back after each test.
 */
#include "ui/essential/essential_docked_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/interface_state_level.h"
#include "tests/ui/headless_frame.h"

namespace {

// Records which Essential panel hook ran; restores the level and the hooks.
class EssentialDockedPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EssentialDockedPanelHooks hooks;
        hooks.draw_shots = [this](PlayerContext&) { drawn.push_back("shots"); };
        hooks.draw_inspector = [this](PlayerContext&) { drawn.push_back("inspector"); };
        hooks.draw_transport = [this](PlayerContext&) { drawn.push_back("transport"); };
        SetEssentialDockedPanelHooks(std::move(hooks));
    }
    void TearDown() override {
        StoreInterfaceLevel(kInterfaceComplete);
        // The hooks hold this fixture's pointer, so they must be replaced before it is destroyed;
        // a later call would otherwise write into a dead object.
        SetEssentialDockedPanelHooks({});
    }

    // Calls the dispatcher for `panel` inside a window named `window`.
    bool Dispatch(int32_t panel, const std::string& window) {
        // Starts as false so that the result is defined even if the drawing callback does not run.
        bool answer = false;
        frames_.Step(
            ImVec2(0, 0), false, [&] { answer = DrawEssentialDockedPanel(panel, context_); },
            [&] { return ImGui::Begin(window.c_str()); });
        return answer;
    }

    // Hook names in call order. Dispatch only adds to it, so a test with several calls clears it
    // in between.
    std::vector<std::string> drawn;

private:
    testsupport::HeadlessFrames frames_;
    PlayerContext context_;
};

}  // namespace

// The panel and window pairs all match here, so the refusal can come only from the level.
TEST_F(EssentialDockedPanelTest, CompleteLevelNeverTakesOverAWindow) {
    StoreInterfaceLevel(kInterfaceComplete);
    EXPECT_FALSE(Dispatch(0, "Media & Session"));
    EXPECT_FALSE(Dispatch(1, "Inspector & Tools"));
    EXPECT_FALSE(Dispatch(2, "Timeline & Version Board"));
    EXPECT_TRUE(drawn.empty());
}

TEST_F(EssentialDockedPanelTest, EssentialLevelDrawsEachPanelOnlyInItsOwnWindow) {
    StoreInterfaceLevel(kInterfaceEssential);
    struct Case {
        int32_t panel;
        std::string window;
        bool answer;
        std::vector<std::string> drawn;
    };
    // Panel and window must agree: a known panel in another panel's window is refused, as is an
    // unknown panel in a known window. In the name with ###, ImGui displays the part before the
    // marks and takes the window's identity from what follows, so the short label must not stop
    // the match.
    const std::vector<Case> cases = {
        {0, "Media & Session", true, {"shots"}},
        {1, "Inspector & Tools", true, {"inspector"}},
        {2, "Timeline & Version Board", true, {"transport"}},
        {2, "Timeline###Timeline & Version Board", true, {"transport"}},  // shown under its short label
        {0, "Inspector & Tools", false, {}},
        {1, "Media & Session", false, {}},
        {1, "host", false, {}},
        {3, "Contact Sheet 2D", false, {}},
        {9, "Media & Session", false, {}},  // stands for panel 0's window, but is no Essential panel
        {-1, "Media & Session", false, {}},
    };
    for (const Case& c : cases) {
        drawn.clear();
        EXPECT_EQ(Dispatch(c.panel, c.window), c.answer) << c.panel << " in " << c.window;
        EXPECT_EQ(drawn, c.drawn) << c.panel << " in " << c.window;
    }
}
