#pragma once
// What the chat picture viewer keeps beside a picture's drawings: its undo
// and redo steps, bounded, and the pace at which the whole list goes to the
// session while the user draws. Main thread.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/stroke.h"
#include "review/annotations/paint_canvas.h"

inline constexpr std::size_t kChatPictureUndoSteps = 100;
// A drawing list goes out at most this often while the pointer moves.
inline constexpr double kChatPictureSendSeconds = 0.05;
// The edit buffer of a text drawing: 1023 bytes of text and its end.
inline constexpr std::size_t kChatPictureTextBytes = 1024;

struct ChatPictureHistory {
    std::vector<std::vector<Stroke>> undo;  // oldest first
    std::vector<std::vector<Stroke>> redo;
};

// Before a change: `strokes` become an undo step (the oldest goes past
// kChatPictureUndoSteps) and the redo steps are cleared.
void SaveUndoStep(ChatPictureHistory& history, const std::vector<Stroke>& strokes);
// Undo moves the list to the redo steps and takes the last undo step back;
// redo the reverse. False, with nothing changed, when there is no step.
bool UndoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes);
bool RedoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes);

// Changes wait for the send; a release sends at once, a move only when the
// last send is kChatPictureSendSeconds old.
struct ChatPictureSendPacer {
    double last_sent = -1.0e9;
    bool waiting = false;
    void Changed() { waiting = true; }
    // True when the list is to go out now (and counts it sent).
    bool Due(double now, bool released);
};

// Copies at most 1023 bytes of `text` and a terminating zero, cut before a
// character it would split; nothing when `text` is null.
void CopyToTextBuffer(char* buffer, const char* text);

// A text drawing's box in picture units (0..1) on a picture shown `w` by `h`
// pixels, laid out as the viewer and the exports lay out text drawings
// (LayOutTextDrawing: wrapped within the picture, aligned about the anchor,
// kept on the picture), so a drawing stands where it is picked and reads
// alike wherever it is shown. An empty text measures as one space, so a new
// box can still be clicked.
struct PictureBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(float x, float y, float grow = 0.0f) const {
        return x >= x0 - grow && x <= x1 + grow && y >= y0 - grow && y <= y1 + grow;
    }
};
// A line's (width, height) in the stroke's face at a font size.
using StrokeLineMeasure = std::function<std::pair<float, float>(const Stroke& stroke, std::string_view line, float px)>;
PictureBox ChatTextBox(const Stroke& stroke, float w, float h, const StrokeLineMeasure& measure);
// The top text drawing whose box holds the point, or -1.
int32_t TopTextDrawingAt(const std::vector<Stroke>& strokes, float x, float y, float w, float h,
                         const StrokeLineMeasure& measure);
