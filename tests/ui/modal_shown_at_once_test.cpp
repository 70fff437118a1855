// A modal counts as shown from its first frame: the button behind it, under
// the resting pointer, is no longer hovered, and a tooltip that first shows
// after the modal in that frame goes behind it. The shipped Dear ImGui aborts
// on its own assertion in that frame without the link's wrapping of the
// modal's begin.
#include <gtest/gtest.h>

#include <functional>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/support/headless_imgui.h"

namespace {

constexpr const char* kModal = "Exported###modal_first_frame";

class ModalFirstFrame : public ::testing::Test {
protected:
    // A frame with the pointer resting on the button behind; `before` runs
    // ahead of the button's window, `after_button` inside it, after the button.
    void Frame(const std::function<void()>& before, const std::function<void(bool hovered)>& after_button) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(60.0f, 40.0f);
        ImGui::NewFrame();
        before();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        ImGui::Begin("Behind", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorScreenPos(ImVec2(20.0f, 20.0f));
        ImGui::Button("Sessions", ImVec2(100.0f, 40.0f));
        after_button(ImGui::IsItemHovered());
        ImGui::End();
        ImGui::Render();
    }

    static void OpenModal() {
        ImGui::OpenPopup(kModal);
        if (!ImGui::BeginPopupModal(kModal, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
        ImGui::TextUnformatted("Exported");
        ImGui::EndPopup();
    }

    static int DisplayIndex(const char* name) {
        ImGuiContext& context = *ImGui::GetCurrentContext();
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window == nullptr ? -1 : context.Windows.index_from_ptr(context.Windows.find(window));
    }

    HeadlessImGui imgui_;
};

TEST_F(ModalFirstFrame, TheButtonUnderThePointerIsNotHoveredBehindANewModal) {
    bool hovered = false;
    // The window is hovered from the frame after its first.
    for (int frame = 0; frame < 2; ++frame) Frame([] {}, [&](bool now) { hovered = now; });
    ASSERT_TRUE(hovered) << "the pointer must rest on the button before the modal opens";
    // The tooltip the button gives when hovered would first show in the modal's first frame.
    Frame(OpenModal, [&](bool now) {
        hovered = now;
        if (now) ImGui::SetTooltip("Manage review sessions");
    });
    EXPECT_FALSE(hovered);
    const ImGuiWindow* modal = ImGui::FindWindowByName(kModal);
    EXPECT_TRUE(modal != nullptr && modal->Active);
}

TEST_F(ModalFirstFrame, ATooltipFirstShownAfterANewModalGoesBehindIt) {
    for (int frame = 0; frame < 2; ++frame) Frame([] {}, [](bool) {});
    Frame(OpenModal, [](bool) { ImGui::SetTooltip("shown whatever the pointer does"); });
    const int tooltip = DisplayIndex("##Tooltip_00");
    ASSERT_GE(tooltip, 0);
    EXPECT_LT(tooltip, DisplayIndex(kModal));
}

}  // namespace
