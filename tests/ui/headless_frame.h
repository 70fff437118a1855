#pragma once
// A headless interface context for one test: fonts built, no settings file,
// and frames stepped with a given mouse inside one full-size window.
#include <functional>

#include <imgui.h>

#include "tests/support/headless_imgui.h"

namespace testsupport {

class HeadlessFrames {
public:
    explicit HeadlessFrames(ImVec2 display = ImVec2(1600.0f, 400.0f)) : interface_(display), display_(display) {}

    ImGuiIO& Io() { return ImGui::GetIO(); }

    // One frame: the mouse at `mouse` with the left button as given, `body`
    // drawn inside the window that `begin` opens (a plain full-size window
    // when none is given).
    void Step(ImVec2 mouse, bool down, const std::function<void()>& body,
              const std::function<bool()>& begin = nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(display_);
        const bool open = begin ? begin() : ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
        if (open) body();
        ImGui::End();
        ImGui::Render();
    }

private:
    HeadlessImGui interface_;
    ImVec2 display_;
};

}  // namespace testsupport
