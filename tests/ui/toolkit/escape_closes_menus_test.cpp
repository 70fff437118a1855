#include "ui/toolkit/escape_closes_menus.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

constexpr int kEscapeIndex = 256;

// Frames with a menu "menu" opened in the first; with `in_modal` the menu opens
// inside the modal "Dialog". Escape is held in the frame numbered `escape_at`
// (-1: never); what is open after eight frames.
struct PopupRun {
    bool menu_open = false;
    bool modal_open = false;
};

PopupRun RunPopupFrames(bool in_modal, int escape_at) {
    testsupport::HeadlessFrames frames;
    ImGuiIO& io = frames.Io();
    io.KeyMap[ImGuiKey_Escape] = kEscapeIndex;
    PopupRun run;
    for (int frame = 0; frame < 8; ++frame) {
        io.KeysDown[kEscapeIndex] = frame == escape_at;
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
            CloseMenusOnEscape();
            const auto menu = [&] {
                if (frame == 1) ImGui::OpenPopup("menu");
                run.menu_open = ImGui::BeginPopup("menu");
                if (run.menu_open) {
                    ImGui::TextUnformatted("entry");
                    ImGui::EndPopup();
                }
            };
            if (!in_modal) return menu();
            if (frame == 0) ImGui::OpenPopup("Dialog");
            run.modal_open = ImGui::BeginPopupModal("Dialog");
            if (!run.modal_open) return;
            menu();
            ImGui::EndPopup();
        });
    }
    return run;
}

TEST(CloseMenusOnEscape, EscapeClosesAMenuAndKeepsTheModalItSitsIn) {
    EXPECT_TRUE(RunPopupFrames(false, -1).menu_open) << "without Escape the menu stays";
    EXPECT_FALSE(RunPopupFrames(false, 4).menu_open);
    const PopupRun in_modal = RunPopupFrames(true, 4);
    EXPECT_FALSE(in_modal.menu_open);
    EXPECT_TRUE(in_modal.modal_open);
    EXPECT_TRUE(RunPopupFrames(true, -1).menu_open);
}

// A window with a dropdown opened in frame 1 (or never), Escape held in the
// frames listed: the frames in which the window took Escape as its close.
std::vector<int> WindowClosingFrames(bool with_dropdown, const std::vector<int>& escape_at) {
    testsupport::HeadlessFrames frames;
    ImGuiIO& io = frames.Io();
    io.KeyMap[ImGuiKey_Escape] = kEscapeIndex;
    std::vector<int> closing;
    for (int frame = 0; frame < 10; ++frame) {
        io.KeysDown[kEscapeIndex] = std::find(escape_at.begin(), escape_at.end(), frame) != escape_at.end();
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
            CloseMenusOnEscape();
            if (with_dropdown && frame == 1) ImGui::OpenPopup("dropdown");
            if (ImGui::BeginPopup("dropdown")) {
                ImGui::TextUnformatted("entry");
                ImGui::EndPopup();
            }
            if (EscapeClosesFocusedWindow()) closing.push_back(frame);
        });
    }
    return closing;
}

TEST(EscapeClosesFocusedWindow, AnEscapeThatClosesADropdownLeavesItsWindowOpen) {
    EXPECT_EQ(WindowClosingFrames(false, {4}), std::vector<int>({4})) << "no dropdown: the window closes";
    EXPECT_EQ(WindowClosingFrames(true, {4}), std::vector<int>()) << "the press closes only the dropdown";
    EXPECT_EQ(WindowClosingFrames(true, {4, 7}), std::vector<int>({7})) << "the next press closes the window";
}

}  // namespace
