#pragma once
// The drawings on the viewer's picture, once per interface frame: the pointer
// turned into brush lines, arrows, shapes and text boxes, and every drawing of
// the frame shown over the picture with the ones held from earlier frames and
// the onion skin's ghosts of the neighbouring frames.
#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "review/annotations/frame_drawings.h"
#include "review/annotations/stroke_geometry.h"

struct ImDrawList;
struct ImFont;

struct PaintCanvasContext {
    ImDrawList* draw_list = nullptr;
    PictureMapping mapping;  // the picture on screen, with the viewer's flips
    int32_t frame = 0;       // the frame key of the drawings shown
    DrawingsMap* drawings = nullptr;
    int32_t track = 0;
    int32_t tool = -1;     // 0 brush, 1 text, 2 arrow, 3 shape; others make no drawing
    bool hovered = false;  // the viewer takes the pointer this frame
    std::string version;   // the name of the clip shown, for new drawings
    AuthorStamp author;
    bool proposed = false;
    float pen_pressure = -1.0f;  // 0..1 from a pen; negative when unknown
};

// Press, drag and release with a drawing tool, and the text box editor.
void RunPaintCanvasInput(const PaintCanvasContext& context);
// True while a drawing or a text box is under way.
bool PaintGestureUnderWay();
// Ends the brush line's edit: its smoothing samples are let go, so the next
// line starts from nothing of this one.
void EndStrokeEdit();
// The frame of the drawing or text box under way.
int32_t PaintGestureFrame();
// Ends a text box edit: an empty box is dropped with its undo step, a typed
// one is committed once.
void EndTextEditing(const PaintCanvasContext& context);

// Commits the edit under way, so that nothing of it carries over into the
// next tool: a line, arrow or shape being dragged ends where it is, the
// eraser's gesture ends, a text box being typed is kept. Records why, at
// which frame, when something was under way.
void FlushPaintEdits(const PaintCanvasContext& context, const std::string& reason);
struct PaintFlushRecord {
    std::string reason;  // empty until a flush found an edit under way
    int32_t frame = -1;
    int64_t count = 0;
};
const PaintFlushRecord& LastPaintFlush();

// The index of the text drawing being edited among the strokes of `frame` in
// `drawings`, or -1 when no box of theirs is open.
int32_t EditedTextDrawing(const DrawingsMap* drawings, int32_t frame);
// Where the caret of the text box being edited stands (a byte offset into
// its text), -1 when no text box is edited.
int32_t TextEditCaret();
// The interface frame Escape last ended a text box's typing; -100 before any.
int64_t TextEscapeFrame();
// The screen rectangle (x0, y0, x1, y1) of the text box's field drawn in
// this interface frame; all 0 when none is being typed.
std::array<float, 4> TextEditFieldRect();

// The frame's drawings over the picture, with held drawings and onion ghosts.
void DrawCanvasOverlays(const PaintCanvasContext& context);

// The drawings held over from earlier frames that the last overlay drew, per
// track (0 A, 1 B), and how often the held-frames index was built for them.
struct HeldDrawingsReport {
    std::array<int64_t, 2> frame{-1, -1};  // the interface frame of each track's last overlay
    std::array<int32_t, 2> drawn{};
    int64_t index_builds = 0;
};
const HeldDrawingsReport& LastHeldDrawings();

// The stroke under way: drawing starts, the drags that changed it, the points
// it took, and the pixels of the textures it was drawn through.
struct LiveStrokeReport {
    bool active = false;
    int64_t starts = 0;
    int64_t updates = 0;
    int64_t pieces_total = 0;
    int64_t uploaded_px_last = 0;
    int64_t uploaded_px_total = 0;
    int32_t w = 0;
    int32_t h = 0;
};
const LiveStrokeReport& LastLiveStroke();

// (frame, hold) of every frame whose drawings stay for 2 frames or more, by frame.
std::vector<std::pair<int32_t, int32_t>> BuildHeldFramesIndex(const DrawingsMap& drawings);

struct OnionGhost {
    int32_t offset = 0;
    float weight = 0.0f;
    bool before = false;
};
// Farthest first, so nearer ghosts lie over farther ones.
std::vector<OnionGhost> OnionGhosts(int32_t before, int32_t after, float opacity);

// A text drawing's screen box: valid only for a text drawing with a point
// and a non-empty text; otherwise all zero.
struct TextScreenBox {
    PixelBox box{};
    bool valid = false;
};

// One line's width and height in pixels at a font size.
using TextLineMeasure = std::function<std::pair<float, float>(std::string_view line, float font_size)>;

// The laid-out block of a text drawing: the lines (split at line feeds) and
// where each starts, so drawing and picking use one rule. The block is as wide
// as its widest line and as tall as its lines together; centred (1) and
// justified (3) texts sit half their width left of the anchor, right-aligned
// (2) ones their whole width.
struct TextDrawingLayout {
    TextScreenBox outline;
    float font_size = 0.0f;
    std::vector<std::string_view> lines;
    std::vector<PixelPoint> line_starts;
};
TextDrawingLayout LayOutTextDrawing(const Stroke& stroke, const PictureMapping& mapping,
                                    const TextLineMeasure& measure);
// The laid-out lines of `text` drawn in `font`, each as it is read (a
// Hebrew or Arabic line right to left); where a line starts stays the
// layout's, which the drawing's own alignment chose.
void AddTextDrawingLines(ImDrawList* draw, ImFont* font, const TextDrawingLayout& layout, std::string_view text,
                         uint32_t colour);

// A text drawing laid out and drawn as the viewer draws it, wrapped to the
// picture `mapping` places, in the font the stroke names.
void DrawTextStroke(ImDrawList* draw, const Stroke& stroke, const PictureMapping& mapping, uint32_t colour);

// The box in the drawing font the stroke names (the interface's when missing).
TextScreenBox TextDrawingBox(const Stroke& stroke, const PictureMapping& mapping);
// One box per stroke, in order, for the selection's marquee and lasso.
std::vector<TextScreenBox> TextDrawingBoxes(const std::vector<Stroke>& strokes, const PictureMapping& mapping);

// The text box's edit buffer (`size` bytes) takes `text`, cut so that it ends
// on a character boundary: a character cut in half would leave the drawing's
// text invalid UTF-8 for the autosave and the snapshot.
void CopyIntoTextBuffer(char* buffer, std::size_t size, std::string_view text);
