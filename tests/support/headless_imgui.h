#pragma once
// A Dear ImGui context with no window behind it: a display of the given size
// (1920 x 1080 unless told), no layout file, the font atlas built, so
// interface code can be drawn, stepped and timed headless. The context is
// current from construction until the object ends.
#include <functional>

#include <imgui.h>

class HeadlessImGui {
public:
    explicit HeadlessImGui(ImVec2 display = ImVec2(1920.0f, 1080.0f)) {
        // Current even when another context already is (one a failed start or
        // an earlier case left), which CreateContext alone would keep.
        previous_ = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = display;
        io.IniFilename = nullptr;  // a headless run leaves no imgui.ini behind
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() {
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }

    // One frame at 60 per second with the mouse away from every window:
    // `windows` submitted between the frame's start and its render.
    void Frame(const std::function<void()>& windows) const {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(-1.0f, -1.0f);
        ImGui::NewFrame();
        windows();
        ImGui::Render();
    }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

private:
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* context_ = nullptr;
};
