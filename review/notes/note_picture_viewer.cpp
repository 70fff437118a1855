/*
 * Shows one note picture at a time in its own ImGui window. Opening resets the single shared
 * viewer and submits a decode job; the job's result is later turned into a texture, and the draw
 * call shows either that texture or a line of status text. Closing hands the texture to a delete
 * queue and resets the state.
 */
#include "review/notes/note_picture_viewer.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "review/notes/item_rect_json.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

void CloseViewer(NotePictureViewer& viewer) {
    // The frame being built may still draw it: deleted after that frame.
    QueueTextureDelete(viewer.texture);
    // The reset forgets the texture id, so it has to follow the queueing above.
    viewer = NotePictureViewer{};
}

// The picture fitted into the room left in the window, never enlarged.
ImVec2 FittedSize(const NotePictureViewer& viewer, ImVec2 room) {
    // At least 1, so the divisions below never meet a zero side.
    const float width = static_cast<float>(std::max(viewer.attachment.width, 1));
    const float height = static_cast<float>(std::max(viewer.attachment.height, 1));
    // A 4000 by 2000 picture in a room of 1000 by 800 takes the smallest of 1, 0.25 and 0.4 and is
    // shown at 1000 by 500.
    const float scale = std::min({1.0f, room.x / width, room.y / height});
    return ImVec2(std::max(1.0f, std::floor(width * scale)), std::max(1.0f, std::floor(height * scale)));
}

}  // namespace

NotePictureViewer& TheNotePictureViewer() {
    static NotePictureViewer viewer;
    DOVRANE_MAIN_THREAD_STATIC(viewer);
    return viewer;
}

void OpenNotePicture(const NoteAttachment& attachment) {
    NotePictureViewer& viewer = TheNotePictureViewer();
    // Opening over another picture goes through the same close, so the earlier texture is queued
    // for deletion too.
    CloseViewer(viewer);
    viewer.opened_now = true;
    viewer.open = true;
    viewer.attachment = attachment;
    NoteSendJob job;
    job.kind = kNoteSendFullPicture;
    job.attachment = attachment;
    if (!SubmitNoteImageJob(std::move(job))) viewer.failed = true;
}

void ApplyFullNotePicture(const NoteSendJobResult& result,
                          const std::function<uint32_t(const NoteSendJobResult&)>& upload) {
    NotePictureViewer& viewer = TheNotePictureViewer();
    // A result can arrive after the viewer was closed or moved on to another picture; the hash
    // drops those. When the same picture was requested twice, the second result is ignored, so the
    // texture already held is not overwritten and lost.
    if (!viewer.open || result.attachment.sha256 != viewer.attachment.sha256 || viewer.texture != 0) return;
    viewer.texture = result.pixels.empty() || !upload ? 0 : upload(result);
    viewer.failed = viewer.texture == 0;
}

void DrawNotePictureViewer(float scale) {
    NotePictureViewer& viewer = TheNotePictureViewer();
    const int64_t frame = ImGui::GetFrameCount();
    // Draws at most once per ImGui frame, however many callers ask.
    if (!viewer.open || viewer.last_drawn_frame == frame) return;
    viewer.last_drawn_frame = frame;
    const float s = scale > 0.0f ? scale : 1.0f;
    // Placed, sized and focused only on the first draw after opening, so the user can move and
    // resize the window afterwards.
    if (viewer.opened_now) {
        const ImGuiViewport* main = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(main->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(main->WorkSize.x * 0.6f, main->WorkSize.y * 0.7f), ImGuiCond_Always);
        ImGui::SetNextWindowFocus();
        viewer.opened_now = false;
    }
    bool keep = true;
    // ImGui takes the window's identity from the part after "###", so it stays the same window
    // whatever the picture is called.
    const std::string title = (viewer.attachment.name.empty() ? std::string("Note picture") : viewer.attachment.name) +
                              "###NotePictureViewer";
    if (ImGui::Begin(title.c_str(), &keep, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        viewer.window = ItemRect{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y,
                                 ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                 ImGui::GetWindowPos().y + ImGui::GetWindowSize().y, true};
        const float footer = ImGui::GetFrameHeightWithSpacing() + std::round(4 * s);
        const ImVec2 room(ImGui::GetContentRegionAvail().x, std::max(ImGui::GetContentRegionAvail().y - footer, 1.0f));
        if (viewer.texture != 0) {
            const ImVec2 size = FittedSize(viewer, room);
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (room.x - size.x) * 0.5f));
            ImGui::Image(GlTextureId(viewer.texture), size);
            viewer.picture = LastItemRect();
        } else {
            ImGui::TextDisabled("%s", viewer.failed ? "The picture could not be read." : "Loading the picture...");
            // Fills the rest of the room so the Close button stays near the bottom while no
            // picture is shown.
            ImGui::Dummy(ImVec2(1.0f, std::max(room.y - ImGui::GetFrameHeight(), 1.0f)));
            viewer.picture = {};
        }
        if (ButtonAtRight("Close", std::round(120 * s))) keep = false;
        viewer.close = LastItemRect();
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    // The title bar's cross and the Close button both clear the flag; the state is reset only once
    // the window is finished.
    if (!keep) CloseViewer(viewer);
}

nlohmann::json NotePictureViewerJson() {
    const NotePictureViewer& viewer = TheNotePictureViewer();
    nlohmann::json state = {{"open", viewer.open}};
    if (!viewer.open) return state;
    state["sha256"] = viewer.attachment.sha256;
    // While "ready" and "failed" are both false, the picture is still loading.
    state["ready"] = viewer.texture != 0;
    state["failed"] = viewer.failed;
    state["window"] = ItemRectJson(viewer.window);
    state["picture"] = ItemRectJson(viewer.picture);
    state["close"] = ItemRectJson(viewer.close);
    return state;
}
