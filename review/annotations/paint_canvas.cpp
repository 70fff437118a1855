#include "review/annotations/paint_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "model/playlist_item_note.h"
#include "model/stroke_json.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_capture.h"
#include "review/annotations/stroke_erasing.h"
#include "review/annotations/stroke_textures.h"
#include "review/annotations/text_wrap.h"
#include "review/annotations/stroke_warm_ahead.h"
#include "settings/preference_store.h"
#include "ui/fonts.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/visual_text.h"
#include "ui/typed_ahead.h"
#include "ui/toolkit/visual_field_text.h"

namespace {

constexpr int32_t kLongestHeld = 998;
constexpr std::size_t kTextBufferBytes = 4097;  // 4096 bytes of text and the end
constexpr int32_t kFocusFrames = 8;
constexpr float kTextPickMargin = 4.0f;

struct CanvasGesture {
    bool drawing = false;  // a press made a stroke that the drag extends
    bool erasing = false;  // the eraser is held down on the picture
    int32_t erased = 0;    // drawings this eraser gesture removed
    int32_t frame = 0;
    CaptureState capture;
    // The text box being edited: its index in the frame's strokes, or -1.
    int32_t text_index = -1;
    int32_t text_frame = 0;
    const DrawingsMap* text_map = nullptr;  // the drawings the box belongs to
    int32_t focus_frames = 0;               // frames left to ask for the keyboard
    bool text_active = false;               // the field had the keyboard in the last frame
    TypedAhead typed;                       // letters typed right after the click that made or picked the box
    int32_t caret = 0;                      // byte offset of the field's caret, renewed each frame it is drawn
    int64_t escape_frame = -100;            // the interface frame Escape last ended the typing
    std::array<float, 4> field{};           // the field's screen rectangle when last drawn
    int64_t field_frame = -100;             // the interface frame it was drawn in
    char text_buffer[kTextBufferBytes] = {};
};

CanvasGesture& Gesture() {
    static CanvasGesture gesture;
    DOVRANE_MAIN_THREAD_STATIC(gesture);
    return gesture;
}

PaintFlushRecord& FlushRecord() {
    static PaintFlushRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

LiveStrokeReport& LiveReport() {
    static LiveStrokeReport report;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

StrokePoint PointerOnPicture(const PictureMapping& mapping) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return MapToPicture(mapping, mouse.x, mouse.y);
}

float TextPixelSize(const Stroke& stroke, const PictureMapping& mapping) {
    return 3.0f * StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
}

// The face the drawing names (its family and style), the interface's when missing.
ImFont* StrokeFont(const Stroke& stroke) {
    ImFont* font = TextToolFont(stroke.font_idx, stroke.is_bold, stroke.is_italic);
    return font != nullptr ? font : ImGui::GetFont();
}

TextDrawingLayout LayOutInStrokeFont(const Stroke& stroke, const PictureMapping& mapping) {
    if (!ImGui::GetCurrentContext()) return {};
    ImFont* font = StrokeFont(stroke);
    if (!font) return {};
    return LayOutTextDrawing(stroke, mapping, [font](std::string_view line, float size) {
        const ImVec2 extent = VisualTextSize(font, size, line);
        return std::pair{extent.x, extent.y};
    });
}

ImU32 StrokeColour(const Stroke& stroke, float opacity, const float* tint) {
    const float alpha = std::clamp(stroke.color[3], 0.0f, 1.0f) * opacity;
    if (tint) return ImGui::ColorConvertFloat4ToU32(ImVec4(tint[0], tint[1], tint[2], alpha));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(stroke.color[0], stroke.color[1], stroke.color[2], alpha));
}

FrameAnnotations* FrameOf(const PaintCanvasContext& context, int32_t frame) {
    if (!context.drawings) return nullptr;
    return &(*context.drawings)[frame];
}

int32_t TextBoxAt(const FrameAnnotations& frame, const PictureMapping& mapping, ImVec2 pointer) {
    for (int32_t i = static_cast<int32_t>(frame.strokes.size()) - 1; i >= 0; --i) {
        const TextScreenBox text_box = TextDrawingBox(frame.strokes[static_cast<std::size_t>(i)], mapping);
        if (!text_box.valid) continue;
        // A few pixels round the letters still pick the text.
        const PixelBox box = GrowRect(text_box.box, kTextPickMargin);
        if (pointer.x >= box[0] && pointer.x <= box[2] && pointer.y >= box[1] && pointer.y <= box[3]) return i;
    }
    return -1;
}

void BeginTextEditing(const DrawingsMap* map, int32_t index, int32_t frame, const std::string& text) {
    CanvasGesture& gesture = Gesture();
    gesture.text_map = map;
    RequestAnimation("text-drawing");
    gesture.text_index = index;
    gesture.text_frame = frame;
    gesture.focus_frames = kFocusFrames;
    gesture.text_active = false;
    StartTypedAhead(gesture.typed);
    CopyIntoTextBuffer(gesture.text_buffer, kTextBufferBytes, text);
}

void PressWithTool(const PaintCanvasContext& context, FrameAnnotations& frame) {
    CanvasGesture& gesture = Gesture();
    StrokePoint pointer = PointerOnPicture(context.mapping);
    if (context.tool == kStrokeText) {
        const int32_t hit = TextBoxAt(frame, context.mapping, ImGui::GetIO().MousePos);
        if (hit >= 0) {
            PushFrameHistory(frame);
            BeginTextEditing(context.drawings, hit, context.frame, frame.strokes[static_cast<std::size_t>(hit)].text);
            return;
        }
    }
    PushFrameHistory(frame);
    Stroke stroke = NewStrokeFromPaintSettings(context.tool, context.author, context.proposed);
    stroke.track = context.track;
    stroke.version = SanitizeUtf8(context.version);
    if (context.tool == kStrokeBrush && context.pen_pressure >= 0.0f)
        pointer.pressure = NormalizePressure(context.pen_pressure);
    stroke.points.push_back(pointer);
    if (context.tool == kStrokeArrow || context.tool == kStrokeShape) stroke.points.push_back(pointer);
    frame.strokes.push_back(std::move(stroke));
    ResetCaptureState(gesture.capture);
    if (context.tool == kStrokeText) {
        // Committed once when the editing ends, and only when something was typed.
        BeginTextEditing(context.drawings, static_cast<int32_t>(frame.strokes.size()) - 1, context.frame, {});
        return;
    }
    gesture.drawing = true;
    gesture.frame = context.frame;
    ++LiveReport().starts;
    LiveReport().pieces_total += static_cast<int64_t>(frame.strokes.back().points.size());
    CommitFrameDrawings(context.track, context.frame, false);
}

void DragStroke(const PaintCanvasContext& context, FrameAnnotations& frame) {
    CanvasGesture& gesture = Gesture();
    if (frame.strokes.empty()) return;
    Stroke& stroke = frame.strokes.back();
    const StrokePoint pointer = PointerOnPicture(context.mapping);
    const bool shift = ImGui::GetIO().KeyShift;
    const float w = context.mapping.w, h = context.mapping.h;
    const std::size_t points_before = stroke.points.size();
    if (stroke.type == kStrokeBrush) {
        if (shift) {
            UpdateShapeEndPoint(stroke.points, gesture.capture, pointer.x, pointer.y, context.pen_pressure);
        } else if (stroke.points.empty() || MovedEnough(stroke.points.back(), pointer.x, pointer.y, w, h)) {
            AppendStrokePoint(stroke.points, gesture.capture, pointer.x, pointer.y, stroke.size, w, h,
                              context.pen_pressure);
        } else {
            return;
        }
    } else if (stroke.points.size() >= 2) {
        stroke.points.back() = ConstrainShapeEndPoint(stroke.type, stroke.shape_type, stroke.points.front(), pointer.x,
                                                      pointer.y, w, h, shift);
    }
    ++LiveReport().updates;
    LiveReport().pieces_total +=
        static_cast<int64_t>(stroke.points.size() > points_before ? stroke.points.size() - points_before : 0);
    CommitFrameDrawings(context.track, context.frame, false);
}

// The editor's field: its top-left corner and width.
struct TextFieldPlace {
    ImVec2 at;
    float width = 0.0f;
};

// The field keeps inside the picture and the viewer (one reaching past the
// viewer's edge would scroll its window, moving the picture): it grows with
// the text and slides back from the anchor once it would pass their right
// edge, so the text's start stays in sight, as the committed text is moved
// back from the edge. A picture smaller than the field leaves it the viewer.
TextFieldPlace PlaceTextField(const PixelPoint& anchor, float wanted_width, float height, float least_width,
                              const PictureMapping& picture) {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    float left = std::max(at.x, picture.x), right = std::min(at.x + size.x, picture.x + picture.w);
    float top = std::max(at.y, picture.y), bottom = std::min(at.y + size.y, picture.y + picture.h);
    if (right - left < least_width) left = at.x, right = at.x + size.x;
    if (bottom - top < height) top = at.y, bottom = at.y + size.y;
    TextFieldPlace place;
    place.width = std::max(std::min(wanted_width, right - left), least_width);
    place.at = ImVec2(std::max(std::min(anchor.x, right - place.width), left),
                      std::max(std::min(anchor.y, bottom - height), top));
    return place;
}

// The text box editor in place: an input field at the box's anchor whose text
// is the drawing's text.
void DrawTextEditor(const PaintCanvasContext& context) {
    CanvasGesture& gesture = Gesture();
    FrameAnnotations* frame = FrameOf(context, gesture.text_frame);
    if (!frame || gesture.text_index >= static_cast<int32_t>(frame->strokes.size()) ||
        gesture.text_frame != context.frame || context.tool != kStrokeText) {
        EndTextEditing(context);
        return;
    }
    Stroke& stroke = frame->strokes[static_cast<std::size_t>(gesture.text_index)];
    const PixelPoint anchor = MapToPixels(context.mapping, stroke.points.front().x, stroke.points.front().y);
    const bool first_frame = gesture.focus_frames == kFocusFrames;
    if (gesture.focus_frames > 0) {
        // The field takes the keyboard a frame after asking (a click on the
        // picture in the same frame can take the request): ask again until it
        // has it, drawing frames meanwhile.
        ImGui::SetKeyboardFocusHere();
        RequestAnimation("text-drawing");
        --gesture.focus_frames;
    }
    // Escape ends the typing and keeps what was typed: the field's own Escape
    // would put back the text it started from, an empty box for a new one.
    if (gesture.text_active && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        gesture.escape_frame = ImGui::GetFrameCount();
        ImGui::ClearActiveID();
        EndTextEditing(context);
        return;
    }
    const float wanted_width =
        std::max(ImGui::GetFontSize() * 16.0f, ImGui::CalcTextSize(gesture.text_buffer).x + 24.0f);
    const float height = ImGui::GetFontSize() * 3.2f;
    const TextFieldPlace field =
        PlaceTextField(anchor, wanted_width, height, ImGui::GetFontSize() * 4.0f, context.mapping);
    const float width = field.width;
    gesture.field = {field.at.x, field.at.y, field.at.x + width, field.at.y + height};
    gesture.field_frame = ImGui::GetFrameCount();
    ImGui::SetCursorScreenPos(field.at);
    ReplayTypedAhead(gesture.typed);
    const VisualField look = BeginVisualField("##text_drawing", gesture.text_buffer);
    const bool entered = ImGui::InputTextMultiline(
        "##text_drawing", gesture.text_buffer, sizeof gesture.text_buffer, ImVec2(width, height),
        ImGuiInputTextFlags_CtrlEnterForNewLine | ImGuiInputTextFlags_EnterReturnsTrue |
            ImGuiInputTextFlags_CallbackAlways,
        TrackCaretCallback, &gesture.caret);
    EndVisualField(look, "##text_drawing", gesture.text_buffer);
    const bool was_active = gesture.text_active;
    gesture.text_active = ImGui::IsItemActive();
    KeepTypedAhead(gesture.typed, gesture.text_active);
    if (gesture.text_active) gesture.focus_frames = 0;
    // The caret starts after the box's text: the letters kept from before the
    // field had the keyboard, and the next ones, go at its end.
    if (gesture.text_active && !was_active)
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID()))
            state->Stb.cursor = state->Stb.select_start = state->Stb.select_end = state->CurLenW;
    const std::string typed = SanitizeUtf8(gesture.text_buffer);
    if (typed != stroke.text) {
        stroke.text = typed;
        CommitFrameDrawings(context.track, context.frame, false);
    }
    const bool clicked_away = !first_frame && ImGui::IsMouseClicked(0) && !ImGui::IsItemHovered();
    // Enter in the frame the field takes the keyboard is not the field's own.
    const bool enter_key = (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) &&
                           !ImGui::GetIO().KeyCtrl;
    if (entered || enter_key || clicked_away || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        EndTextEditing(context);
}

// One frame's drawings; a held frame shows only the drawings still held
// `held_offset` frames on.
int32_t DrawFrameDrawings(const PaintCanvasContext& context, const FrameAnnotations& frame, float opacity,
                          const float* tint, int32_t held_offset) {
    const StrokeRasterView view = RasterViewOfMapping(context.mapping);
    const CanvasGesture& gesture = Gesture();
    int32_t drawn = 0;
    for (std::size_t i = 0; i < frame.strokes.size(); ++i) {
        const Stroke& stroke = frame.strokes[i];
        if (held_offset > 0 && stroke.hold <= held_offset) continue;
        ++drawn;
        if (stroke.type == kStrokeText) {
            const bool edited = held_offset == 0 && !tint && gesture.text_index == static_cast<int32_t>(i) &&
                                gesture.text_frame == context.frame;
            if (!edited)
                DrawTextStroke(context.draw_list, stroke, context.mapping, StrokeColour(stroke, opacity, tint));
            continue;
        }
        const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(StrokeColour(stroke, 1.0f, tint));
        StrokeTextureCache& textures = ViewerStrokeTextures();
        const uint64_t built_before = textures.built();
        DrawStrokeRaster(context.draw_list, stroke, view, colour, std::clamp(stroke.color[3], 0.0f, 1.0f) * opacity,
                         &textures);
        // The stroke under way is drawn again through a texture each time it grows.
        const bool under_way = gesture.drawing && held_offset == 0 && !tint && gesture.frame == context.frame &&
                               i + 1 == frame.strokes.size();
        if (under_way && textures.built() != built_before) {
            LiveStrokeReport& live = LiveReport();
            live.w = textures.last_built_w();
            live.h = textures.last_built_h();
            live.uploaded_px_last = static_cast<int64_t>(live.w) * live.h;
            live.uploaded_px_total += live.uploaded_px_last;
        }
    }
    return drawn;
}

HeldDrawingsReport& HeldReport() {
    static HeldDrawingsReport report;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

void EraseUnderPointer(const PaintCanvasContext& context, FrameAnnotations& frame) {
    CanvasGesture& gesture = Gesture();
    const StrokePoint pointer = PointerOnPicture(context.mapping);
    EraserTouch touch;
    touch.u = pointer.x;
    touch.v = pointer.y;
    touch.w = context.mapping.w;
    touch.h = context.mapping.h;
    touch.size = LivePaint().size;  // while erasing, the live size is the eraser's
    if (context.pen_pressure >= 0.0f) touch.pen_factor = std::max(PressureFromPen(context.pen_pressure), 0.3f);
    touch.text_extent = [&context](const Stroke& stroke) {
        const TextScreenBox text_box = TextDrawingBox(stroke, context.mapping);
        if (!text_box.valid) return std::pair{0.0f, 0.0f};
        return std::pair{text_box.box[2] - text_box.box[0], text_box.box[3] - text_box.box[1]};
    };
    const int32_t removed = EraseFrameStrokes(frame, touch, gesture.erased == 0);
    if (removed == 0) return;
    gesture.erased += removed;
    CommitFrameDrawings(context.track, context.frame, false);
}

// Press and drag of the eraser: every drawing it passes over goes, in one
// undo step for the whole gesture, committed once at the release.
void RunEraserGesture(const PaintCanvasContext& context) {
    CanvasGesture& gesture = Gesture();
    if (gesture.erasing) {
        FrameAnnotations* frame = FrameOf(context, gesture.frame);
        if (frame && context.tool == kToolEraser && gesture.frame == context.frame && ImGui::IsMouseDown(0)) {
            EraseUnderPointer(context, *frame);
            return;
        }
        gesture.erasing = false;
        if (frame && gesture.erased > 0) CommitFrameDrawings(context.track, gesture.frame, true);
        return;
    }
    if (context.tool != kToolEraser || !context.hovered || gesture.text_index >= 0 || !ImGui::IsMouseClicked(0)) return;
    if (context.mapping.w <= 0.0f || context.mapping.h <= 0.0f || ImGui::IsAnyItemHovered()) return;
    FrameAnnotations* frame = FrameOf(context, context.frame);
    if (!frame) return;
    gesture.erasing = true;
    gesture.erased = 0;
    gesture.frame = context.frame;
    EraseUnderPointer(context, *frame);
}

// Press, drag and release of a brush line, an arrow or a shape; a press with
// the text tool begins a text box.
void RunStrokeGesture(const PaintCanvasContext& context) {
    CanvasGesture& gesture = Gesture();
    const bool drawing_tool = context.tool >= kStrokeBrush && context.tool <= kStrokeShape;
    if (gesture.drawing) {
        FrameAnnotations* frame = FrameOf(context, gesture.frame);
        if (!frame || !drawing_tool || gesture.frame != context.frame) {
            gesture.drawing = false;
            if (frame) CommitFrameDrawings(context.track, gesture.frame, true);
        } else if (ImGui::IsMouseDown(0)) {
            DragStroke(context, *frame);
        } else {
            gesture.drawing = false;
            if (context.tool == kStrokeBrush && !frame->strokes.empty()) EndStrokeEdit();
            CommitFrameDrawings(context.track, context.frame, true);
        }
        return;
    }
    if (!drawing_tool || !context.hovered || gesture.text_index >= 0 || !ImGui::IsMouseClicked(0)) return;
    if (context.mapping.w <= 0.0f || context.mapping.h <= 0.0f || ImGui::IsAnyItemHovered()) return;
    if (FrameAnnotations* frame = FrameOf(context, context.frame)) PressWithTool(context, *frame);
}

}  // namespace

int32_t EditedTextDrawing(const DrawingsMap* drawings, int32_t frame) {
    const CanvasGesture& gesture = Gesture();
    if (gesture.text_index < 0 || gesture.text_map != drawings || gesture.text_frame != frame) return -1;
    return gesture.text_index;
}

int32_t TextEditCaret() { return Gesture().text_index >= 0 ? Gesture().caret : -1; }

int64_t TextEscapeFrame() { return Gesture().escape_frame; }

std::array<float, 4> TextEditFieldRect() {
    const CanvasGesture& gesture = Gesture();
    const bool drawn = gesture.field_frame == ImGui::GetFrameCount() && gesture.text_index >= 0;
    return drawn ? gesture.field : std::array<float, 4>{};
}

void EndStrokeEdit() { ResetCaptureState(Gesture().capture); }

bool PaintGestureUnderWay() { return Gesture().drawing || Gesture().erasing || Gesture().text_index >= 0; }

int32_t PaintGestureFrame() { return Gesture().text_index >= 0 ? Gesture().text_frame : Gesture().frame; }

void EndTextEditing(const PaintCanvasContext& context) {
    CanvasGesture& gesture = Gesture();
    if (gesture.text_index < 0) return;
    const int32_t index = gesture.text_index;
    gesture.text_index = -1;
    // Another row on screen: its drawings are not the box's.
    if (context.drawings != gesture.text_map) return;
    FrameAnnotations* frame = FrameOf(context, gesture.text_frame);
    if (!frame || index >= static_cast<int32_t>(frame->strokes.size())) return;
    // An untyped box leaves nothing behind, and an edit that changed nothing
    // leaves no undo step.
    if (frame->strokes[static_cast<std::size_t>(index)].text.empty())
        frame->strokes.erase(frame->strokes.begin() + index);
    if (!frame->undo.empty() && frame->undo.back() == frame->strokes) {
        frame->undo.pop_back();
        return;
    }
    CommitFrameDrawings(context.track, gesture.text_frame, true);
}

void FlushPaintEdits(const PaintCanvasContext& context, const std::string& reason) {
    CanvasGesture& gesture = Gesture();
    const bool under_way = PaintGestureUnderWay();
    const int32_t frame = PaintGestureFrame();
    if (gesture.drawing) {
        gesture.drawing = false;
        EndStrokeEdit();
        CommitFrameDrawings(context.track, gesture.frame, true);
    }
    if (gesture.erasing) {
        gesture.erasing = false;
        if (gesture.erased > 0) CommitFrameDrawings(context.track, gesture.frame, true);
    }
    if (gesture.text_index >= 0) EndTextEditing(context);
    if (!under_way) return;
    FlushRecord().reason = reason;
    FlushRecord().frame = frame;
    ++FlushRecord().count;
}

const PaintFlushRecord& LastPaintFlush() { return FlushRecord(); }

void RunPaintCanvasInput(const PaintCanvasContext& context) {
    RunEraserGesture(context);
    RunStrokeGesture(context);
    // After the press, so a new text box asks for the keyboard in its own frame.
    if (Gesture().text_index >= 0) DrawTextEditor(context);
}

std::vector<std::pair<int32_t, int32_t>> BuildHeldFramesIndex(const DrawingsMap& drawings) {
    std::vector<std::pair<int32_t, int32_t>> held;
    for (const auto& [frame, entry] : drawings) {
        int32_t hold = 1;
        for (const Stroke& stroke : entry.strokes) hold = std::max(hold, stroke.hold);
        if (hold >= 2) held.emplace_back(frame, hold);
    }
    std::sort(held.begin(), held.end());
    return held;
}

std::vector<OnionGhost> OnionGhosts(int32_t before, int32_t after, float opacity) {
    before = std::clamp(before, 0, 10);
    after = std::clamp(after, 0, 10);
    opacity = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    std::vector<OnionGhost> ghosts;
    for (int32_t i = std::max(before, after); i >= 1; --i) {
        if (i <= before) ghosts.push_back({-i, opacity * (before - i + 1) / before, true});
        if (i <= after) ghosts.push_back({i, opacity * (after - i + 1) / after, false});
    }
    return ghosts;
}

void AddTextDrawingLines(ImDrawList* draw, ImFont* font, const TextDrawingLayout& layout, std::string_view text,
                         uint32_t colour) {
    for (std::size_t i = 0; i < layout.lines.size() && i < layout.line_starts.size(); ++i) {
        const std::string_view line = layout.lines[i];
        // A wrapped line is read in its paragraph's direction: that of the
        // text since the last typed break before it.
        const bool of_text = line.data() >= text.data() && line.data() <= text.data() + text.size();
        const std::size_t at = of_text ? static_cast<std::size_t>(line.data() - text.data()) : 0;
        const std::size_t start = of_text && at > 0 ? text.rfind('\n', at - 1) : std::string_view::npos;
        const std::string_view paragraph =
            of_text ? text.substr(start == std::string_view::npos ? 0 : start + 1) : line;
        AddVisualLine(draw, font, layout.font_size, ImVec2(layout.line_starts[i].x, layout.line_starts[i].y), colour,
                      line, DirectionOfParagraph(paragraph.substr(0, paragraph.find('\n'))));
    }
}

void DrawTextStroke(ImDrawList* list, const Stroke& stroke, const PictureMapping& mapping, uint32_t colour) {
    AddTextDrawingLines(list, StrokeFont(stroke), LayOutInStrokeFont(stroke, mapping), stroke.text, colour);
}

TextDrawingLayout LayOutTextDrawing(const Stroke& stroke, const PictureMapping& mapping,
                                    const TextLineMeasure& measure) {
    TextDrawingLayout layout;
    if (stroke.type != kStrokeText || stroke.points.empty() || stroke.text.empty() || !measure) return layout;
    layout.font_size = TextPixelSize(stroke, mapping);
    const float margin = TextEdgeMargin(layout.font_size);
    const PixelPoint anchor = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
    const WrappedText wrapped = WrapTextLines(
        stroke.text, TextWrapWidth(mapping, anchor.x, stroke.alignment, margin), [&](std::string_view piece) {
            // An empty line keeps a line's height.
            return measure(piece.empty() ? std::string_view(" ") : piece, layout.font_size);
        });
    layout.lines = wrapped.lines;
    std::vector<PixelPoint> sizes;
    for (const auto& [width, height] : wrapped.sizes) sizes.push_back({width, height});
    layout.outline.valid = true;
    layout.line_starts = AlignedTextLineStarts(mapping, anchor, sizes, stroke.alignment, margin, &layout.outline.box);
    return layout;
}

TextScreenBox TextDrawingBox(const Stroke& stroke, const PictureMapping& mapping) {
    return LayOutInStrokeFont(stroke, mapping).outline;
}

std::vector<TextScreenBox> TextDrawingBoxes(const std::vector<Stroke>& strokes, const PictureMapping& mapping) {
    std::vector<TextScreenBox> boxes;
    boxes.reserve(strokes.size());
    for (const Stroke& stroke : strokes) boxes.push_back(TextDrawingBox(stroke, mapping));
    return boxes;
}

void DrawCanvasOverlays(const PaintCanvasContext& context) {
    if (!context.draw_list || !context.drawings || !PaintTools().drawings_shown) return;
    if (context.mapping.w <= 0.0f || context.mapping.h <= 0.0f) return;
    ViewerStrokeTextures().Trim();
    const DrawingsMap& drawings = *context.drawings;
    const PaintToolState& tools = PaintTools();
    if (tools.onion_on) {
        static const float kBeforeTint[3] = {1.0f, 0.25f, 0.22f};
        static const float kAfterTint[3] = {0.24f, 0.86f, 0.33f};
        const OnionSkinSettings& onion = Preferences().onion_skin;
        for (const OnionGhost& ghost : OnionGhosts(onion.before, onion.after, onion.opacity)) {
            auto found = drawings.find(context.frame + ghost.offset);
            if (found == drawings.end()) continue;
            const float* tint = onion.tint ? (ghost.before ? kBeforeTint : kAfterTint) : nullptr;
            DrawFrameDrawings(context, found->second, ghost.weight, tint, 0);
        }
    }
    HeldDrawingsReport& held = HeldReport();
    const std::size_t track = context.track == 1 ? 1 : 0;
    held.frame[track] = ImGui::GetFrameCount();
    held.drawn[track] = 0;
    ++held.index_builds;
    for (const auto& [frame, hold] : BuildHeldFramesIndex(drawings)) {
        if (frame >= context.frame || frame < context.frame - kLongestHeld || context.frame - frame >= hold) continue;
        held.drawn[track] += DrawFrameDrawings(context, drawings.at(frame), 1.0f, nullptr, context.frame - frame);
    }
    auto own = drawings.find(context.frame);
    if (own != drawings.end()) DrawFrameDrawings(context, own->second, 1.0f, nullptr, 0);
}

const HeldDrawingsReport& LastHeldDrawings() { return HeldReport(); }

const LiveStrokeReport& LastLiveStroke() {
    LiveStrokeReport& report = LiveReport();
    report.active = Gesture().drawing;
    return report;
}

void CopyIntoTextBuffer(char* buffer, std::size_t size, std::string_view text) {
    if (buffer == nullptr || size == 0) return;
    const std::size_t length = Utf8PrefixLength(text, size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}
