#include "ui/essential/essential_docked_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/interface_state_level.h"
#include "tests/ui/headless_frame.h"

namespace {

struct MenuButtonCall {
    std::string title;
    float right = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
};

// Records which Essential panel hook ran; restores the level and the hooks.
class EssentialDockedPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EssentialDockedPanelHooks hooks;
        hooks.draw_shots = [this](PlayerContext&) { drawn.push_back("shots"); };
        hooks.draw_inspector = [this](PlayerContext&) { drawn.push_back("inspector"); };
        hooks.draw_transport = [this](PlayerContext&) { drawn.push_back("transport"); };
        hooks.own_header = [this] { return header; };
        hooks.draw_panel_menu_button = [this](const std::string& title, float right, float top, float height) {
            menu_buttons.push_back({title, right, top, height});
        };
        hooks.draw_panel_menu = [this] { drawn.push_back("menu"); };
        hooks.last_export_rect = [this] { return export_rect; };
        hooks.interface_scale = [] { return 2.0f; };
        SetEssentialDockedPanelHooks(std::move(hooks));
    }
    void TearDown() override {
        StoreInterfaceLevel(kInterfaceComplete);
        SetEssentialDockedPanelHooks({});
    }

    // Calls the dispatcher for `panel` inside a window named `window`.
    bool Dispatch(int32_t panel, const std::string& window) {
        bool answer = false;
        frames_.Step(ImVec2(0, 0), false, [&] { answer = DrawEssentialDockedPanel(panel, context_); },
                     [&] { return ImGui::Begin(window.c_str()); });
        return answer;
    }

    std::vector<std::string> drawn;
    std::vector<MenuButtonCall> menu_buttons;
    std::optional<DockedHeaderRect> header;
    ItemRect export_rect;

private:
    testsupport::HeadlessFrames frames_;
    PlayerContext context_;
};

}  // namespace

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
    EXPECT_TRUE(menu_buttons.empty());  // no window drew its own header
}

TEST_F(EssentialDockedPanelTest, OwnHeaderGetsThePanelMenuAroundThePanel) {
    StoreInterfaceLevel(kInterfaceEssential);
    header = DockedHeaderRect{10, 20, 300, 44};
    export_rect = ItemRect{250, 22, 290, 40, true};
    ASSERT_TRUE(Dispatch(1, "Inspector & Tools"));
    EXPECT_EQ(drawn, (std::vector<std::string>{"inspector", "menu"}));
    ASSERT_EQ(menu_buttons.size(), 1u);
    EXPECT_EQ(menu_buttons[0].title, "Inspector & Tools");
    EXPECT_EQ(menu_buttons[0].right, 242.0f);  // left of Export by round(4 x 2)
    EXPECT_EQ(menu_buttons[0].top, 20.0f);
    EXPECT_EQ(menu_buttons[0].height, 24.0f);

    drawn.clear();
    ASSERT_TRUE(Dispatch(0, "Media & Session"));
    EXPECT_EQ(drawn, (std::vector<std::string>{"shots", "menu"}));
    EXPECT_EQ(menu_buttons.back().right, 300.0f);  // only the inspector moves for Export

    drawn.clear();
    ASSERT_TRUE(Dispatch(2, "Timeline & Version Board"));
    EXPECT_EQ(drawn, (std::vector<std::string>{"transport"}));  // the transport draws its own menu
}

TEST(EssentialPanelMenuRightTest, MovesLeftOfExportOnlyWhenItOverlapsTheHeader) {
    const DockedHeaderRect header{0, 100, 400, 130};
    struct Case {
        int32_t panel;
        ItemRect export_rect;
        float scale;
        float right;
    };
    const Case cases[] = {
        {1, {300, 105, 380, 125, true}, 1.0f, 296.0f},
        {1, {300, 105, 380, 125, true}, 0.0f, 296.0f},   // scale 0 counts as 1
        {1, {300, 105, 380, 125, true}, 1.5f, 294.0f},
        {1, {300, 105, 380, 125, false}, 1.0f, 400.0f},  // not drawn last frame
        {1, {300, 130, 380, 150, true}, 1.0f, 400.0f},   // just below the header
        {1, {300, 80, 380, 100, true}, 1.0f, 400.0f},    // just above
        {1, {500, 105, 580, 125, true}, 1.0f, 400.0f},   // right of the header edge
        {0, {300, 105, 380, 125, true}, 1.0f, 400.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EssentialPanelMenuRight(c.panel, header, c.export_rect, c.scale), c.right)
            << c.panel << " " << c.export_rect.min_x << " " << c.export_rect.min_y << " " << c.scale;
    }
}
