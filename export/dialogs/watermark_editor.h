#pragma once
// The "Watermark" window: edits a working copy of one export job's
// watermark (text and tokens, one of nine places or tiled, opacity, size)
// with a live preview on a blank frame, and hands it back on "Done".
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/dialogs/export_window.h"
#include "export/export_job.h"
#include "model/watermark_tokens.h"

struct ExportWatermarkEditorState {
    bool open = false;
    ExportWatermark watermark;
    std::string title;
    bool allowed = false;
    bool placed = false;
    int32_t output_index = -1;  // the recipe output, or -1 for the Output settings window's job
};

struct ExportWatermarkEditorView {
    float scale = 1.0f;
    std::array<float, 4> viewport{};  // work area x, y, width, height
    WatermarkRecipient preview;       // what the tokens show in the preview
};

struct NamedControlRect {
    std::string name;
    ControlRect rect;
};

struct ExportWatermarkEditorLayout {
    bool drawn = false;
    ControlRect window, toggle, preview, text_field, tiled, opacity, size, forensic, done, cancel;
    std::vector<ControlRect> cells;
    std::vector<NamedControlRect> tokens;
    std::vector<ControlRect> marks;  // where the preview drew the text
    std::string preview_text, opacity_text, size_text;
};

// Opens the editor on a job's watermark: the working copy, the title, the
// allowed flag from the job's format; centred again.
void OpenExportWatermarkEditor(ExportWatermarkEditorState& state, const ExportJob& job, const std::string& title,
                               int32_t output_index);

// The window's width and height for a work area, and where it is first put.
struct WatermarkEditorGeometry {
    float x = 0, y = 0, width = 0, height = 0;
};
WatermarkEditorGeometry WatermarkEditorGeometryFor(const std::array<float, 4>& viewport, float scale);

// A token chip's click: a blank before it unless the text is empty or ends in one.
std::string AppendWatermarkToken(const std::string& text, const std::string& name);
// The tiled choice: to tiled, or back to bottom right.
int32_t ToggledTiledPosition(int32_t position);
// The size slider's value in half-percent steps within 1..20.
float SnapWatermarkSize(float value);
// "55 %", the opacity within 10..100.
std::string WatermarkOpacityText(int32_t opacity);

ExportWatermarkEditorLayout DrawExportWatermarkEditor(ExportWatermarkEditorState& state,
                                                      const ExportWatermarkEditorView& view,
                                                      const std::function<void(const ExportWatermark&)>& apply);
