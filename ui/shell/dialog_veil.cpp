/*
 * Delivers a finished dialog once per frame and covers the interface with a modal popup while a
 * dialog is open. The popup's visibility follows the service's state, which is read after the
 * delivery.
 */
#include <imgui.h>

#include "ui/shell/dialog_service.h"

namespace {

constexpr const char* kVeilPopup = "##ChoosingAFile";

}  // namespace

void DrawNativeDialogVeil(NativeDialogService& service) {
    // Comes first because the completion may start another dialog; the title and open state read
    // next then belong to that one, and the veil stays up.
    service.TakeFinished();
    const std::string title = service.Title();
    const bool open = service.IsOpen();
    if (open) {
        // No window of the dialog can be found from here to compare with the
        // focused one; a click on the veil asks for the front instead.
        if (!ImGui::IsPopupOpen(kVeilPopup)) ImGui::OpenPopup(kVeilPopup);
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    // When this returns false the popup was not begun, so EndPopup must not be called.
    if (!ImGui::BeginPopupModal(kVeilPopup, nullptr, flags)) return;
    if (open) {
        ImGui::TextUnformatted("Choosing a file...");
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
        ImGui::TextUnformatted(title.c_str());
        ImGui::PopStyleColor();
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) service.BringToFront();
        service.MarkVeilDrawn(ImGui::GetFrameCount());
    } else {
        // A popup can only close itself between its begin and end, hence one last pass through
        // here after the dialog has gone.
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void DrawNativeDialogVeil() { DrawNativeDialogVeil(NativeDialogServiceInstance()); }
