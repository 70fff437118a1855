/*
 * Feeds the shared console view and draws it in the "Console" window. DrawConsoleWindow handles
 * visibility, placing and focus; DrawConsoleContent builds a model, draws from it and only then
 * applies what the user did, so one frame is drawn from one model. Other windows can call
 * DrawConsoleContent under their own name, but they share the view and history, and it takes in no
 * new lines itself.
 */
#include "ui/console/console_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/console_channel.h"
#include "foundation/console_store.h"
#include "foundation/console_window_model.h"

void DrawConsoleContent(std::string_view window_name, const ConsoleHooks& hooks) {
    ConsoleView& view = TheConsoleView();
    ConsoleWindowState& state = ConsoleWindowStateFor(window_name);
    // Every theme of this build is drawn in the skinned look.
    const ConsoleBodyModel model = BuildConsoleBodyModel(view, state, true, hooks.ui_scale);
    const ConsoleBodyOutput output = DrawConsoleBody(view, model, state, hooks);
    ApplyConsoleBodyOutput(view, TheConsoleHistory(), state, hooks, output);
    ApplyConsoleCloseRequest(window_name, state, TheConsoleVisibility());
}

void DrawConsoleWindow(const ConsoleWindowFacts& facts, const ConsoleHooks& hooks, IpcConsoleChannel* channel) {
    ConsoleView& view = TheConsoleView();
    // Comes before the visibility test, so a hidden console still takes in lines.
    FeedConsoleView(view, ConsoleStore(), channel);
    ConsoleVisibility& visibility = TheConsoleVisibility();
    // No window of its own on the desktop in this build: the console always
    // sits in the main window.
    if (!ShouldDrawConsoleWindow(visibility, facts.level, facts.presentation, false)) return;
    const float s = facts.ui_scale > 0.0f ? facts.ui_scale : 1.0f;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(ImVec2(760.0f * s, 400.0f * s), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(main->Pos.x + 0.5f * main->Size.x, main->Pos.y + 0.65f * main->Size.y),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    const bool modal_open = ImGui::GetTopMostPopupModal() != nullptr;
    ConsoleWindowState& state = ConsoleWindowStateFor(kMainConsoleWindow);
    // Has to come before Begin, since it acts on the next window begun.
    if (TakeConsoleFocusRequest(visibility, state, modal_open)) ImGui::SetNextWindowFocus();
    bool open = true;
    if (ImGui::Begin("Console", &open, ImGuiWindowFlags_NoCollapse)) DrawConsoleContent(kMainConsoleWindow, hooks);
    // Needed even when Begin returns false for a collapsed or clipped window.
    ImGui::End();
    if (!open) visibility.visible = false;
}
