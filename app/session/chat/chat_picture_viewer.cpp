/*
 * Shows a chat picture in its own window and lets the user draw, type and erase on it, sharing the
 * result with the session. Each frame fits the picture, draws it with its strokes, then runs the
 * text field, the toolbar and last the pointer, whose hover tests need the items before it.
 * Positions in strokes are fractions of the picture, and Fit turns them into screen pixels. The
 * stroke list lives in the session under the picture's name, while the undo steps, the edit and
 * the send pace live in one state kept between frames. Edits mark that state as changed, and the
 * end of the frame decides whether the list is sent.
 */
#include "app/session/chat/chat_picture_viewer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/chat/chat_picture_drawings.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/drawing/session_proposals.h"
#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "media/readers/proxy_resample.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_capture.h"
#include "review/annotations/stroke_hit_test.h"
#include "review/notes/strokes_thumbnail.h"
#include "session/session_message_readers.h"
#include "session/session_message_writers.h"
#include "session/sync_client.h"
#include "ui/command_pressed.h"
#include "ui/fonts.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/texture_upload.h"
#include "ui/toolkit/visual_text.h"
#include "ui/typed_ahead.h"
#include "ui/toolkit/readable_slider.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using nlohmann::json;

// The four values must stay consecutive: IsDrawingTool tests the range from brush to shape. A
// negative tool means that none is on.
constexpr int32_t kToolBrush = 0, kToolText = 1, kToolArrow = 2, kToolShape = 3;
constexpr float kToolbarHeight = 44.0f, kToolbarGap = 8.0f;
// Below the tools, a row of the look's controls while a tool is on, and one
// of the font, weight and alignment with the text tool.
constexpr float kRowHeight = 36.0f;
// A stroke's `font_idx` counts into this list, and both places that read it clamp to 0..4, so
// another font needs those limits raised too.
constexpr std::array<const char*, 5> kFontNames{"Default", "Arial", "Times New Roman", "Consolas", "Handwritten"};
constexpr std::array<std::array<float, 3>, 6> kSwatches{{{1.0f, 0.0f, 0.0f},
                                                         {1.0f, 1.0f, 0.0f},
                                                         {0.0f, 1.0f, 1.0f},
                                                         {1.0f, 0.4f, 0.7f},
                                                         {1.0f, 1.0f, 1.0f},
                                                         {0.0f, 0.0f, 0.0f}}};

struct OpenPicture {
    bool open = false;
    // Also the key under which the drawings and the undo steps are kept.
    std::string name;
    uint32_t texture = 0;
    int32_t width = 0, height = 0;
    bool own_texture = false;  // read from a file here: deleted when another takes its place
};

// The text drawing being typed into, by its index in the picture's list.
struct TextEdit {
    // An index rather than a pointer, because adding, erasing or undoing can move the strokes in
    // memory; -1 means no edit. EditedText checks it again at each use.
    int32_t index = -1;
    // The field edits this buffer; the stroke receives a cleaned copy of it each frame.
    char buffer[kChatPictureTextBytes] = {};
    // Frames in which the field still asks for the keyboard: 3 at the start of an edit, 0 once the
    // field is active.
    int focus_frames = 0;
    TypedAhead typed;  // letters typed right after the click that made or picked the drawing
};

// One instance lasts for the whole run, so a picture that is closed and opened again still has its
// undo steps.
struct ViewerState {
    OpenPicture picture;
    // Lets the closing work run once, in the first frame that finds the window closed.
    bool was_open = false;
    // True from the press that starts a drawing or picks a text until the button is released.
    // Meanwhile the pointer extends or moves that drawing, and sends are held to the pacer's
    // interval.
    bool drawing = false;
    int32_t drawing_tool = kToolBrush;  // the tool the eraser or the picker stands in for
    TextEdit text;
    std::map<std::string, std::array<float, 4>> controls;  // the toolbar's controls this frame, for "status"
    std::map<std::string, ChatPictureHistory> history;
    ChatPictureSendPacer pacer;
    // Counts the lists handed to the client without an exception, for the report.
    int64_t sent = 0;
    // Left, top, right and bottom on the screen, as are the toolbar's four values below.
    float rect[4] = {0, 0, 0, 0};
    float toolbar[4] = {0, 0, 0, 0};
    // Starts far enough back that a report at frame 0 sees a distance of 100 and takes the window
    // as not drawn.
    int drawn_frame = -100;
};

// Null until a picker is handed in, in which case the pointer code leaves out the call.
ChatColourPicker& HandedColourPicker() {
    static ChatColourPicker picker = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(picker);
    return picker;
}

ViewerState& Viewer() {
    static ViewerState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// The last item's rectangle under `name`, for the report.
void KeepControl(const std::string& name) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    Viewer().controls[name] = {min.x, min.y, max.x, max.y};
}

bool IsDrawingTool(int32_t tool) { return tool >= kToolBrush && tool <= kToolShape; }

ImFont* StrokeTextFont(const Stroke& stroke) {
    // The clamp keeps a stroke with an index outside the list drawable, and a face that is not
    // there falls back to the current font.
    ImFont* font = TextToolFont(std::clamp(stroke.font_idx, 0, 4), stroke.is_bold, stroke.is_italic);
    return font != nullptr ? font : ImGui::GetFont();
}

// A line of a text drawing as its face measures it.
std::pair<float, float> MeasureLine(ImFont* font, std::string_view line, float font_px) {
    const ImVec2 size = VisualTextSize(font, font_px, line);
    return {size.x, size.y};
}

// Picking measures with the same font choice as drawing, so a text's box fits the letters on the
// screen.
std::pair<float, float> MeasureText(const Stroke& stroke, std::string_view line, float font_px) {
    return MeasureLine(StrokeTextFont(stroke), line, font_px);
}

// In screen pixels. A zero width stands for "no picture", and the window body then skips the
// picture, the text field and the pointer.
struct Fit {
    float x = 0, y = 0, w = 0, h = 0;
};

// The picture fitted into the content width and the height less the toolbar's room, centred.
Fit FitPicture(const OpenPicture& picture, ImVec2 origin, ImVec2 room) {
    Fit fit;
    if (picture.width <= 0 || picture.height <= 0) return fit;
    // Keeps 50 pixels free below the picture for the toolbar, yet leaves at least 50 for the
    // picture in a very low window.
    const float height_room = std::max(room.y - 50.0f, 50.0f);
    const float scale =
        std::min(room.x / static_cast<float>(picture.width), height_room / static_cast<float>(picture.height));
    // A 1600x900 picture in a room of 800x550 has 500 pixels of height, so the scale is min(0.5,
    // 0.56) and it becomes 800x450, 25 pixels down. Small pictures are enlarged, as the scale has
    // no upper limit; floor puts the edges on whole pixels.
    fit.w = std::floor(static_cast<float>(picture.width) * scale);
    fit.h = std::floor(static_cast<float>(picture.height) * scale);
    fit.x = std::floor(origin.x + (room.x - fit.w) / 2.0f);
    fit.y = std::floor(origin.y + (height_room - fit.h) / 2.0f);
    return fit;
}

std::pair<float, float> TextSize(const std::string& text, float font_size) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // ImGui measures at the current font size, so the result is scaled: a text 60 wide at size 16
    // counts as 120 at size 32. The lower limit of 1 avoids a division by zero.
    const float scale = font_size / std::max(ImGui::GetFontSize(), 1.0f);
    return {size.x * scale, size.y * scale};
}

// Only marks the list as waiting; the send itself comes at the end of DrawChatPictureViewer.
void Changed(ViewerState& viewer) { viewer.pacer.Changed(); }

void StartDrawing(ViewerState& viewer, SessionState& session, MainLoopState& state, std::vector<Stroke>& strokes,
                  float x, float y) {
    const int32_t tool = state.paint_tool;
    // Saved before the stroke is added, so one undo removes it. Extending it by dragging saves no
    // further steps, which makes the whole drag a single step.
    SaveUndoStep(viewer.history[viewer.picture.name], strokes);
    Stroke stroke =
        NewStrokeFromPaintSettings(tool, ParticipantAuthorStamp(session.participants, session.local.sender_id), false);
    stroke.points = {{x, y, 1.0f}};
    // Arrows and shapes are a start and an end; both begin at the press, and dragging replaces the
    // end.
    if (tool == kToolArrow || tool == kToolShape) stroke.points.push_back({x, y, 1.0f});
    if (tool == kToolText) {
        // The size before push_back is the index the new stroke is about to get.
        viewer.text.index = static_cast<int32_t>(strokes.size());
        viewer.text.buffer[0] = '\0';
        viewer.text.focus_frames = 3;
        StartTypedAhead(viewer.text.typed);
    }
    strokes.push_back(std::move(stroke));
    viewer.drawing = true;
    Changed(viewer);
}

void Erase(ViewerState& viewer, std::vector<Stroke>& strokes, const Fit& fit, float x, float y) {
    SaveUndoStep(viewer.history[viewer.picture.name], strokes);
    const std::size_t before = strokes.size();
    const float size = LivePaint().size;
    // Removes each stroke the hit test accepts at this point, not just the topmost.
    std::erase_if(strokes,
                  [&](const Stroke& stroke) { return StrokeHitTest(fit.w, fit.h, x, y, stroke, size, TextSize); });
    // A click that hit nothing causes no send.
    if (strokes.size() != before) Changed(viewer);
}

void ExtendDrawing(ViewerState& viewer, int32_t tool, std::vector<Stroke>& strokes, const Fit& fit, float x, float y) {
    if (strokes.empty()) return;
    // StartDrawing appends, so the stroke being drawn is the last in the list.
    Stroke& stroke = strokes.back();
    const bool shift = ImGui::GetIO().KeyShift;
    if (tool == kToolBrush && !shift) {
        const StrokePoint& last = stroke.points.back();
        const float dx = x - last.x, dy = y - last.y;
        // The squared limit is a distance of about 0.0022, some 2 pixels on a picture 1000 wide.
        // Shorter moves add no point, which keeps a resting pointer from filling the stroke.
        if (dx * dx + dy * dy <= 5e-6f) return;
        stroke.points.push_back({x, y, 1.0f});
    } else if (tool == kToolBrush) {
        // Shift: a straight segment from the first point to the pointer.
        stroke.points.resize(1);
        stroke.points.push_back({x, y, 1.0f});
    } else {
        // Only the start is kept and the end is set anew, so the list holds two points however
        // long the drag. The picture's pixel size goes along because equal fractions of width and
        // height are not equal lengths on the screen.
        stroke.points.resize(1);
        stroke.points.push_back(
            ConstrainShapeEndPoint(stroke.type, stroke.shape_type, stroke.points.front(), x, y, fit.w, fit.h, shift));
    }
    Changed(viewer);
}

void StopTextEdit(ViewerState& viewer) { viewer.text.index = -1; }

Stroke* EditedText(ViewerState& viewer, std::vector<Stroke>& strokes) {
    const int32_t index = viewer.text.index;
    // The list can have changed since the index was stored, so both range and type are tested. The
    // returned pointer holds only until the list next changes.
    if (index < 0 || index >= static_cast<int32_t>(strokes.size()) || strokes[index].type != kStrokeText)
        return nullptr;
    return &strokes[static_cast<std::size_t>(index)];
}

// A text drawing clicked with no tool or the text tool: it is edited, and the
// paint controls show its own look.
void BeginTextEdit(ViewerState& viewer, SessionState& session, MainLoopState& state, const Stroke& stroke,
                   int32_t index) {
    // Turns the text tool on even when no tool was, which brings up the rows with the text's
    // settings.
    state.paint_tool = kToolText;
    viewer.text.index = index;
    viewer.text.focus_frames = 3;
    StartTypedAhead(viewer.text.typed);
    CopyToTextBuffer(viewer.text.buffer, stroke.text.c_str());
    LivePaintSettings& live = LivePaint();
    // A stroke keeps its opacity as the fourth colour value, the controls keep it apart: {1, 0, 0,
    // 0.5} becomes red with opacity 0.5. ApplyToEditedText joins the two again.
    live.color = {stroke.color[0], stroke.color[1], stroke.color[2], 1.0f};
    live.has_color = true;
    live.opacity = stroke.color[3];
    live.size = stroke.size;
    TextSettings& text = TextDrawingSettings();
    text = {stroke.font_idx, stroke.is_bold, stroke.is_italic, stroke.alignment};
    // Lets the press that picked the text go on to drag it.
    viewer.drawing = true;
}

void Click(ViewerState& viewer, SessionState& session, MainLoopState& state, std::vector<Stroke>& strokes,
           const Fit& fit, float x, float y, bool inside) {
    if (const Stroke* edited = EditedText(viewer, strokes)) {
        // Widens the box by 4 pixels measured on the longer side, 0.005 for a picture 800 wide, so
        // a press just beside the letters does not end the edit.
        const float grow = 4.0f / std::max(fit.w, fit.h);
        if (!ChatTextBox(*edited, fit.w, fit.h, MeasureText).Contains(x, y, grow)) {
            // A click away ends the edit and makes nothing else.
            StopTextEdit(viewer);
            return;
        }
    }
    // Tested after the edit, so a click beside the picture can still end it.
    if (!inside) return;
    const int32_t tool = state.paint_tool;
    if (tool == kToolEraser) return Erase(viewer, strokes, fit, x, y);
    if (tool == kToolColorPicker) return;  // the picker reads the shown colour itself
    // Existing text is tried before a new drawing starts, so with the text tool a click on a text
    // edits it instead of placing another on top.
    if (tool < 0 || tool == kToolText) {
        const int32_t hit = TopTextDrawingAt(strokes, x, y, fit.w, fit.h, MeasureText);
        if (hit >= 0) return BeginTextEdit(viewer, session, state, strokes[static_cast<std::size_t>(hit)], hit);
    }
    // With no tool on and no text hit, a click does nothing.
    if (!IsDrawingTool(tool)) return;
    if (tool != kToolText) StopTextEdit(viewer);
    StartDrawing(viewer, session, state, strokes, x, y);
}

// A selected text drawing follows the pointer.
void MoveText(ViewerState& viewer, Stroke& stroke, const Fit& fit) {
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    // Pixels become fractions of the picture: 16 pixels on a width of 800 are 0.02. Only the
    // anchor moves, and the layout follows it.
    stroke.points.front().x += delta.x / fit.w;
    stroke.points.front().y += delta.y / fit.h;
    Changed(viewer);
}

void RunPointer(ViewerState& viewer, SessionState& session, MainLoopState& state, std::vector<Stroke>& strokes,
                const Fit& fit, ImRect toolbar) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Without a picture the position becomes -1, which is outside, and nothing is divided by zero.
    const float x = fit.w > 0 ? (mouse.x - fit.x) / fit.w : -1.0f;
    const float y = fit.h > 0 ? (mouse.y - fit.y) / fit.h : -1.0f;
    const bool inside = x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
    const int32_t tool = state.paint_tool;
    // The flag keeps the window hovered while the text field is active; otherwise a click away
    // could not end the edit. Presses on the toolbar or on an item are not meant for the picture.
    const bool in_content = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                            !toolbar.Contains(mouse) && !ImGui::IsAnyItemHovered();
    // A press on the picture takes the colour shown under the pointer.
    if (ChatColourPicker picker = HandedColourPicker()) picker(state.paint_tool, in_content && inside);
    // Press and drag are separate branches, so the frame of the press only starts something and
    // later frames extend it.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && in_content) {
        Click(viewer, session, state, strokes, fit, x, y, inside);
    } else if (viewer.drawing && ImGui::IsMouseDown(ImGuiMouseButton_Left) && inside) {
        if (Stroke* edited = EditedText(viewer, strokes)) {
            // A text moves only after 2 pixels of travel, so a slightly unsteady click to edit it
            // leaves it in place.
            if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f)) MoveText(viewer, *edited, fit);
        } else if (tool != kToolText) {
            ExtendDrawing(viewer, tool, strokes, fit, x, y);
        }
    }
}

// Arrow, then Eraser, then Eraser again leads back to Arrow, while pressing Arrow when it is on
// turns the tools off.
void ToggleTool(SessionState& session, MainLoopState& state, int32_t tool) {
    ViewerState& viewer = Viewer();
    int32_t& active = state.paint_tool;
    // Noted before the change, because the eraser or the picker may take the place of this tool
    // now.
    if (IsDrawingTool(active)) viewer.drawing_tool = active;
    if (tool != kToolText) StopTextEdit(viewer);
    // The eraser and the picker stand in for a drawing tool: leaving them goes back to it.
    if ((tool == kToolEraser || tool == kToolColorPicker) && active == tool) active = viewer.drawing_tool;
    else
        active = active == tool ? -1 : tool;
}

void ToolButton(SessionState& session, MainLoopState& state, const char* label, int32_t tool,
                const char* tip = nullptr) {
    // Read once, because the click below can change the tool, and the style pushed before the
    // button must still be popped after it.
    const bool on = state.paint_tool == tool;
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (ImGui::Button(label, ImVec2(0.0f, 32.0f))) ToggleTool(session, state, tool);
    KeepControl(label);
    if (on) ImGui::PopStyleColor();
    if (tip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    ImGui::SameLine(0.0f, 4.0f);
}

// The typed text of the edited drawing in a field at its anchor.
void DrawCanvasTextEditor(ViewerState& viewer, std::vector<Stroke>& strokes, const Fit& fit) {
    Stroke* stroke = EditedText(viewer, strokes);
    // Reported each frame, so the keyboard is given back in the first frame without an edited
    // text.
    SetKeyboardTakenByPictureText(stroke != nullptr);
    if (stroke == nullptr) return StopTextEdit(viewer);
    const PictureBox box = ChatTextBox(*stroke, fit.w, fit.h, MeasureText);
    // The field stands 2 pixels under the text's box, so the text stays visible on the picture
    // while it is typed.
    ImGui::SetCursorScreenPos(ImVec2(fit.x + box.x0 * fit.w, fit.y + box.y1 * fit.h + 2.0f));
    // Asked for over several frames, as the field may not become active in the first one.
    if (viewer.text.focus_frames > 0) {
        ImGui::SetKeyboardFocusHere();
        --viewer.text.focus_frames;
    }
    const float width = std::max(ImGui::GetFontSize() * 12.0f, ImGui::CalcTextSize(viewer.text.buffer).x + 24.0f);
    // Replaying must come before the field and keeping after it, where the field's active state
    // for this frame is known.
    ReplayTypedAhead(viewer.text.typed);
    // With this flag Ctrl+Enter makes a new line and a plain Enter does not, which leaves Enter
    // free to end the edit below.
    ImGui::InputTextMultiline("##chat_picture_text", viewer.text.buffer, sizeof viewer.text.buffer,
                              ImVec2(width, ImGui::GetFontSize() * 3.2f), ImGuiInputTextFlags_CtrlEnterForNewLine);
    KeepTypedAhead(viewer.text.typed, ImGui::IsItemActive());
    if (ImGui::IsItemActive()) viewer.text.focus_frames = 0;
    // Cleaned before the comparison, so the stroke never takes over broken UTF-8 from the buffer,
    // and a frame without typing causes no send.
    const std::string typed = SanitizeUtf8(std::string_view(viewer.text.buffer));
    if (typed != stroke->text) {
        stroke->text = typed;
        Changed(viewer);
    }
    // Key repeat is off here, and Ctrl is excluded because with it Enter means a new line.
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) && !ImGui::GetIO().KeyCtrl;
    if (enter || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) StopTextEdit(viewer);
}

// True when a value changed this frame.
bool DrawSettings() {
    LivePaintSettings& live = LivePaint();
    bool changed = false;
    // `|=` still calls the slider when `changed` is already true, so all controls are drawn.
    const auto slider = [&](const char* label, float* value, float low, float high, const char* format) {
        ImGui::SetNextItemWidth(52.0f);
        changed |= ReadableSliderFloat(label, value, low, high, format);
        ImGui::SameLine(0.0f, 6.0f);
    };
    slider("OPACITY", &live.opacity, 0.0f, 1.0f, "%.2f");
    slider("SIZE", &live.size, 1.0f, 100.0f, "%.1f");
    slider("FEATHER", &live.softness, 0.0f, 1.0f, "%.2f");
    // Edits a copy with alpha 1, as opacity has its own slider; the live colour changes only when
    // the user picks one.
    ImVec4 current(live.color[0], live.color[1], live.color[2], 1.0f);
    if (ImGui::ColorEdit3("##ColorImageViewer", &current.x,
                          ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel)) {
        live.color = {current.x, current.y, current.z, 1.0f};
        live.has_color = changed = true;
    }
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 10.0f);
    for (std::size_t i = 0; i < kSwatches.size(); ++i) {
        const ImVec4 colour(kSwatches[i][0], kSwatches[i][1], kSwatches[i][2], 1.0f);
        // The swatches share one label, so the index is what tells them apart for ImGui.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::ColorButton("##CImageViewer", colour, ImGuiColorEditFlags_NoTooltip, ImVec2(16.0f, 16.0f))) {
            live.color = {colour.x, colour.y, colour.z, 1.0f};
            live.has_color = changed = true;
        }
        ImGui::PopID();
        ImGui::SameLine(0.0f, 4.0f);
    }
    ImGui::PopStyleVar();
    return changed;
}

void DrawUndoRedo(ViewerState& viewer, std::vector<Stroke>& strokes) {
    ChatPictureHistory& history = viewer.history[viewer.picture.name];
    // The step stacks decide whether a button can be pressed, so an empty one shows it greyed out.
    ImGui::BeginDisabled(history.undo.empty());
    if (ImGui::Button("Undo", ImVec2(0.0f, 32.0f)) && UndoChatPicture(history, strokes)) {
        // After the lists are exchanged, the edit's index may point to another drawing, so the
        // edit ends.
        StopTextEdit(viewer);
        Changed(viewer);
    }
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 4.0f);
    ImGui::BeginDisabled(history.redo.empty());
    if (ImGui::Button("Redo", ImVec2(0.0f, 32.0f)) && RedoChatPicture(history, strokes)) {
        StopTextEdit(viewer);
        Changed(viewer);
    }
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 8.0f);
}

// Font, weight and alignment of text drawings; true when one changed.
bool DrawTextOptions() {
    TextSettings& text = TextDrawingSettings();
    bool changed = false;
    ImGui::SetNextItemWidth(150.0f);
    int font = std::clamp(text.font_idx, 0, 4);
    if (ImGui::Combo("Font##IV", &font, kFontNames.data(), static_cast<int>(kFontNames.size()))) {
        text.font_idx = font;
        changed = true;
    }
    ImGui::SameLine(0.0f, 8.0f);
    changed |= ImGui::Checkbox("Bold##IV", &text.bold);
    KeepControl("Bold");
    ImGui::SameLine(0.0f, 8.0f);
    changed |= ImGui::Checkbox("Italic##IV", &text.italic);
    constexpr std::array<const char*, 4> kAlignments{"Left##IV", "Center##IV", "Right##IV", "Justified##IV"};
    for (int i = 0; i < static_cast<int>(kAlignments.size()); ++i) {
        ImGui::SameLine(0.0f, 8.0f);
        // The button's position is the stored alignment: 0 left, 1 centre, 2 right, 3 justified.
        changed |= ImGui::RadioButton(kAlignments[static_cast<std::size_t>(i)], &text.alignment, i);
        // Must directly follow the radio button, since KeepControl reads the rectangle of the last
        // item.
        if (i == 2) KeepControl("Right");
    }
    return changed;
}

// The edited text drawing takes the paint controls' look.
void ApplyToEditedText(ViewerState& viewer, std::vector<Stroke>& strokes) {
    // Without an edited text the controls change only the live settings, which the next drawing
    // takes up.
    Stroke* stroke = EditedText(viewer, strokes);
    if (stroke == nullptr) return;
    const LivePaintSettings& live = LivePaint();
    const TextSettings& text = TextDrawingSettings();
    // Joins colour and opacity into the four values a stroke carries, the reverse of what
    // BeginTextEdit does.
    stroke->color = {live.color[0], live.color[1], live.color[2], live.opacity};
    stroke->size = live.size;
    stroke->feather = live.softness;
    stroke->font_idx = text.font_idx;
    stroke->is_bold = text.bold;
    stroke->is_italic = text.italic;
    stroke->alignment = text.alignment;
    Changed(viewer);
}

float ToolbarHeight(int32_t tool) {
    // 44 with no tool, 80 with the brush and 116 with the text tool.
    return kToolbarHeight + (tool >= 0 ? kRowHeight : 0.0f) + (tool == kToolText ? kRowHeight : 0.0f);
}

ImRect DrawToolbar(ViewerState& viewer, SessionState& session, MainLoopState& state, std::vector<Stroke>& strokes) {
    const ImVec2 min = ImGui::GetWindowContentRegionMin(), max = ImGui::GetWindowContentRegionMax();
    const ImVec2 window = ImGui::GetWindowPos();
    // Read before the buttons run, so the box and the choice of rows rest on the same state; a
    // tool turned on by a click gets its wider toolbar in the next frame.
    const bool tool_on = state.paint_tool >= 0;
    const float width = tool_on ? (max.x - min.x) - 2.0f * kToolbarGap : std::min(300.0f, max.x - min.x);
    const float left = window.x + min.x + ((max.x - min.x) - width) / 2.0f;
    const float height = ToolbarHeight(state.paint_tool);
    const float top = window.y + max.y - kToolbarGap - height;
    const ImRect box(left, top, left + width, top + height);
    // Cleared each time, so controls that are not drawn now drop out of the report.
    viewer.controls.clear();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), 8.0f);
    draw->AddRect(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_Border), 8.0f, 0, 1.0f);
    ImGui::SetCursorScreenPos(ImVec2(box.Min.x + 10.0f, box.Min.y + 6.0f));
    ToolButton(session, state, "Brush", kToolBrush);
    ToolButton(session, state, "Text", kToolText);
    ToolButton(session, state, "Arrow", kToolArrow);
    ToolButton(session, state, "Shape", kToolShape);
    ToolButton(session, state, "Eraser", kToolEraser);
    if (tool_on) {
        ToolButton(session, state, "Picker", kToolColorPicker, "Color Picker");
        DrawUndoRedo(viewer, strokes);
        ImGui::SetCursorScreenPos(ImVec2(box.Min.x + 10.0f, box.Min.y + kToolbarHeight - 2.0f));
        bool changed = DrawSettings();
        if (state.paint_tool == kToolText) {
            ImGui::SetCursorScreenPos(ImVec2(box.Min.x + 10.0f, box.Min.y + kToolbarHeight + kRowHeight - 4.0f));
            changed |= DrawTextOptions();
        }
        // Runs after both rows, so a change in either reaches the edited text in the same frame.
        if (changed) ApplyToEditedText(viewer, strokes);
    }
    viewer.toolbar[0] = box.Min.x, viewer.toolbar[1] = box.Min.y, viewer.toolbar[2] = box.Max.x,
    viewer.toolbar[3] = box.Max.y;
    // The pointer code needs this box to leave presses on the toolbar's empty parts alone.
    return box;
}

// Text drawings are drawn here rather than with the thumbnail's strokes, so
// that they stand where their box is picked: aligned about the anchor.
void DrawStrokes(ImDrawList* draw, const std::vector<Stroke>& strokes, const Fit& fit) {
    // Text is drawn in the second pass, so it lies above the other drawings whatever the order in
    // the list.
    std::vector<Stroke> lines;
    for (const Stroke& stroke : strokes)
        if (stroke.type != kStrokeText) lines.push_back(stroke);
    DrawStrokesThumbnail(draw, lines, fit.x, fit.y, fit.w, fit.h, false, false);
    for (const Stroke& stroke : strokes) {
        if (stroke.type != kStrokeText || stroke.text.empty() || stroke.points.empty()) continue;
        ImFont* font = StrokeTextFont(stroke);
        const TextDrawingLayout layout =
            LayOutTextDrawing(stroke, PictureMapping{fit.x, fit.y, fit.w, fit.h},
                              [font](std::string_view line, float px) { return MeasureLine(font, line, px); });
        const ImU32 colour =
            ImGui::ColorConvertFloat4ToU32(ImVec4(stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3]));
        AddTextDrawingLines(draw, font, layout, stroke.text, colour);
    }
}

void DrawWindowBody(ViewerState& viewer, SessionState& session, MainLoopState& state) {
    // Looking the name up creates an empty list the first time a picture is shown.
    std::vector<Stroke>& strokes = session.chat.picture_drawings[viewer.picture.name];
    const OpenPicture& picture = viewer.picture;
    ImGui::Text("%s (%dx%d)", picture.name.c_str(), picture.width, picture.height);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImVec2 room = ImGui::GetContentRegionAvail();
    // The text row stands above the usual toolbar room.
    room.y -= ToolbarHeight(state.paint_tool) - kToolbarHeight;
    const Fit fit = picture.texture != 0 ? FitPicture(picture, origin, room) : Fit{};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (fit.w > 0.0f && fit.h > 0.0f) {
        draw->AddImage(GlTextureId(picture.texture), ImVec2(fit.x, fit.y), ImVec2(fit.x + fit.w, fit.y + fit.h));
        DrawStrokes(draw, strokes, fit);
    }
    viewer.rect[0] = fit.x, viewer.rect[1] = fit.y, viewer.rect[2] = fit.x + fit.w, viewer.rect[3] = fit.y + fit.h;
    // The field comes before the pointer code, so a press on it counts as a hovered item and does
    // not end the edit.
    if (fit.w > 0.0f) DrawCanvasTextEditor(viewer, strokes, fit);
    else
        SetKeyboardTakenByPictureText(false);
    const ImRect toolbar = DrawToolbar(viewer, session, state, strokes);
    // Runs last, so what it adds to the list is drawn in the next frame.
    if (fit.w > 0.0f) RunPointer(viewer, session, state, strokes, fit, toolbar);
}

void ClosedNow(ViewerState& viewer, SessionState& session, MainLoopState& state) {
    // The tool was the window's: the viewer's own painting does not take it over.
    state.paint_tool = -1;
    viewer.drawing = false;
    StopTextEdit(viewer);
    SetKeyboardTakenByPictureText(false);
}

}  // namespace

void OpenChatPicture(const std::string& name, uint32_t texture, int32_t width, int32_t height) {
    OpenPicture& picture = Viewer().picture;
    // Only a texture this viewer owns is queued for deletion, and not when the same one is being
    // opened again.
    if (picture.own_texture && picture.texture != 0 && picture.texture != texture) QueueTextureDelete(picture.texture);
    // The new texture stays the caller's: with the last value false, it is not deleted here later.
    picture = {true, name, texture, width, height, false};
    // The old index belongs to the list of the picture shown before.
    Viewer().text.index = -1;
}

void SetChatColourPicker(ChatColourPicker picker) { HandedColourPicker() = picker; }

void DrawChatPictureViewer(SessionState& session, MainLoopState& state) {
    ViewerState& viewer = Viewer();
    if (!viewer.picture.open) {
        // Run only on the change from open to closed; otherwise each frame without the window
        // would switch off a tool in use elsewhere.
        if (viewer.was_open) ClosedNow(viewer, session, state);
        viewer.was_open = false;
        return;
    }
    viewer.was_open = true;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // While a tool is on, a drag draws rather than moving the window.
    if (state.paint_tool >= 0) flags |= ImGuiWindowFlags_NoMove;
    // Each opening fits the window into the main window, whatever its size.
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // A work area of 1920x1080 gives the full 960x620, one of 800x600 gives 760x580; the next line
    // keeps at least 200x150.
    const ImVec2 size(std::min(960.0f, main->WorkSize.x - 40.0f), std::min(620.0f, main->WorkSize.y - 20.0f));
    ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 200.0f), std::max(size.y, 150.0f)), ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(main->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Begin clears `open` when the user closes the window, and the next frame then does the
    // closing work. ImGui wants End even when Begin returns false.
    if (ImGui::Begin("Image Viewer", &viewer.picture.open, flags)) DrawWindowBody(viewer, session, state);
    ImGui::End();
    viewer.drawn_frame = ImGui::GetFrameCount();
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    if (released) viewer.drawing = false;
    // Outside a drag, changes such as typing or undo go out in the same frame. During one, the
    // pacer holds them to one send per 0.05 seconds, and the release sends the rest.
    if (viewer.pacer.Due(ImGui::GetTime(), released || !viewer.drawing))
        SendChatImageDrawing(session, viewer.picture.name);
}

void SendChatImageDrawing(SessionState& session, const std::string& name) {
    SyncClient* client = CurrentSessionClient();
    // Without a connection the drawings simply stay in this session's list.
    if (client == nullptr || !client->IsConnected()) return;
    const std::vector<Stroke>& strokes = session.chat.picture_drawings[name];
    // A list a seat would refuse is not sent at all.
    if (strokes.size() > kMaxReceivedStrokes) return;
    for (const Stroke& stroke : strokes)
        if (stroke.points.size() > kMaxReceivedStrokePoints) return;
    // A failure while writing or sending is logged and goes no further, so it cannot break off the
    // frame being drawn.
    try {
        client->Send(SessionMessageText(WriteChatImageDrawMessage(
            {session.local.session_id, session.local.sender_id, ImGui::GetTime()}, name, strokes)));
        ++Viewer().sent;
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] chat picture drawing not sent: ") + error.what());
    }
}

namespace {

// A text drawing's box in picture units as the viewer lays it out on the picture it shows.
json TextBoxJson(const Stroke& stroke, const float (&picture)[4]) {
    // The rectangle's corners are turned into the width and height the layout needs.
    const PictureBox box = ChatTextBox(stroke, picture[2] - picture[0], picture[3] - picture[1], MeasureText);
    return json::array({box.x0, box.y0, box.x1, box.y1});
}

}  // namespace

json ChatPictureViewerJson(const SessionState& session) {
    const ViewerState& viewer = Viewer();
    // The rectangles mean something only if the window was drawn within the last two frames. The
    // context is tested first because the frame count needs one.
    const bool drawn = viewer.picture.open && ImGui::GetCurrentContext() != nullptr &&
                       ImGui::GetFrameCount() - viewer.drawn_frame <= 2;
    const auto rect = [&](const float(&r)[4]) {
        // Gives null when the window is not drawn or the rectangle has no width, as with a picture
        // that could not be fitted.
        return drawn && r[2] > r[0] ? json::array({r[0], r[1], r[2], r[3]}) : json();
    };
    json received = json::object();
    for (const auto& [name, strokes] : session.chat.picture_drawings) received[name] = strokes.size();
    // The open picture's text drawings with their look, as the other seats receive them.
    json texts = json::array();
    // Looked up with find, since the session is const here and a report must not add an empty list
    // for the name.
    const auto drawings = session.chat.picture_drawings.find(viewer.picture.name);
    if (drawings != session.chat.picture_drawings.end())
        for (const Stroke& stroke : drawings->second)
            if (stroke.type == kStrokeText)
                texts.push_back({{"text", stroke.text},
                                 {"box", drawn ? TextBoxJson(stroke, viewer.rect) : json()},
                                 {"font", stroke.font_idx},
                                 {"bold", stroke.is_bold},
                                 {"italic", stroke.is_italic},
                                 {"alignment", stroke.alignment},
                                 {"color", stroke.color},
                                 {"feather", stroke.feather}});
    const auto history = viewer.history.find(viewer.picture.name);
    // A picture that has no history yet counts as zero steps.
    const std::size_t undo = history != viewer.history.end() ? history->second.undo.size() : 0;
    const std::size_t redo = history != viewer.history.end() ? history->second.redo.size() : 0;
    return {{"open", viewer.picture.open},
            {"name", viewer.picture.name},
            {"width", viewer.picture.width},
            {"height", viewer.picture.height},
            {"texts", std::move(texts)},
            {"controls", drawn ? json(viewer.controls) : json::object()},
            {"editing", viewer.text.index},
            {"colour", LivePaint().color},
            {"keyboard_taken", KeyboardTakenByUi()},
            {"undo", undo},
            {"redo", redo},
            {"sent", viewer.sent},
            {"picture", rect(viewer.rect)},
            {"toolbar", rect(viewer.toolbar)},
            {"received", std::move(received)}};
}
