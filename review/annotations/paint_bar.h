#pragma once
// The floating paint bar over the viewer: the drawing tools, the colours and
// the size, opacity and softness of new drawings, the hold of new drawings,
// undo, redo and clear of the frame, showing or hiding the drawings, the onion
// skin with its settings, and the named presets.
#include <cstdint>
#include <functional>

struct PaintBarContext {
    float left = 0.0f;  // where the bar first shows: the viewer's bottom-left corner
    float bottom = 0.0f;
    int32_t* tool = nullptr;  // the main loop's paint tool (-1 none or Select)
    bool* select_mode = nullptr;
    int32_t undo_depth = 0;
    int32_t redo_depth = 0;
    int32_t strokes = 0;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> clear;
    // The onion skin's or a preset's change is saved at once.
    std::function<void()> save_now;
    // A circle on the picture the popovers keep clear of (the wipe divider's handle).
    bool keep_clear = false;
    float clear_x = 0.0f, clear_y = 0.0f, clear_radius = 0.0f;
};

// True when the bar is shown: a drawing tool or the select tool is in hand.
bool PaintBarShown(int32_t tool, bool select_mode);
void DrawPaintBar(const PaintBarContext& context);
