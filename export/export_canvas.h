#pragma once
// The drawing surface of an exported frame: the reviewer's drawings are
// flattened into the frame's float pixels before it is written, laid out as
// the viewer lays them out over the whole picture.
#include <cstdint>
#include <vector>

#include "model/picture_orientation.h"
#include "model/stroke.h"

struct ExportFrame;
struct PictureMapping;

// A view of a frame's pixels (width × height × RGBA floats, rows top to
// bottom); it owns nothing and lives for one call.
class ExportCanvas {
public:
    explicit ExportCanvas(ExportFrame& frame);

    // Draws the strokes in list order, over a frame already turned and
    // mirrored by `orientation` (drawings follow the picture). False when a
    // text stroke found no font and was left out; the other strokes are drawn
    // all the same.
    bool DrawStrokes(const std::vector<Stroke>& strokes, const PictureOrientation& orientation = {});

private:
    void DrawShape(const Stroke& stroke, const PictureMapping& mapping, float opacity);
    bool DrawText(const Stroke& stroke, const PictureMapping& mapping, float opacity);

    int32_t width_;
    int32_t height_;
    float* pixels_;
};
