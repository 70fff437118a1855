#include "ui/window_settling.h"

#include <algorithm>
#include <cstddef>

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// Frames drawn after the last window that appeared or was still measuring:
// its scroll bars and wrapped text follow the size the frame before gave it.
constexpr int kFramesAfterSettling = 2;
// A window that appears again every frame would keep the player drawing; the
// frames asked for in one run are bounded.
constexpr int kMostFramesInARun = 30;

int g_frames_left = 0;
int g_run = 0;

// What the window's content measures on `axis` (0 across, 1 down) this
// frame, as its next fit will read it.
float ContentNow(const ImGuiWindow& window, size_t axis) {
    if (window.ContentSizeExplicit[axis] != 0.0f) return window.ContentSizeExplicit[axis];
    const ImGuiWindowTempData& drawn = window.DC;
    return IM_FLOOR(ImMax(drawn.CursorMaxPos[axis], drawn.IdealMaxPos[axis]) - drawn.CursorStartPos[axis]);
}

// A window left to fit an axis (its size 0 on it) is fitted to the content
// of the frame before; one placed that way every frame keeps its fit pending
// for ever, so only content that no longer matches its fit moves it.
bool FitStillMoving(const ImGuiWindow& window) {
    const bool across = window.AutoFitFramesX > 0 && ContentNow(window, 0) != window.ContentSizeIdeal.x;
    const bool down = window.AutoFitFramesY > 0 && ContentNow(window, 1) != window.ContentSizeIdeal.y;
    return across || down;
}

bool WindowStillSettling(const ImGuiWindow& window) {
    if (!window.Active && !window.WasActive) return false;
    return window.Appearing || window.HiddenFramesCanSkipItems > 0 || window.HiddenFramesCannotSkipItems > 0 ||
           window.HiddenFramesForRenderOnly > 0 || FitStillMoving(window);
}

bool AnyWindowSettling() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return false;
    for (const ImGuiWindow* window : context->Windows) {
        if (window != nullptr && WindowStillSettling(*window)) return true;
    }
    return false;
}

// Whether the window's next frame gives it a vertical bar, as Begin decides
// it from this frame's content and room.
bool NextFrameHasVerticalBar(const ImGuiWindow& window) {
    const float content = window.ContentSizeExplicit.y != 0.0f
                              ? window.ContentSizeExplicit.y
                              : IM_FLOOR(window.DC.CursorMaxPos.y - window.DC.CursorStartPos.y);
    const float room = window.InnerRect.GetHeight() + window.ScrollbarSizes.y;
    return content + 2.0f * window.WindowPadding.y > room;
}

// Hidden in this frame while it was measured, and no frame more: the count
// of frames to hide it for is taken down at the start of its next Begin.
bool ShownNextFrame(const ImGuiWindow& window) {
    return window.Active && window.Hidden && window.HiddenFramesCannotSkipItems == 1 &&
           window.HiddenFramesCanSkipItems == 0 && window.HiddenFramesForRenderOnly == 0;
}

// Windows whose bars follow their room and content (not auto-sized ones,
// whose size follows the content, nor those whose bar is fixed either way).
bool BarFollowsContent(const ImGuiWindow& window) {
    constexpr ImGuiWindowFlags kFixed =
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_AlwaysAutoResize;
    return window.Active && !window.Hidden && !window.Collapsed && !window.SkipItems && (window.Flags & kFixed) == 0 &&
           window.AutoFitFramesY <= 0;
}

}  // namespace

bool FrameWindowsOutdated() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return false;
    return std::any_of(context->Windows.begin(), context->Windows.end(), [](const ImGuiWindow* window) {
        return window != nullptr &&
               (ShownNextFrame(*window) ||
                (BarFollowsContent(*window) && window->ScrollbarY != NextFrameHasVerticalBar(*window)));
    });
}

bool InterfaceWindowsSettling() {
    if (AnyWindowSettling()) {
        g_frames_left = kFramesAfterSettling;
    } else if (g_frames_left == 0) {
        g_run = 0;
        return false;
    } else {
        --g_frames_left;
    }
    if (g_run >= kMostFramesInARun) return false;
    ++g_run;
    return true;
}
