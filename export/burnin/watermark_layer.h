#pragma once
// The export watermark: its text rendered once into coverage masks at one of
// nine places or tiled, and composited onto each frame at its opacity.
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_job.h"

class BurnInFontStore;

struct WatermarkBox {
    float x = 0, y = 0, width = 0, height = 0;
};

struct WatermarkStamp {
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<float> text;  // coverage, width × height
    std::vector<float> shadow;
};

struct ExportWatermarkLayer {
    int32_t width = 0, height = 0;
    float pixel_size = 0, text_width = 0;
    std::string text;
    std::vector<WatermarkBox> anchors;
    std::vector<WatermarkStamp> stamps;
};

// Positions 0..8 (rows top, middle, bottom; columns left, centre, right) or 9 tiled.
std::vector<WatermarkBox> WatermarkAnchors(int32_t width, int32_t height, float text_width, float pixel_size,
                                           int32_t position);
// False only when no font was found; the layer is replaced in every case.
bool RenderExportWatermarkLayer(const std::string& text, const ExportWatermark& mark, int32_t width, int32_t height,
                                BurnInFontStore& fonts, ExportWatermarkLayer& layer);
// Nothing for a frame of another size than the layer's.
void CompositeWatermarkLayer(float* pixels, int32_t width, int32_t height, const ExportWatermarkLayer& layer,
                             int32_t opacity);
