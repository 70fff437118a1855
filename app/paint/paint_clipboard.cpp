/*
 * Copying replaces one process-wide list of strokes, and pasting duplicates that list onto a frame
 * without emptying it, so one copy can be pasted many times. Both operations stamp the interface
 * frame they ran in, and only when they actually did something.
 */
#include "app/paint/paint_clipboard.h"

#include <utility>

#include <imgui.h>

#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/shared_state/session/session_state.h"
#include "app/paint/new_drawing_stamp.h"
#include "app/drawings/shown_drawings.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"

std::vector<Stroke>& DrawingsClipboard() {
    static std::vector<Stroke> clipboard;
    DOVRANE_MAIN_THREAD_STATIC(clipboard);
    return clipboard;
}

ClipboardFrames& DrawingsClipboardFrames() {
    static ClipboardFrames frames;
    DOVRANE_MAIN_THREAD_STATIC(frames);
    return frames;
}

// The selected drawings when there are any on this frame, else all of them.
void CopyDrawings(const DrawingsMap& map, int32_t frame) {
    auto found = map.find(frame);
    // Returning here leaves the earlier clipboard and its stamp untouched.
    if (found == map.end() || found->second.strokes.empty()) return;
    const std::vector<Stroke>& strokes = found->second.strokes;
    const std::vector<int32_t> selected = SelectionOn(&map, frame);
    std::vector<Stroke> copied;
    for (int32_t index : selected)
        if (index >= 0 && index < static_cast<int32_t>(strokes.size()))
            copied.push_back(strokes[static_cast<std::size_t>(index)]);
    // Also reached when no selected index fits the list: with 3 strokes, a selection of {7} copies
    // all three.
    if (copied.empty()) DrawingsClipboard() = strokes;
    else
        DrawingsClipboard() = std::move(copied);
    DrawingsClipboardFrames().copied = ImGui::GetFrameCount();
}

void PasteDrawings(const PaintToolParts& parts, const ShownDrawings& shown, int32_t frame) {
    if (DrawingsClipboard().empty()) return;
    // Creates the frame's entry when it has none, so the empty clipboard must be turned away
    // first.
    FrameAnnotations& entry = shown.map()[frame];
    PushFrameHistory(entry);
    const int32_t first = static_cast<int32_t>(entry.strokes.size());
    // Taken by value: the stamps below change this copy and leave the clipboard's stroke as it
    // was.
    for (Stroke stroke : DrawingsClipboard()) {
        stroke.track = PaintTrack();
        stroke.version = SanitizeUtf8(shown.version());
        // A stroke that already names an author keeps that author.
        if (stroke.author.name.empty()) stroke.author = LocalAuthorStamp(parts.session);
        stroke.proposed = ProposesDrawings(parts.session);
        entry.strokes.push_back(std::move(stroke));
    }
    if (parts.state.paint_tool < 0 && parts.keys.selection_mode) {
        std::vector<int32_t> pasted;
        // With 3 strokes before and 2 pasted, first is 3 and indices 3 and 4 become the selection.
        for (int32_t i = first; i < static_cast<int32_t>(entry.strokes.size()); ++i) pasted.push_back(i);
        SelectStrokes(&shown.map(), frame, std::move(pasted));
    }
    CommitFrameDrawings(PaintTrack(), frame, true);
    DrawingsClipboardFrames().pasted = ImGui::GetFrameCount();
}
