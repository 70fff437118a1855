/*
 * Checks the panel menu's tooltips and the enlargement of one panel to the whole window.
 * TogglePanelEnlargement acts on a direct request, ApplyPanelEnlargement decides once per frame
 * from the level, full screen, the command and the panel under the pointer, and EnlargedPanel()
 * tells the outcome. That outcome and its counters are shared between tests. The last test runs
 * real interface frames to check the hooks that watch for a vanished window and surround the
 * layout text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/layout/panel_menu.h"

#include "tests/support/headless_imgui.h"

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// A toggle puts back whatever is enlarged, but would enlarge if nothing were, hence the check
// first. Tests call this at the start because an enlargement left by another test would turn their
// first toggle around.
void PutBackAny() {
    if (!EnlargedPanel().empty()) TogglePanelEnlargement(EnlargedPanel(), true, false);
}

TEST(PanelMenuTooltip, NamesEachEntryAndTheShortcut) {
    // The first argument picks the entry and the second says whether the panel is enlarged, which
    // swaps the wording of entry 1. The shortcut appears in brackets on that entry, and not on the
    // close entry. An unknown entry gives an empty text.
    EXPECT_EQ(PanelMenuTooltip(0, false, ""), "Float the panel; its title bar then moves it to another place");
    EXPECT_EQ(PanelMenuTooltip(1, false, "Ctrl+E"), "Enlarge the panel to the whole window [Ctrl+E]");
    EXPECT_EQ(PanelMenuTooltip(1, true, ""), "Put the panel back in its place");
    EXPECT_EQ(PanelMenuTooltip(2, true, "x"), "Close the panel (the Window menu brings it back)");
    EXPECT_EQ(PanelMenuTooltip(3, false, ""), "");
}

TEST(PanelEnlargement, TogglesAndIsPutBackWhenTheLevelOrFullScreenNoLongerAllowIt) {
    PutBackAny();
    nlohmann::json before;
    // The counters run on across tests, so their values are noted here and only the differences
    // are compared at the end.
    AddPanelMenuSnapshot(before, 100);
    const int enlarges = before["enlarges"].get<int>();
    const int restores = before["restores"].get<int>();

    // The second argument says whether the level allows enlarging, the third whether full screen
    // is on.
    TogglePanelEnlargement("Timeline & Version Board", false, false);
    EXPECT_EQ(EnlargedPanel(), "") << "the Essential level does not enlarge";
    TogglePanelEnlargement("Timeline & Version Board", true, true);
    EXPECT_EQ(EnlargedPanel(), "") << "nor does full screen";

    TogglePanelEnlargement("Timeline & Version Board", true, false);
    EXPECT_EQ(EnlargedPanel(), "Timeline & Version Board");
    ApplyPanelEnlargement(true, false, false, "Media & Session");
    EXPECT_EQ(EnlargedPanel(), "Timeline & Version Board") << "without the command the frame keeps it";
    // The name in the request does not matter while a panel is enlarged: Media & Session is asked
    // for, Timeline is put back, and nothing new is enlarged.
    TogglePanelEnlargement("Media & Session", true, false);
    EXPECT_EQ(EnlargedPanel(), "") << "a request while one is enlarged puts it back";

    TogglePanelEnlargement("Media & Session", true, false);
    ApplyPanelEnlargement(false, false, false, "");
    EXPECT_EQ(EnlargedPanel(), "") << "switching to Essential puts it back at once";

    nlohmann::json after;
    AddPanelMenuSnapshot(after, 100);
    // Two toggles enlarged a panel and the two refused ones count for nothing. The two restores
    // are the second toggle and the switch to Essential.
    EXPECT_EQ(after["enlarges"].get<int>(), enlarges + 2);
    EXPECT_EQ(after["restores"].get<int>(), restores + 2);
    EXPECT_TRUE(after["enlarged"].is_null());
    EXPECT_TRUE(after["chip"].is_null()) << "no chip drawn in the last two frames";
}

TEST(PanelEnlargement, TheEnlargeCommandTogglesThePanelUnderThePointerWhereAllowed) {
    PutBackAny();
    // The arguments are: enlarging allowed, full screen or auto-hide, the command pressed, and the
    // panel under the pointer.
    ApplyPanelEnlargement(true, false, true, "Inspector & Tools");
    EXPECT_EQ(EnlargedPanel(), "Inspector & Tools");
    ApplyPanelEnlargement(true, false, true, "Media & Session");
    EXPECT_EQ(EnlargedPanel(), "") << "pressed again it puts the enlarged panel back, wherever the pointer is";
    ApplyPanelEnlargement(true, false, true, "");
    EXPECT_EQ(EnlargedPanel(), "") << "no panel under the pointer";
    ApplyPanelEnlargement(false, false, true, "Media & Session");
    EXPECT_EQ(EnlargedPanel(), "") << "the Essential level";
    ApplyPanelEnlargement(true, true, true, "Media & Session");
    EXPECT_EQ(EnlargedPanel(), "") << "full screen or auto-hide";
    ApplyPanelEnlargement(true, false, true, "Media & Session");
    // No command is given here; losing the permission is enough to put the panel back.
    ApplyPanelEnlargement(true, true, false, "Media & Session");
    EXPECT_EQ(EnlargedPanel(), "") << "auto-hide switched on puts it back";
}

}  // namespace

namespace {

// Steps frames of a headless interface context, drawing one window or none.
void Frame(const char* window) {
    // ImGui needs a positive time step for every frame after the first.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    if (window != nullptr) {
        ImGui::Begin(window);
        // End has to follow Begin whatever Begin returns.
        ImGui::End();
    }
    // Ending the frame without rendering is enough, as no draw data is looked at.
    ImGui::EndFrame();
}

// Looks into ImGui's internal context and counts only hooks that run at the end of NewFrame, so
// hooks of other kinds do not disturb the count.
int HooksOf(ImGuiContext* context) {
    int count = 0;
    for (const ImGuiContextHook& hook : context->Hooks) count += hook.Type == ImGuiContextHookType_NewFramePost ? 1 : 0;
    return count;
}

// Counts by walking the list, because looking a handler up by name would stop at the first match
// and hide a second one.
int HandlersNamed(const char* name) {
    int count = 0;
    for (const ImGuiSettingsHandler& handler : ImGui::GetCurrentContext()->SettingsHandlers)
        count += std::string(handler.TypeName) == name ? 1 : 0;
    return count;
}

// The hooks go in once per context, the two layout handlers first and last,
// and the layout text they frame carries nothing of an enlargement; a panel
// whose window is no longer drawn is put back at the next frame's start.
TEST(PanelEnlargementHooks, InstallOnceAroundTheLayoutTextAndPutBackAVanishedPanel) {
    PutBackAny();
    HeadlessImGui headless;
    InstallPanelEnlargementHooks();
    InstallPanelEnlargementHooks();
    const ImVector<ImGuiSettingsHandler>& handlers = ImGui::GetCurrentContext()->SettingsHandlers;
    // Beyond the two handlers at the ends there must be at least one between them, whose text they
    // surround. It also keeps the index accesses below within the list.
    ASSERT_GE(handlers.Size, 3);
    EXPECT_STREQ(handlers[0].TypeName, "DovranePanelKeptBefore");
    EXPECT_STREQ(handlers[handlers.Size - 1].TypeName, "DovranePanelKeptAfter");
    EXPECT_EQ(HandlersNamed("DovranePanelKeptBefore"), 1);
    EXPECT_EQ(HooksOf(ImGui::GetCurrentContext()), 1);

    Frame("Media & Session");
    TogglePanelEnlargement("Media & Session", true, false);
    Frame("Media & Session");
    Frame("Media & Session");
    EXPECT_EQ(EnlargedPanel(), "Media & Session") << "drawn each frame, it stays enlarged";
    // Saved while the panel is still enlarged, which is when a trace of it could get into the
    // text.
    const std::string text = ImGui::SaveIniSettingsToMemory();
    EXPECT_EQ(text.find("DovranePanelKept"), std::string::npos) << text;
    // The first frame leaves the window out; the start of the second can then see that it was not
    // drawn.
    Frame(nullptr);
    Frame(nullptr);
    EXPECT_EQ(EnlargedPanel(), "") << "closed, it is put back";

    // A window begun with a shown label before its name is the same panel.
    Frame("Timeline###Timeline & Version Board");
    // The request uses the plain name although the window was begun with a label and ### in front,
    // so the match has to work across both forms.
    TogglePanelEnlargement("Timeline & Version Board", true, false);
    Frame("Timeline###Timeline & Version Board");
    Frame("Timeline###Timeline & Version Board");
    EXPECT_EQ(EnlargedPanel(), "Timeline & Version Board");
    PutBackAny();
}

}  // namespace
