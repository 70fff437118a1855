// Every modal window of the player begins through ImGui::BeginPopupModal,
// and the link wraps it (see ui/CMakeLists.txt) so that a modal counts as
// shown from the moment it first begins, not from the next frame.
//
// The shipped Dear ImGui (1.86) knows a modal only by its "was active" mark,
// which a new frame sets from the one before. In a modal's first frame the
// windows behind it therefore still take the pointer, and a window that
// first appears after it in that frame, such as the tooltip of a button the
// pointer rests on, finds no modal to go behind while the focus rules say
// there is one: the library aborts on its own assertion. Marking the modal
// once it has begun lets the rest of its first frame see it as every later
// frame does: nothing behind it is hovered, and any window opening later
// in the frame is placed behind it.
#include <imgui.h>
#include <imgui_internal.h>

extern "C" {

bool __real__ZN5ImGui15BeginPopupModalEPKcPbi(const char* name, bool* open, ImGuiWindowFlags flags);

bool __wrap__ZN5ImGui15BeginPopupModalEPKcPbi(const char* name, bool* open, ImGuiWindowFlags flags) {
    if (!__real__ZN5ImGui15BeginPopupModalEPKcPbi(name, open, flags)) return false;
    ImGui::GetCurrentWindow()->WasActive = true;
    return true;
}
}
