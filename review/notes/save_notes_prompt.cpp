/*
 * Runs the modal that asks about unsaved notes and reports the answer for the frame in which it is
 * given; in other frames the answer stays kNotOpen. The flow object keeps the request and the last
 * drawn result between frames.
 */
#include "review/notes/save_notes_prompt.h"

#include <imgui.h>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

// Repeat is off, so holding a key down counts as one press.
bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

}  // namespace

SaveNotesPromptDrawn DrawSaveNotesPrompt(bool open_now, float scale) {
    SaveNotesPromptDrawn drawn;
    if (open_now) ImGui::OpenPopup(kSaveNotesPromptTitle);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove;
    // EndPopup may be called only when this returns true, hence the early return.
    if (!ImGui::BeginPopupModal(kSaveNotesPromptTitle, nullptr, kFlags)) return drawn;
    // Sized to its content, the modal settles on its place in the next frame.
    if (ImGui::IsWindowAppearing()) RequestMainLoopWake(WakeReason::Other);
    drawn.shown = true;
    ImGui::TextUnformatted("Some notes or drawings of this review are not saved.");
    ImGui::Spacing();
    const ImVec2 size(110.0f * (scale > 0.0f ? scale : 1.0f), 0.0f);
    if (ImGui::Button("Save", size) || KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter))
        drawn.answer = SaveNotesAnswer::kSave;
    // Has to follow the Save button directly, before another item becomes the last one.
    drawn.save = LastItemRect();
    ImGui::SameLine();
    if (ImGui::Button("Don't Save", size)) drawn.answer = SaveNotesAnswer::kDontSave;
    ImGui::SameLine();
    // Checked last, so Cancel wins if Enter and Escape arrive in the same frame.
    if (ImGui::Button("Cancel", size) || KeyPressed(ImGuiKey_Escape)) drawn.answer = SaveNotesAnswer::kCancel;
    drawn.cancel = LastItemRect();
    if (drawn.answer != SaveNotesAnswer::kNotOpen) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return drawn;
}

SaveNotesPromptFlow& TheSaveNotesPrompt() {
    static SaveNotesPromptFlow flow;
    DOVRANE_MAIN_THREAD_STATIC(flow);
    return flow;
}
