#include "ui/typed_ahead.h"

#include <imgui.h>

#include "ui/command_pressed.h"

namespace {

// The focus of a field drawn after its click lands within a few frames; a
// press on the picture under a text drawing's field can take a request or two.
constexpr int32_t kFramesToFocus = 8;

// Each frame's letters are kept once, however many calls the frame makes.
void KeepThisFramesLetters(TypedAhead& typed) {
    if (ImGui::GetCurrentContext() == nullptr) return;  // asked for outside the interface, e.g. by a test
    if (typed.kept_frame != ImGui::GetFrameCount()) {
        for (const ImWchar letter : ImGui::GetIO().InputQueueCharacters) typed.letters.push_back(letter);
        typed.kept_frame = ImGui::GetFrameCount();
    }
    NoteTextFieldOpening();  // the letters are the field's, not commands
}

void Forget(TypedAhead& typed) { typed = TypedAhead{}; }

}  // namespace

void StartTypedAhead(TypedAhead& typed) {
    Forget(typed);
    typed.frames_left = kFramesToFocus;
    KeepThisFramesLetters(typed);
}

void ReplayTypedAhead(TypedAhead& typed) {
    if (typed.frames_left <= 0) return;
    if (!typed.field_holds) {
        KeepThisFramesLetters(typed);
        // They reach the field only through the replay: a field activated in
        // this frame would read them now and again once it holds.
        ImGui::GetIO().InputQueueCharacters.resize(0);
        return;
    }
    ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
    ImVector<ImWchar> joined;
    joined.reserve(static_cast<int>(typed.letters.size()) + queue.Size);
    for (const uint32_t letter : typed.letters) joined.push_back(static_cast<ImWchar>(letter));
    for (const ImWchar letter : queue) joined.push_back(letter);
    queue.swap(joined);
    Forget(typed);
}

void KeepTypedAhead(TypedAhead& typed, bool field_active) {
    if (typed.frames_left <= 0) return;
    typed.field_holds = field_active;
    if (!field_active && --typed.frames_left <= 0) Forget(typed);
}
