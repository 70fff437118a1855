/*
 * Holds back the end of a session until the host has confirmed it, while a guest's press leaves at
 * once. A press only sets a flag in one shared state; the draw, called each frame, opens the modal
 * from that flag and leaves the session once the host agrees. The draw also notes the button
 * rectangles and the frame number, which the JSON reader reports while they are recent.
 */
#include "app/session/window/session_end_confirm.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/session/session_hosting.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "platform/main_thread.h"
#include "ui/shell/waiting_box.h"

namespace session_ui {

namespace {

constexpr const char* kPopup = "End the session?###end_session_confirm";
constexpr const char* kQuestion = "End the session for everyone? Every guest leaves it with you.";

struct EndConfirm {
    bool asked = false;  // owed until answered
    int frame = -100;
    Rect end, cancel;
};

EndConfirm& Confirm() {
    static EndConfirm state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

}  // namespace

void EndOrLeaveSession(SessionState& session) {
    if (LocalSeatHosts(session)) Confirm().asked = true;
    else
        LeaveSyncSession(session);
}

void DrawEndSessionConfirm(SessionState& session) {
    EndConfirm& ui = Confirm();
    // A session that ended some other way withdraws the question.
    if (!session.session_active) ui.asked = false;
    // Owed until answered: under another box (the close's question) it waits and comes back.
    OpenBoxWhileWaiting(kPopup, ui.asked);
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(main->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextUnformatted(kQuestion);
    ImGui::Spacing();
    const bool end = ImGui::Button("End Session");
    ui.end = LastItemRect();
    ImGui::SameLine();
    // IsKeyPressed submits no item, so the rectangle read next is still the Cancel button's.
    const bool cancel = ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ui.cancel = LastItemRect();
    ui.frame = ImGui::GetFrameCount();
    if (end || cancel || !session.session_active) {
        ui.asked = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    // Leaving comes after EndPopup, so the popup's Begin and End are paired before the session
    // changes.
    if (end && session.session_active) LeaveSyncSession(session);
}

nlohmann::json EndSessionConfirmJson() {
    const EndConfirm& ui = Confirm();
    if (!DrawnRecently(true, ui.frame)) return nullptr;
    return {{"frame", ui.frame}, {"text", kQuestion}, {"end", RectJson(ui.end)}, {"cancel", RectJson(ui.cancel)}};
}

}  // namespace session_ui
