#include "platform/main_thread.h"
#include "ui/toolkit/closed_popup_frame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// Each popup open at the frame's start and its window (null until first drawn).
using OpenPopup = std::pair<ImGuiID, const ImGuiWindow*>;

std::vector<OpenPopup>& PopupsAtFrameStart() {
    static std::vector<OpenPopup> popups;
    DOVRANE_MAIN_THREAD_STATIC(popups);
    return popups;
}

bool StillOpen(const ImGuiContext& context, ImGuiID popup) {
    return std::any_of(context.OpenPopupStack.begin(), context.OpenPopupStack.end(),
                       [popup](const ImGuiPopupData& open) { return open.PopupId == popup; });
}

}  // namespace

void NotePopupsOpenAtFrameStart() {
    std::vector<OpenPopup>& popups = PopupsAtFrameStart();
    popups.clear();
    for (const ImGuiPopupData& open : ImGui::GetCurrentContext()->OpenPopupStack)
        popups.emplace_back(open.PopupId, open.Window);
}

bool FrameDrewAClosedPopup() {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    return std::any_of(PopupsAtFrameStart().begin(), PopupsAtFrameStart().end(), [&context](const OpenPopup& popup) {
        return popup.second != nullptr && popup.second->Active && !StillOpen(context, popup.first);
    });
}
