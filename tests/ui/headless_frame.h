#pragma once
// A headless interface context for one test: fonts built, no settings file,
// and frames stepped with a given mouse inside one full-size window.
#include <functional>

#include <imgui.h>

namespace testsupport {

class HeadlessFrames {
public:
    explicit HeadlessFrames(ImVec2 display = ImVec2(1600.0f, 400.0f)) : display_(display) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = display;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessFrames() { ImGui::DestroyContext(context_); }
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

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
    ImGuiContext* context_ = nullptr;
    ImVec2 display_;
};

}  // namespace testsupport
