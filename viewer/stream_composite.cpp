/*
 * Draws one viewer picture into the bound framebuffer, outside the interface's own windows.
 * StreamCompositeCallback rebuilds a draw list that is kept between calls, AddViewerPicture
 * records the image between two callbacks, and FillDrawData hands the list to the OpenGL backend.
 * The list borrows the shared data of the current ImGui context, so without a context nothing is
 * drawn.
 */
#include "viewer/stream_composite.h"

#include <backends/imgui_impl_opengl3.h>

#include "platform/main_thread.h"
#include "viewer/viewer_draw_callback.h"

namespace {

// The composer's own list and draw data, made once.
struct StreamComposer {
    ImDrawList list{nullptr};
    ImDrawData data;
    ViewerTargetCallbackData picture;  // must outlive the render of the list
};

StreamComposer& Composer() {
    static StreamComposer composer;
    DOVRANE_MAIN_THREAD_STATIC(composer);
    return composer;
}

void AddViewerPicture(StreamComposer& composer, const StreamViewerPicture& picture, ImVec2 min, ImVec2 max, float width,
                      float height) {
    if (!picture.ready || picture.state == nullptr || picture.texture_a == nullptr) return;
    composer.picture = ViewerTargetCallbackData{picture.state, width, height};
    // The list keeps this pointer and the callback runs later, inside RenderDrawData, so the data
    // lives in the static composer and not on the stack. The reset after the image gives later
    // commands the backend's own state again.
    composer.list.AddCallback(ViewerDrawCallback, &composer.picture);
    composer.list.AddImage(picture.texture_a, min, max);
    composer.list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void FillDrawData(StreamComposer& composer, float width, float height) {
    ImDrawList* lists[] = {&composer.list};
    ImDrawData& data = composer.data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = composer.list.VtxBuffer.Size;
    data.TotalIdxCount = composer.list.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(width, height);
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    // `lists` is a local array, so the pointer to it must be dropped before this returns.
    data.Clear();
}

}  // namespace

void StreamCompositeCallback(const StreamCompositeTarget& target, const StreamPictureRect& rect, int width,
                             int height) {
    if (width <= 0 || height <= 0 || ImGui::GetCurrentContext() == nullptr) return;
    StreamComposer& composer = Composer();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // _ResetForNewFrame reads its initial flags through _Data, so the pointer has to be set first.
    composer.list._Data = ImGui::GetDrawListSharedData();
    composer.list._ResetForNewFrame();
    composer.list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    composer.list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(w, h));

    const ImVec2 min(rect.x, rect.y);
    const ImVec2 max(rect.x + rect.width, rect.y + rect.height);
    AddViewerPicture(composer, target.picture, min, max, w, h);
    FillDrawData(composer, w, h);
    composer.list._Data = nullptr;
}
