#pragma once
// Text, status icons and bands burnt into an exported frame's float RGBA
// pixels on the processor: the drawing operations of burn-ins and the
// watermark. Every operation clips to the frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "export/export_job.h"

class BurnInFont;
class BurnInFontStore;
struct BurnInSlotText;

using CanvasColour = std::array<float, 4>;

// Width × height pixels of four floats, rows from the top; not owned. (The
// reviewer's drawings are laid on by export/export_canvas.h before these marks.)
struct BurnInCanvas {
    int32_t width = 0;
    int32_t height = 0;
    float* pixels = nullptr;

    // Strength s = min(coverage, 1) × alpha; RGB become s × colour + (1 − s) × old,
    // alpha becomes old + (1 − old) × s.
    void Blend(int32_t x, int32_t y, float coverage, const CanvasColour& colour);
    void BlendRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const CanvasColour& colour);
    // y is the top of the line; alignment 0 left, 1 and 3 centred, 2 right.
    void DrawText(const BurnInFont& font, float x, float y, const std::string& text, float pixel_height,
                  const CanvasColour& colour, int32_t alignment);
    // The decision icon (0 clock, 1 check, 2 cross) in a square of `size`.
    void StampStatusIcon(float x, float y, float size, int32_t kind, const CanvasColour& colour);
    void DrawBurnInSlot(const BurnInFont& font, const BurnInSlotText& slot, float x, float y, float size,
                        int32_t alignment);
    // The two bands of slots; false only when no font is found.
    bool DrawBurnInBands(const BurnInSpec& spec, const BurnInValues& values, BurnInFontStore& fonts);
    // The bands, or without fonts one line through OpenImageIO's own text
    // renderer; false when neither could draw.
    bool DrawBurnIns(const BurnInSpec& spec, const BurnInValues& values, BurnInFontStore& fonts);
};
