/*
 * Shows one picture in a window, lets the paint tools draw on it and sends its strokes to the
 * session. The strokes lie in the session's chat state under the picture's name, and the undo
 * history lies under the same name in this viewer's static state. In each frame the body draws the
 * picture, then the toolbar, then serves the pointer, and last the pacer is asked whether a
 * changed list is due. The active tool is the player's own `paint_tool`, so closing the window has
 * to put it back to none.
 */
#include "app/loop/chat_picture_viewer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "app/session/chat_picture_drawings.h"
#include "app/session/session_hosting.h"
#include "app/session/session_proposals.h"
#include "foundation/debug_log.h"
#include "media/readers/proxy_resample.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_capture.h"
#include "review/annotations/stroke_hit_test.h"
#include "review/notes/strokes_thumbnail.h"
#include "session/session_message_readers.h"
#include "session/session_message_writers.h"
#include "session/sync_client.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/texture_upload.h"

namespace {

using nlohmann::json;

// Values of `paint_tool`. A negative value means that no tool is on.
constexpr int32_t kToolBrush = 0, kToolArrow = 2, kToolShape = 3;
constexpr float kToolbarHeight = 44.0f, kToolbarGap = 8.0f;
constexpr std::array<std::array<float, 3>, 6> kSwatches{
    {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.7f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}};

struct OpenPicture {
    bool open = false;
    std::string name;
    uint32_t texture = 0;
    int32_t width = 0, height = 0;
    bool own_texture = false;  // read from a file here: deleted when another takes its place
};

struct ViewerState {
    OpenPicture picture;
    // Still true in the first frame after closing, which is how ClosedNow() comes to run once per
    // closing.
    bool was_open = false;
    bool drawing = false;
    int32_t drawing_tool = kToolBrush;  // the tool the eraser stands in for
    std::map<std::string, ChatPictureHistory> history;
    // Told of every change to the strokes and asked once a frame whether to send.
    ChatPictureSendPacer pacer;
    int64_t sent = 0;
    // Screen corners as left, top, right, bottom, kept from the last drawing for the JSON report.
    float rect[4] = {0, 0, 0, 0};
    float toolbar[4] = {0, 0, 0, 0};
    // Far enough below frame 0 that a window never drawn does not count as drawn within the last
    // two frames.
    int drawn_frame = -100;
};

ViewerState& Viewer() {
    static ViewerState state;
    return state;
}

bool IsDrawingTool(int32_t tool) { return tool == kToolBrush || tool == kToolArrow || tool == kToolShape; }

struct Fit {
    float x = 0, y = 0, w = 0, h = 0;
};

// The picture fitted into the content width and the height less the toolbar's room, centred.
Fit FitPicture(const OpenPicture& picture, ImVec2 origin, ImVec2 room) {
    Fit fit;
    // The empty Fit has width 0, which callers test before they draw or divide.
    if (picture.width <= 0 || picture.height <= 0) return fit;
    // 50 units of height are kept for the toolbar. A 1600x600 picture in a room of 800x450 has
    // 800x400 to fill: the scale is min(0.5, 0.67) = 0.5, giving 800x300, placed 0 from the left
    // and 50 from the top.
    const float height_room = std::max(room.y - 50.0f, 50.0f);
    const float scale = std::min(room.x / static_cast<float>(picture.width), height_room / static_cast<float>(picture.height));
    fit.w = std::floor(static_cast<float>(picture.width) * scale);
    fit.h = std::floor(static_cast<float>(picture.height) * scale);
    fit.x = std::floor(origin.x + (room.x - fit.w) / 2.0f);
    fit.y = std::floor(origin.y + (height_room - fit.h) / 2.0f);
    return fit;
}

std::pair<float, float> TextSize(const std::string& text, float font_size) {
    // CalcTextSize measures at the current font size, so the result is scaled to the asked size:
    // text 40 wide at size 16 counts as 80 at size 32. The floor of 1 avoids a division by zero.
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const float scale = font_size / std::max(ImGui::GetFontSize(), 1.0f);
    return {size.x * scale, size.y * scale};
}

void Changed(ViewerState& viewer) { viewer.pacer.Changed(); }

// Begins a stroke at the pointer. The undo step is saved before the stroke is added, so one undo
// takes back the whole drag, however many points it gathers later.
void StartDrawing(ViewerState& viewer, PlayerLoop& loop, std::vector<Stroke>& strokes, float x, float y) {
    const int32_t tool = loop.state.paint_tool;
    SaveUndoStep(viewer.history[viewer.picture.name], strokes);
    Stroke stroke = NewStrokeFromPaintSettings(tool, ParticipantAuthorStamp(loop.session.participants,
                                                                             loop.session.local.sender_id),
                                               false);
    // Points are fractions of the picture, 0 to 1 each way, so a stroke keeps its place when the
    // window has another size.
    stroke.points = {{x, y, 1.0f}};
    // Arrows and shapes are made of a start and an end. Both begin at the pointer, and
    // ExtendDrawing() replaces the end.
    if (tool == kToolArrow || tool == kToolShape) stroke.points.push_back({x, y, 1.0f});
    strokes.push_back(std::move(stroke));
    viewer.drawing = true;
    Changed(viewer);
}

// One click removes every stroke the hit test finds under the pointer. The undo step has to be
// saved before the removal, since afterwards the strokes are gone.
void Erase(ViewerState& viewer, std::vector<Stroke>& strokes, const Fit& fit, float x, float y) {
    SaveUndoStep(viewer.history[viewer.picture.name], strokes);
    const std::size_t before = strokes.size();
    const float size = LivePaint().size;
    // The hit test gets the picture's size on screen along with the fractions, and TextSize to
    // measure written strokes.
    std::erase_if(strokes, [&](const Stroke& stroke) { return StrokeHitTest(fit.w, fit.h, x, y, stroke, size, TextSize); });
    if (strokes.size() != before) Changed(viewer);
}

void ExtendDrawing(ViewerState& viewer, int32_t tool, std::vector<Stroke>& strokes, const Fit& fit, float x, float y) {
    // The list belongs to the session and may have changed since the drag began; back() needs at
    // least one stroke.
    if (strokes.empty()) return;
    Stroke& stroke = strokes.back();
    const bool shift = ImGui::GetIO().KeyShift;
    if (tool == kToolBrush && !shift) {
        const StrokePoint& last = stroke.points.back();
        const float dx = x - last.x, dy = y - last.y;
        // Skips points closer than about 0.0022 of the picture (the square root of 5e-6), some 1.8
        // pixels at a width of 800, so a resting pointer adds nothing.
        if (dx * dx + dy * dy <= 5e-6f) return;
        stroke.points.push_back({x, y, 1.0f});
    } else if (tool == kToolBrush) {
        // Shift: a straight segment from the first point to the pointer.
        stroke.points.resize(1);
        stroke.points.push_back({x, y, 1.0f});
    } else {
        // Only the first point stays, so each move replaces the previous end instead of adding to
        // it.
        stroke.points.resize(1);
        stroke.points.push_back(ConstrainShapeEndPoint(stroke.type, stroke.shape_type, stroke.points.front(), x, y,
                                                       fit.w, fit.h, shift));
    }
    Changed(viewer);
}

// Turns the mouse into picture fractions and starts, extends or erases strokes. A drag that leaves
// the picture only pauses: `drawing` stays set until the button is released.
void RunPointer(ViewerState& viewer, PlayerLoop& loop, std::vector<Stroke>& strokes, const Fit& fit, ImRect toolbar) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // With the picture at x 100 and 800 wide, a mouse at 500 gives 0.5. Without a picture the -1
    // makes `inside` false.
    const float x = fit.w > 0 ? (mouse.x - fit.x) / fit.w : -1.0f;
    const float y = fit.h > 0 ? (mouse.y - fit.y) / fit.h : -1.0f;
    const bool inside = x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
    const int32_t tool = loop.state.paint_tool;
    // The toolbar floats within the same window, so it is left out here; otherwise a click on one
    // of its buttons would also draw on a picture beneath it.
    const bool in_content = ImGui::IsWindowHovered() && !toolbar.Contains(mouse);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && in_content && inside) {
        if (tool == kToolEraser) Erase(viewer, strokes, fit, x, y);
        else if (IsDrawingTool(tool)) StartDrawing(viewer, loop, strokes, x, y);
    } else if (viewer.drawing && ImGui::IsMouseDown(ImGuiMouseButton_Left) && inside) {
        ExtendDrawing(viewer, tool, strokes, fit, x, y);
    }
}

// Pressing the active tool turns it off (-1), and pressing another one selects it. The eraser
// differs: with the brush on, Eraser remembers the brush and takes over, and a second press on
// Eraser brings the brush back.
void ToggleTool(PlayerLoop& loop, int32_t tool) {
    ViewerState& viewer = Viewer();
    int32_t& active = loop.state.paint_tool;
    if (IsDrawingTool(active)) viewer.drawing_tool = active;
    if (tool == kToolEraser && active == kToolEraser) active = viewer.drawing_tool;  // back to the tool it stood in for
    else active = active == tool ? -1 : tool;
}

void ToolButton(PlayerLoop& loop, const char* label, int32_t tool) {
    // Read once, because the click below may change the tool, and the colour pushed must be popped
    // by the same answer.
    const bool on = loop.state.paint_tool == tool;
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (ImGui::Button(label, ImVec2(0.0f, 32.0f))) ToggleTool(loop, tool);
    if (on) ImGui::PopStyleColor();
    ImGui::SameLine(0.0f, 4.0f);
}

// Edits the shared live paint settings in place. The size also serves as the eraser's reach in
// Erase().
void DrawSettings() {
    LivePaintSettings& live = LivePaint();
    ImGui::SetNextItemWidth(52.0f);
    ImGui::SliderFloat("OPACITY", &live.opacity, 0.0f, 1.0f, "%.2f");
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SetNextItemWidth(52.0f);
    ImGui::SliderFloat("SIZE", &live.size, 1.0f, 100.0f, "%.1f");
    ImGui::SameLine(0.0f, 6.0f);
    for (std::size_t i = 0; i < kSwatches.size(); ++i) {
        const ImVec4 colour(kSwatches[i][0], kSwatches[i][1], kSwatches[i][2], 1.0f);
        // All swatches share one label, so the index is what gives each its own ImGui identity.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::ColorButton("##CImageViewer", colour, ImGuiColorEditFlags_NoTooltip, ImVec2(16.0f, 16.0f))) {
            live.color = {colour.x, colour.y, colour.z, 1.0f};
            live.has_color = true;
        }
        ImGui::PopID();
        ImGui::SameLine(0.0f, 4.0f);
    }
}

// The buttons act on the history of the picture on show. The list is marked changed only when a
// step was really taken, so a press without effect sends nothing.
void DrawUndoRedo(ViewerState& viewer, std::vector<Stroke>& strokes) {
    ChatPictureHistory& history = viewer.history[viewer.picture.name];
    ImGui::BeginDisabled(history.undo.empty());
    if (ImGui::Button("Undo", ImVec2(0.0f, 32.0f)) && UndoChatPicture(history, strokes)) Changed(viewer);
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 4.0f);
    ImGui::BeginDisabled(history.redo.empty());
    if (ImGui::Button("Redo", ImVec2(0.0f, 32.0f)) && RedoChatPicture(history, strokes)) Changed(viewer);
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 8.0f);
}

ImRect DrawToolbar(ViewerState& viewer, PlayerLoop& loop, std::vector<Stroke>& strokes) {
    const ImVec2 min = ImGui::GetWindowContentRegionMin(), max = ImGui::GetWindowContentRegionMax();
    const ImVec2 window = ImGui::GetWindowPos();
    // Taken before the buttons run, so a tool chosen in this frame brings its settings with the
    // next one.
    const bool tool_on = loop.state.paint_tool >= 0;
    // With a tool on, the bar spans the content less a gap on each side, otherwise 300 at most: in
    // 600 of content that is 584 or 300.
    const float width = tool_on ? (max.x - min.x) - 2.0f * kToolbarGap : std::min(300.0f, max.x - min.x);
    const float left = window.x + min.x + ((max.x - min.x) - width) / 2.0f;
    const float top = window.y + max.y - kToolbarGap - kToolbarHeight;
    const ImRect box(left, top, left + width, top + kToolbarHeight);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The draw list paints in order, so the ground has to be added before the buttons.
    draw->AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), 8.0f);
    draw->AddRect(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_Border), 8.0f, 0, 1.0f);
    ImGui::SetCursorScreenPos(ImVec2(box.Min.x + 10.0f, box.Min.y + 6.0f));
    ToolButton(loop, "Brush", kToolBrush);
    ToolButton(loop, "Arrow", kToolArrow);
    ToolButton(loop, "Shape", kToolShape);
    ToolButton(loop, "Eraser", kToolEraser);
    if (tool_on) {
        DrawUndoRedo(viewer, strokes);
        DrawSettings();
    }
    viewer.toolbar[0] = box.Min.x, viewer.toolbar[1] = box.Min.y, viewer.toolbar[2] = box.Max.x, viewer.toolbar[3] = box.Max.y;
    return box;
}

void DrawWindowBody(ViewerState& viewer, PlayerLoop& loop) {
    // A name seen for the first time gets an empty list here.
    std::vector<Stroke>& strokes = loop.session.chat.picture_drawings[viewer.picture.name];
    const OpenPicture& picture = viewer.picture;
    ImGui::Text("%s (%dx%d)", picture.name.c_str(), picture.width, picture.height);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Without a texture the Fit stays empty: no picture and no drawing, but the toolbar still
    // shows.
    const Fit fit = picture.texture != 0 ? FitPicture(picture, origin, room) : Fit{};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (fit.w > 0.0f && fit.h > 0.0f) {
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture.texture)), ImVec2(fit.x, fit.y),
                       ImVec2(fit.x + fit.w, fit.y + fit.h));
        DrawStrokesThumbnail(draw, strokes, fit.x, fit.y, fit.w, fit.h, false, false);
    }
    viewer.rect[0] = fit.x, viewer.rect[1] = fit.y, viewer.rect[2] = fit.x + fit.w, viewer.rect[3] = fit.y + fit.h;
    // Comes before the pointer step, which needs the toolbar's box to leave its clicks alone.
    const ImRect toolbar = DrawToolbar(viewer, loop, strokes);
    if (fit.w > 0.0f) RunPointer(viewer, loop, strokes, fit, toolbar);
}

void ClosedNow(ViewerState& viewer, PlayerLoop& loop) {
    // The tool was the window's: the viewer's own painting does not take it over.
    loop.state.paint_tool = -1;
    // Ends a drag that was under way when the window closed.
    viewer.drawing = false;
}

}  // namespace

// Shows a texture made elsewhere. It is marked as not owned, so the viewer does not delete it when
// another picture takes its place.
void OpenChatPicture(const std::string& name, uint32_t texture, int32_t width, int32_t height) {
    OpenPicture& picture = Viewer().picture;
    // Only a texture this viewer made is deleted, and not when the same one is shown again.
    if (picture.own_texture && picture.texture != 0 && picture.texture != texture) QueueTextureDelete(picture.texture);
    picture = {true, name, texture, width, height, false};
}

// Reads and uploads the file before touching the viewer, so on failure the picture on show stays
// and `error` tells why.
bool OpenChatPictureFile(const std::string& path, std::string& error) {
    FittedPicture read = LoadFittedRgba8(path, true, 4096);
    if (!read.loaded || read.pixels.empty()) {
        error = "the picture could not be read";
        return false;
    }
    const uint32_t texture = UploadRgbaTexture(read.pixels, read.width, read.height);
    if (texture == 0) {
        error = "the picture could not be made into a texture";
        return false;
    }
    // The file name without its folder becomes the key for both the strokes and the undo history.
    OpenChatPicture(std::filesystem::path(path).filename().string(), texture, read.width, read.height);
    // Must follow OpenChatPicture(), which resets the mark to false.
    Viewer().picture.own_texture = true;
    return true;
}

void DrawChatPictureViewer(PlayerLoop& loop) {
    ViewerState& viewer = Viewer();
    if (!viewer.picture.open) {
        // The window's close button clears `open` during Begin, so the closing is noticed here at
        // the next call.
        if (viewer.was_open) ClosedNow(viewer, loop);
        viewer.was_open = false;
        return;
    }
    viewer.was_open = true;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // While a tool is on, a drag draws rather than moving the window.
    if (loop.state.paint_tool >= 0) flags |= ImGuiWindowFlags_NoMove;
    // Each opening fits the window into the main window, whatever its size.
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // A work area of 1280x720 gives 900x520, and one of 800x480 gives 760x460. The next line keeps
    // at least 200x150.
    const ImVec2 size(std::min(900.0f, main->WorkSize.x - 40.0f), std::min(520.0f, main->WorkSize.y - 20.0f));
    ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 200.0f), std::max(size.y, 150.0f)), ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(main->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::Begin("Image Viewer", &viewer.picture.open, flags)) DrawWindowBody(viewer, loop);
    // ImGui needs End even when Begin returned false.
    ImGui::End();
    viewer.drawn_frame = ImGui::GetFrameCount();
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    // Cleared after the body has run, and wherever the pointer is, so a release outside the
    // picture also ends the drag.
    if (released) viewer.drawing = false;
    // Asked after the body, so this frame's changes count. The second argument tells the pacer
    // that no stroke is in progress.
    if (viewer.pacer.Due(ImGui::GetTime(), released || !viewer.drawing)) SendChatImageDrawing(loop.session, viewer.picture.name);
}

// Sends the complete list of the picture's strokes, not just the newest, so undo and erase travel
// the same way as drawing. Without a connected client it returns without a word.
void SendChatImageDrawing(SessionState& session, const std::string& name) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected()) return;
    const std::vector<Stroke>& strokes = session.chat.picture_drawings[name];
    // A list a seat would refuse is not sent at all.
    if (strokes.size() > kMaxReceivedStrokes) return;
    for (const Stroke& stroke : strokes)
        if (stroke.points.size() > kMaxReceivedStrokePoints) return;
    // Writing or sending may throw; the error is logged and the interface frame goes on. `sent`
    // rises only when Send has returned.
    try {
        client->Send(SessionMessageText(WriteChatImageDrawMessage(
            {session.local.session_id, session.local.sender_id, ImGui::GetTime()}, name, strokes)));
        ++Viewer().sent;
    } catch (const std::exception& error) {
        WriteDebugLog(std::string("[Session] chat picture drawing not sent: ") + error.what());
    }
}

json ChatPictureViewerJson(const SessionState& session) {
    const ViewerState& viewer = Viewer();
    // The context is checked first, because the frame count is read from it.
    const bool drawn = viewer.picture.open && ImGui::GetCurrentContext() != nullptr &&
                       ImGui::GetFrameCount() - viewer.drawn_frame <= 2;
    const auto rect = [&](const float (&r)[4]) {
        return drawn && r[2] > r[0] ? json::array({r[0], r[1], r[2], r[3]}) : json();
    };
    json received = json::object();
    // Counts the strokes of every picture in the session's map, those drawn here included.
    for (const auto& [name, strokes] : session.chat.picture_drawings) received[name] = strokes.size();
    // A lookup rather than operator[], so that a report adds no empty history.
    const auto history = viewer.history.find(viewer.picture.name);
    const std::size_t undo = history != viewer.history.end() ? history->second.undo.size() : 0;
    const std::size_t redo = history != viewer.history.end() ? history->second.redo.size() : 0;
    return {{"open", viewer.picture.open},
            {"name", viewer.picture.name},
            {"width", viewer.picture.width},
            {"height", viewer.picture.height},
            {"undo", undo},
            {"redo", redo},
            {"sent", viewer.sent},
            {"picture", rect(viewer.rect)},
            {"toolbar", rect(viewer.toolbar)},
            {"received", std::move(received)}};
}
