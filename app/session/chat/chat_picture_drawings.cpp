/*
 * Keeps a picture's undo and redo steps, paces the sending of its drawings, and measures and picks
 * text drawings. Steps are whole copies of the stroke list that move between two stacks. Picking
 * uses the box that the layout code gives.
 */
#include "app/session/chat/chat_picture_drawings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "review/annotations/paint_canvas.h"
#include "review/annotations/stroke_geometry.h"

namespace {

// In UTF-8 the bytes after a character's first have 10 as their top bits.
bool ContinuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void SaveUndoStep(ChatPictureHistory& history, const std::vector<Stroke>& strokes) {
    history.undo.push_back(strokes);
    if (history.undo.size() > kChatPictureUndoSteps) history.undo.erase(history.undo.begin());
    history.redo.clear();
}

bool UndoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes) {
    if (history.undo.empty()) return false;
    // The current list must be moved away before it is overwritten, or redo would lose it.
    history.redo.push_back(std::move(strokes));
    strokes = std::move(history.undo.back());
    history.undo.pop_back();
    return true;
}

bool RedoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes) {
    if (history.redo.empty()) return false;
    history.undo.push_back(std::move(strokes));
    strokes = std::move(history.redo.back());
    history.redo.pop_back();
    return true;
}

bool ChatPictureSendPacer::Due(double now, bool released) {
    if (!waiting) return false;
    // A change at 10.02 after a send at 10.00 stays waiting and goes out on a call from 10.05 on,
    // or at once on a release.
    if (!released && now - last_sent < kChatPictureSendSeconds) return false;
    waiting = false;
    last_sent = now;
    return true;
}

void CopyToTextBuffer(char* buffer, const char* text) {
    if (buffer == nullptr || text == nullptr) return;
    std::size_t length = std::strlen(text);
    if (length >= kChatPictureTextBytes) {
        // If a two-byte character fills bytes 1022 and 1023, the cut moves back to 1022 and drops
        // it whole.
        length = kChatPictureTextBytes - 1;
        while (length > 0 && ContinuesACharacter(text[length])) --length;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

PictureBox ChatTextBox(const Stroke& stroke, float w, float h, const StrokeLineMeasure& measure) {
    if (stroke.points.empty() || w <= 0.0f || h <= 0.0f) return {};
    Stroke measured = stroke;
    if (measured.text.empty()) measured.text = " ";
    const TextScreenBox shown =
        LayOutTextDrawing(measured, PictureMapping{0.0f, 0.0f, w, h}, [&](std::string_view line, float px) {
            // The original stroke is passed since it differs from the copy only in its text.
            return measure(stroke, line, px);
        }).outline;
    if (!shown.valid) return {};
    return {shown.box[0] / w, shown.box[1] / h, shown.box[2] / w, shown.box[3] / h};
}

int32_t TopTextDrawingAt(const std::vector<Stroke>& strokes, float x, float y, float w, float h,
                         const StrokeLineMeasure& measure) {
    // Runs from the back because later drawings lie on top.
    for (std::size_t i = strokes.size(); i-- > 0;)
        if (strokes[i].type == kStrokeText && ChatTextBox(strokes[i], w, h, measure).Contains(x, y))
            return static_cast<int32_t>(i);
    return -1;
}
