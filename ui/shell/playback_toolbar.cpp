/*
 * Turns one control id plus a call mode into ImGui widgets, a tooltip and at most one recorded
 * action, without changing the model. The public entry routes the frame-rate, watermark and pixel
 * aspect controls to their own paths; the rest go through lookup tables for face, lit state,
 * command and click action, then through their menu. Presses and menu choices meet in the single
 * action slot of the output, which the caller applies afterwards. The skin hooks feed the same
 * entry with different modes, so the classic row and the skinned layout share one set of rules.
 * The one state kept between frames is the last settled position of the "Mute" box.
 */
#include "ui/shell/playback_toolbar.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <imgui.h>

#include "platform/main_thread.h"
#include "playback/transport/loop_modes.h"
#include "playback/toolbar/toolbar_controls.h"
#include "ui/shell/pixel_aspect_field.h"
#include "ui/shell/playback_toolbar_steps.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/toolkit/style_scale.h"
#include "ui/toolkit/transport_button_log.h"
#include "ui/vector_icons.h"
#include "ui/toolkit/readable_slider.h"

namespace {

// Has to stay negative: ToolbarToolButton looks up textures for icon values of 0 and up, and
// passes an empty IconTextures for the rest.
constexpr int kNoIcon = -1;

// How one button control looks.
struct ControlFace {
    // The "##" prefix gives ImGui an identity without visible text. A null id means the control
    // has no entry in FaceOf, and DrawPlaybackToolbarControl stops there.
    const char* id;
    int kind;
    bool vector;  // a transport glyph (drawn by VectorIconButton and logged)
    int icon;     // IconId for picture buttons, kNoIcon otherwise
    bool menu_marker;
};

// Takes the model because the flip button's glyph follows state: 12 while flipped vertically,
// otherwise 11, so a picture flipped both ways gets 12. A control that leaves this table by the
// default case is not drawn by the common path.
ControlFace FaceOf(int32_t control, const PlaybackToolbarModel& model) {
    switch (control) {
        case kTlPreviousMedia: return {"##SkipBack", 4, true, kNoIcon, false};
        case kTlStepBackward: return {"##StepBack", 6, true, kNoIcon, false};
        case kTlPlayReverse: return {"##PlayRev", 5, true, kNoIcon, false};
        case kTlPlayPause: return {"##Play", 7, true, kNoIcon, false};
        case kTlStepForward: return {"##StepFwd", 8, true, kNoIcon, false};
        case kTlNextMedia: return {"##SkipFwd", 9, true, kNoIcon, false};
        case kTlLoopMode: return {"##Loop", 16, true, kNoIcon, false};
        case kTlMuteAudio: return {"##Volume", 14, true, kNoIcon, false};
        case kTlBrush: return {"##Brush", kIconGlyphBrush, false, static_cast<int>(IconId::kDraw), false};
        case kTlText: return {"##TextTool", kIconGlyphText, false, static_cast<int>(IconId::kText), false};
        case kTlArrow: return {"##ArrowTool", kIconGlyphArrow, false, static_cast<int>(IconId::kArrow), false};
        case kTlShape: return {"##ShapeTool", kIconGlyphRectangles, false, kNoIcon, true};
        case kTlLaserPointer: return {"##Laser", 20, false, static_cast<int>(IconId::kLaser), true};
        case kTlSelect: return {"##Cursor", -1, false, static_cast<int>(IconId::kMouse), false};
        case kTlZoomMode: return {"##Zoom", 17, false, static_cast<int>(IconId::kSearch), true};
        case kTlFlipRotate:
            return {"##Flip", model.flip_vertical ? 12 : 11, false, static_cast<int>(IconId::kFlipHorizontal), true};
        case kTlResetPan: return {"##Focus", 18, false, static_cast<int>(IconId::kFocus), false};
        case kTlFullscreen: return {"##Fullscreen", 13, false, static_cast<int>(IconId::kFullScreen), false};
        case kTlWatermark: return {"##WatermarkTimeline", 27, false, kNoIcon, false};
        case kTlPaintBar: return {"##OneLinePaintBar", 0, false, static_cast<int>(IconId::kDraw), false};
        case kTlAbMode: return {"##ABMode", kVectorIconCompare, true, kNoIcon, false};
        default: return {nullptr, 0, false, kNoIcon, false};
    }
}

bool IsLit(int32_t control, const PlaybackToolbarModel& model) {
    switch (control) {
        // Reverse and forward playback light different buttons: with playing set, reverse decides
        // which of the two is lit, and while paused neither is.
        case kTlPlayReverse: return model.reverse && model.playing;
        case kTlPlayPause: return model.playing && !model.reverse;
        case kTlLoopMode: return model.loop_mode != 0;
        case kTlMuteAudio: return IsToolbarAudible(model.sound);
        case kTlBrush:
        case kTlText:
        case kTlArrow:
        // Relies on the four drawing controls having consecutive ids in the order of the tool
        // numbers: the brush gives 0 and the shape gives 3. The same subtraction yields the value
        // of kSetTool and the command id, so reordering the ids would shift all three.
        case kTlShape: return model.tool == control - kTlBrush;
        case kTlLaserPointer: return model.tool == 4;
        case kTlSelect: return model.tool == -1;
        case kTlZoomMode: return model.zoom_fit;
        case kTlFlipRotate: return model.flip_horizontal || model.flip_vertical || model.rotation != 0;
        case kTlFullscreen: return model.full_screen;
        case kTlWatermark: return model.watermark_on;
        case kTlPaintBar: return model.paint_bar_linked && model.paint_bar_shown;
        case kTlAbMode: return model.compare_on;
        default: return false;
    }
}

// Covers the controls whose click is one unconditional action. Zoom and flip open a popup, while
// the drawing tools and the paint bar first check a model flag, so DrawPlaybackToolbarControl
// handles those before it falls back to this table.
ToolbarAction ClickActionOf(int32_t control) {
    switch (control) {
        case kTlPreviousMedia: return ToolbarAction::kSkipBack;
        case kTlStepBackward: return ToolbarAction::kStepBack;
        case kTlPlayReverse: return ToolbarAction::kPlayReverse;
        case kTlPlayPause: return ToolbarAction::kPlay;
        case kTlStepForward: return ToolbarAction::kStepForward;
        case kTlNextMedia: return ToolbarAction::kSkipForward;
        case kTlLoopMode: return ToolbarAction::kAdvanceLoop;
        case kTlMuteAudio: return ToolbarAction::kToggleMute;
        case kTlLaserPointer: return ToolbarAction::kToggleLaser;
        case kTlSelect: return ToolbarAction::kSelect;
        case kTlResetPan: return ToolbarAction::kResetPan;
        case kTlFullscreen: return ToolbarAction::kToggleFullScreen;
        case kTlWatermark: return ToolbarAction::kToggleWatermark;
        case kTlAbMode: return ToolbarAction::kToggleCompare;
        default: return ToolbarAction::kNone;
    }
}

// The shortcut function is optional, and calling an empty std::function throws, so it is tested
// first. Without it the label is empty and a tooltip shows "[]".
std::string Label(const PlaybackToolbarModel& model, int32_t command) {
    return model.shortcut ? model.shortcut(command) : std::string();
}

// The format must hold exactly one %s and no other conversion, since a single string is passed.
// Text beyond 511 bytes is cut off by snprintf, which still ends the buffer with a zero.
std::string Format(const char* format, const std::string& a) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str());
    return buffer;
}

// The tooltip text of a control from the state before any click; "" for none.
std::string TooltipOf(int32_t control, const PlaybackToolbarModel& model) {
    // Controls without a command ask for the label of -1 here. That is harmless to their text,
    // because the watermark and paint bar cases below do not use the label.
    const std::string label = Label(model, ToolbarControlCommand(control));
    switch (control) {
        case kTlPreviousMedia: return Format("Previous Media / Go to Start [%s]", label);
        case kTlStepBackward: return Format("Step Backward (1 Frame) [%s]", label);
        case kTlPlayReverse: return Format("Play Reverse [%s]", label);
        case kTlPlayPause: return Format("Play / Pause [%s]", label);
        case kTlStepForward: return Format("Step Forward (1 Frame) [%s]", label);
        case kTlNextMedia: return Format("Next Media / Go to End [%s]", label);
        case kTlLoopMode: {
            // Ping-pong has a command of its own besides the loop toggle, so its shortcut gets a
            // separate line, left out when the label is empty.
            const std::string ping_pong = Label(model, kCommandLoopPingPong);
            std::string text = std::string("Loop Mode: ") + LoopModeMenuName(model.loop_mode) + " [" + label + "]";
            if (!ping_pong.empty()) text += "\nPing-Pong [" + ping_pong + "]";
            return text + "\nRight-click for options";
        }
        case kTlMuteAudio: {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "%s Audio [%s]\nVolume %d %%: right-click to change it",
                          IsToolbarAudible(model.sound) ? "Mute" : "Unmute", label.c_str(),
                          VolumePercent(model.sound.volume));
            return buffer;
        }
        case kTlLaserPointer:
            return Format(
                "Laser Pointer [%s]\nLeft-click to activate.\nRight-click in the image to change size and color.",
                label);
        case kTlBrush: return Format("Brush [%s]", label);
        case kTlText: return Format("Text [%s]", label);
        case kTlArrow: return Format("Arrow [%s]", label);
        case kTlShape: return Format("Shape [%s]", label);
        case kTlSelect: return Format("Select [%s]", label);
        case kTlZoomMode: return Format("Zoom Mode [%s]", label);
        case kTlFlipRotate: return Format("Flip & Rotate Image [%s]", label);
        case kTlResetPan: return Format("Reset Pan [%s]", label);
        case kTlFullscreen:
            // Three cases: when full, the label that includes Escape is shown; when not full, the
            // one without it; and if that one is empty, no key is offered for entering and the
            // text names what leaves fullscreen instead.
            if (model.full_screen) return Format("Leave Fullscreen [%s]", model.full_screen_label_with_escape);
            if (!model.full_screen_label_without_escape.empty())
                return Format("Enter Fullscreen [%s]", model.full_screen_label_without_escape);
            return Format("Enter Fullscreen\n%s leaves it", model.full_screen_label_with_escape);
        case kTlWatermark: return "Toggle Watermark\nRight-click for settings";
        // The right-click menu is there only while comparing: only then is it named.
        case kTlAbMode:
            return model.compare_on
                       ? Format("A/B Mode [%s]\nRight-click: load or replace Version B, split direction", label)
                       : Format("A/B Mode [%s]", label);
        case kTlPaintBar: return model.paint_bar_linked ? model.paint_bar_tooltip : std::string();
        default: return {};
    }
}

// The output has one action slot, so a later call in the same frame replaces an earlier one.
// Omitting the value resets it to 0, which keeps a number from an earlier action from being read
// with the new one.
void SetAction(PlaybackToolbarOutput& out, ToolbarAction action, int32_t value = 0) {
    out.action = action;
    out.value = value;
}

// A row height given by the model is used as it stands, without scaling; the interface scale
// applies to the 30 pixel default alone.
float RowHeight(const PlaybackToolbarModel& model) {
    return model.row_height > 0.0f ? model.row_height : ScaledPixels(30.0f, ScaleOrOne(model.scale));
}

// The height is settled first because the width falls back to it. A call with height 40 and width
// 0 gives 40 x 40; with both 0 and a row height of 30 it gives 30 x 30.
ImVec2 ControlSize(const PlaybackToolbarCall& call, const PlaybackToolbarModel& model) {
    const float row = RowHeight(model);
    const float height = call.height > 0.0f ? call.height : row;
    const float width = call.width > 0.0f ? call.width : height;
    return {width, height};
}

// Reads ImGui's last item, in screen coordinates, so it must run right after the control's button
// and before another widget is submitted.
void RecordItemRect(int32_t control, PlaybackToolbarOutput& out) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    out.rects.push_back({control, ToolbarRect{min.x, min.y, max.x, max.y, true}});
}

// The vector transport button of the common shape: drawn and logged in mode 0.
bool TransportButton(int32_t control, const ControlFace& face, const PlaybackToolbarCall& call,
                     const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    // Activate reports a press without touching ImGui, so a menu or shortcut follows the same path
    // as a click. Placed passes on the click the layout saw. Neither adds a rectangle or a log
    // entry, as nothing is drawn here.
    if (call.mode == TlDraw::Activate) return true;
    if (call.mode == TlDraw::Placed) return call.clicked;
    if (call.mode != TlDraw::Face) return false;
    const bool lit = IsLit(control, model);
    const bool clicked =
        VectorIconButton(face.id, face.kind, ControlSize(call, model), lit, false, ScaleOrOne(model.scale));
    RecordItemRect(control, out);
    // The play button shows the pause glyph while it is lit.
    const int32_t shown = control == kTlPlayPause && lit ? 102 : face.kind;
    // The frame number goes into the log with the glyph actually shown. The output entry is added
    // even when the log had no slot, with the result kept in its last member.
    const bool recorded = RecordTransportButton(face.id, shown, ImGui::GetFrameCount());
    out.transport.push_back({face.id, shown, recorded});
    return clicked;
}

void ShowTooltipIfHovered(int32_t control, const PlaybackToolbarCall& call, const PlaybackToolbarModel& model,
                          PlaybackToolbarOutput& out) {
    // The hover test asks about ImGui's last item. That is this control's button in Face and, in
    // Placed, the face the layout has just drawn; in the other two modes there is no button to ask
    // about.
    if (call.mode != TlDraw::Face && call.mode != TlDraw::Placed) return;
    if (!ImGui::IsItemHovered()) return;
    std::string text = TooltipOf(control, model);
    if (text.empty()) return;
    // The text goes through "%s" because it can hold percent signs of its own, such as "Volume 75
    // %", which would be read as conversions if it were used as the format. It is moved into the
    // output only after it has been shown.
    SetTooltipInMainViewport("%s", text.c_str());
    out.tooltip = std::move(text);
}

void LoopMenuContent(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    // Each name carries its mode number, because the menu order differs from the numbering: the
    // last entry, "Loop Off", is mode 0.
    static constexpr std::pair<const char*, int32_t> kEntries[] = {
        {"Loop Single Video", 1}, {"Loop Playlist", 2}, {"Loop Ping-Pong", 3}, {"Loop Off", 0}};
    for (const auto& [name, mode] : kEntries) {
        if (ImGui::Selectable(name, model.loop_mode == mode)) SetAction(out, ToolbarAction::kSetLoop, mode);
    }
}

void ShapeMenuContent(PlaybackToolbarOutput& out) {
    if (ImGui::Selectable("Square")) SetAction(out, ToolbarAction::kSetShape, 0);
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Shift: perfect square");
    if (ImGui::Selectable("Circle")) SetAction(out, ToolbarAction::kSetShape, 1);
}

void LaserMenuContent(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    DrawSectionCaption("Laser Settings");
    ImGui::Separator();
    // The widgets edit a copy, as the model is const. The whole copy is sent when one part
    // changes, so moving the size slider sends the model's colour and hum along unaltered.
    PlaybackToolbarLaser laser = model.laser;
    bool changed =
        ImGui::ColorEdit4("Color", laser.colour.data(), ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
    // Uses |= rather than || so that the slider and the checkbox are submitted every frame. A
    // short circuit would make them vanish in a frame where the colour changed.
    changed |= ReadableSliderFloat("Size", &laser.size, 1.0f, 20.0f, "%.1f px");
    changed |= ImGui::Checkbox("Lightsaber hum (follows the pointer)", &laser.hum);
    if (changed) {
        SetAction(out, ToolbarAction::kSetLaser);
        out.laser = laser;
    }
}

void ZoomMenuContent(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    if (ImGui::Selectable("Zoom Fit", model.zoom_fit)) SetAction(out, ToolbarAction::kZoomFit);
    // Fitting can happen to give a zoom of exactly 1.0, so the fit flag is tested too; otherwise
    // both entries would be marked at once.
    if (ImGui::Selectable("Zoom Pix (1:1)", !model.zoom_fit && model.zoom == 1.0f))
        SetAction(out, ToolbarAction::kZoomOneToOne);
}

void FlipMenuContent(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    ImGui::TextDisabled("MIRROR / FLIP");
    if (ImGui::Selectable("Flip Horizontal", model.flip_horizontal))
        SetAction(out, ToolbarAction::kToggleFlipHorizontal);
    if (ImGui::Selectable("Flip Vertical", model.flip_vertical)) SetAction(out, ToolbarAction::kToggleFlipVertical);
    ImGui::Separator();
    ImGui::TextDisabled("ROTATION");
    static constexpr const char* kRotations[] = {"Rotation 0\xC2\xB0 (Normal)", "Rotation 90\xC2\xB0 (Clockwise)",
                                                 "Rotation 180\xC2\xB0", "Rotation 270\xC2\xB0 (Counter-Clockwise)"};
    // The index is the number of quarter turns clockwise, used for the mark and for the action
    // alike: choosing the 270 degree entry sends 3.
    for (int32_t turns = 0; turns < 4; ++turns) {
        if (ImGui::Selectable(kRotations[turns], model.rotation == turns))
            SetAction(out, ToolbarAction::kSetRotation, turns);
    }
    ImGui::Separator();
    // A width of -1 stretches the button to the right edge. An ImGui button does not close the
    // popup as a Selectable does, so several quarter turns can be clicked in a row.
    if (ImGui::Button("Rotate +90\xC2\xB0", ImVec2(-1.0f, 0.0f))) SetAction(out, ToolbarAction::kRotateQuarter);
}

// The menus opened by a click (zoom, flip): inline in mode 3, nothing in
// mode 2, else the popup when it is open.
bool ClickMenu(const char* popup, TlDraw mode, const std::function<void()>& content) {
    if (mode == TlDraw::Activate) return false;
    // Here the content lands in the submenu the caller has already opened. EndPopup closes that
    // submenu, and the true result tells the caller not to end it a second time.
    if (mode == TlDraw::MenuEntry) {
        content();
        ImGui::EndPopup();
        return true;
    }
    // BeginPopup is false while the popup is closed, and EndPopup must be called only when it was
    // true. The name has to match the one given to OpenPopup in DrawPlaybackToolbarControl.
    if (ImGui::BeginPopup(popup)) {
        content();
        ImGui::EndPopup();
    }
    return false;
}

// A right-click menu through OpenControlMenu.
bool ContextMenu(const char* popup, TlDraw mode, const std::function<void()>& content) {
    bool menu_drawn = false;
    // One EndPopup serves both ways in: it ends the library's popup in modes 0 and 1, and the
    // caller's submenu in mode 3. Only the second sets menu_drawn, which is why it starts as
    // false.
    if (OpenControlMenu(popup, ImGuiPopupFlags_MouseButtonRight, mode, menu_drawn)) {
        content();
        ImGui::EndPopup();
    }
    return menu_drawn;
}

bool DrawWatermarkControl(const PlaybackToolbarCall& call, const PlaybackToolbarModel& model,
                          PlaybackToolbarOutput& out) {
    if (call.mode == TlDraw::MenuEntry) {
        // The caller ends the submenu: the menu-drawn flag stays clear.
        if (ImGui::MenuItem("Watermark Settings...")) SetAction(out, ToolbarAction::kOpenWatermarkSettings);
        return false;
    }
    const ControlFace face = FaceOf(kTlWatermark, model);
    const ImVec2 size = ControlSize(call, model);
    // In Activate the helper answers true without drawing, so the toggle is recorded and the
    // function leaves before the hover and popover steps.
    if (ToolbarToolButton(call, face.id, face.kind, size.x, size.y, model.watermark_on, false, 0, kNoIcon))
        SetAction(out, ToolbarAction::kToggleWatermark);
    if (call.mode == TlDraw::Face) RecordItemRect(kTlWatermark, out);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    out.watermark_button = {min.x, min.y, max.x, max.y, true};
    // The stamp goes with the rectangle, so a reader can tell a position from this frame from one
    // left over from earlier.
    out.watermark_button_frame = ImGui::GetFrameCount();
    if (call.mode == TlDraw::Activate) return false;
    if (ImGui::IsItemHovered()) {
        ShowTooltipIfHovered(kTlWatermark, call, model, out);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("##watermark_popover");
    }
    // Called on every Face or Placed frame, not just after a right click, because an ImGui popup
    // has to be submitted again each frame to stay open.
    if (model.watermark_popover) model.watermark_popover(min.x, min.y);
    return false;
}

// The field is drawn in place (mode 0) and in the More menu (mode 3, where
// its presets follow inline); it has no action of its own to activate.
bool DrawPixelAspectControl(const PlaybackToolbarCall& call, const PlaybackToolbarModel& model,
                            PlaybackToolbarOutput& out) {
    // Returning early keeps an activation or a layout click from reaching the field, so no action
    // can be recorded for it in those modes.
    if (call.mode != TlDraw::Face && call.mode != TlDraw::MenuEntry) return false;
    PixelAspectFieldModel field;
    field.mode = model.pixel_aspect_mode;
    field.shown = model.pixel_aspect;
    const ImVec2 size = ControlSize(call, model);
    // The field is wider than a button, so a missing width becomes 85 pixels times the scale
    // instead of the square that ControlSize would give. The height still comes from ControlSize.
    field.width = call.width > 0.0f ? call.width : ScaledPixels(85.0f, ScaleOrOne(model.scale));
    field.height = size.y;
    field.scale = model.scale;
    field.tooltips = call.mode == TlDraw::Face;
    field.inline_menu = call.mode == TlDraw::MenuEntry;
    const PixelAspectFieldAnswer answer = DrawPixelAspectField(field);
    if (call.mode == TlDraw::Face) RecordItemRect(kTlPixelAspect, out);
    if (answer.changed) {
        // The mode travels in the action's value and the ratio in its own member. The ratio has
        // meaning with mode 5; for the presets the mode alone says what was chosen.
        SetAction(out, ToolbarAction::kSetPixelAspect, answer.mode);
        out.pixel_aspect = answer.custom;
    }
    return answer.menu_drawn;
}

}  // namespace

int32_t ToolbarControlCommand(int32_t control) {
    switch (control) {
        case kTlPreviousMedia: return kCommandSkipBackward;
        case kTlStepBackward: return kCommandPreviousFrame;
        case kTlPlayReverse: return kCommandPlayReverse;
        case kTlPlayPause: return kCommandPlayPause;
        case kTlStepForward: return kCommandNextFrame;
        case kTlNextMedia: return kCommandSkipForward;
        case kTlLoopMode: return kCommandToggleLoop;
        case kTlMuteAudio: return kCommandToggleMute;
        case kTlBrush:
        case kTlText:
        case kTlArrow:
        // The four commands run in step with the control ids from 33 on: the brush is 33 + 0 = 33
        // and the shape 33 + 3 = 36, right below the laser pointer's 37. A new command cannot be
        // put between them.
        case kTlShape: return kCommandBrushTool + (control - kTlBrush);
        case kTlLaserPointer: return kCommandLaserPointer;
        case kTlSelect: return kCommandSelectTool;
        case kTlZoomMode: return kCommandZoomMenu;
        case kTlFlipRotate: return kCommandFlipMenu;
        case kTlResetPan: return kCommandResetPan;
        case kTlFullscreen: return kCommandToggleFullscreen;
        case kTlAbMode: return kCommandToggleCompare;
        default: return -1;
    }
}

std::string AbViewTooltip(int32_t view, const std::string& shortcut) {
    static constexpr const char* kTips[4] = {"A alone [%s]\nTrack B stays loaded: back to the wipe is instant",
                                             "The wipe: A and B side by side [%s]",
                                             "B alone [%s]\nTrack A stays loaded: back to the wipe is instant",
                                             "Difference [%s]\nA in gray, the pixels where A and B differ in color"};
    // The range test comes before the table is indexed, so a view such as -1 or 4 gives an empty
    // text. AbViewSegmentCommand guards its table the same way and answers -1.
    return view >= 0 && view < 4 ? Format(kTips[view], shortcut) : std::string();
}

int32_t AbViewSegmentCommand(int32_t view) {
    static constexpr int32_t kCommands[4] = {kCommandAloneAView, kCommandWipeView, kCommandAloneBView,
                                             kCommandDifferenceView};
    return view >= 0 && view < 4 ? kCommands[view] : -1;
}

void FillToolbarTexts(const PlaybackToolbarModel& from, TimelineToolbarModel& to) {
    for (int32_t view = 0; view < 4; ++view)
        to.ab_mode_tooltips[view] = AbViewTooltip(view, Label(from, AbViewSegmentCommand(view)));
    for (int32_t control = 0; control < kTlLabelledControlCount; ++control) {
        const int32_t command = ToolbarControlCommand(control);
        std::string text;
        // Fullscreen is taken out first because its label has two forms in the model, chosen by
        // state; asking for its command's label would bypass them. Controls without a command keep
        // an empty text.
        if (control == kTlFullscreen)
            text = from.full_screen ? from.full_screen_label_with_escape : from.full_screen_label_without_escape;
        else if (command >= 0)
            text = Label(from, command);
        // The menu leaves its shortcut column blank for a command without a key, so the label
        // "Unbound" is turned into an empty text.
        to.shortcut_texts[control] = text == "Unbound" ? std::string() : text;
    }
    // Both names say what a click will do, not the present state: while sound is heard the entry
    // reads "Mute Audio".
    to.menu_labels[kTlMuteAudio] = IsToolbarAudible(from.sound) ? "Mute Audio" : "Unmute Audio";
    to.menu_labels[kTlFullscreen] = from.full_screen ? "Leave Fullscreen" : "Enter Fullscreen";
}

namespace {
struct DrawnBox {
    ToolbarRect rect;
    // Frame of the last stored rectangle; -1 means none has been stored yet.
    int frame = -1;
    // open_since is the first frame of the current unbroken run of draws, last_seen the latest
    // frame in which the menu was drawn. Together they show a reopening without a close event.
    int open_since = -1, last_seen = -1;
};
// Shared by DrawVolumeControl, which writes the box, and VolumeMenuMuteBox, which reads it. Being
// a function static, it outlives the output structure of a single frame.
DrawnBox& LastMuteBox() {
    static DrawnBox box;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(box);
    return box;
}
}  // namespace

ToolbarRect VolumeMenuMuteBox() {
    const DrawnBox& box = LastMuteBox();
    // The order of the tests matters: GetFrameCount needs a current ImGui context, so that is
    // checked before it is called. A box stored in frame 100 is reported up to frame 103; from 104
    // on the answer is an empty rectangle.
    const bool fresh =
        box.frame >= 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - box.frame <= 3;
    return fresh ? box.rect : ToolbarRect{};
}

bool DrawVolumeControl(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    DrawSectionCaption("Volume");
    int percent = VolumePercent(model.sound.volume);
    ImGui::SetNextItemWidth(ScaledPixels(160.0f, ScaleOrOne(model.scale)));
    if (ReadableSliderInt("##VolumeSlider", &percent, 0, 100, "%d %%")) {
        SetAction(out, ToolbarAction::kSetVolume);
        // The clamp keeps the volume within 0 to 1 whatever the slider leaves in percent: 37
        // becomes 0.37 and 120 would become 1.0.
        out.volume = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    }
    // The checkbox flips this local copy only. The next frame computes it afresh from the model,
    // so the tick follows what is really audible once the caller has applied the action.
    bool muted = !IsToolbarAudible(model.sound);
    const bool clicked = ImGui::Checkbox("Mute", &muted);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // A popup settles where it fits only after its first frames.
    DrawnBox& box = LastMuteBox();
    const int now = ImGui::GetFrameCount();
    // Must run before last_seen is overwritten. Drawn in frames 10, 11 and 12, the run starts at
    // 10 and the box is first stored at 12, when its age is 2. If 13 is skipped and the menu
    // returns in 14, the run starts again at 14.
    box.open_since = box.last_seen == now - 1 ? box.open_since : now;
    box.last_seen = now;
    if (now - box.open_since >= 2) box = {{min.x, min.y, max.x, max.y, true}, now, box.open_since, now};
    // Comes after the position is stored, so the box is recorded in frames without a click too.
    if (!clicked) return false;
    // Unmuting also makes a track heard (the action's rule).
    SetAction(out, ToolbarAction::kToggleMute);
    return true;
}

// Track B counts only while comparing: with A silent, B audible and compare off, the result is
// false and the mute button is unlit.
bool IsToolbarAudible(const PlaybackToolbarSound& sound) {
    return sound.sound_on && (sound.track_a_audible || (sound.compare_on && sound.track_b_audible));
}

// A true answer obliges the caller to call EndPopup, in every mode. The flag is left untouched
// outside mode 3, so the caller has to initialise it.
bool OpenControlMenu(const char* id, int popup_flags, TlDraw mode, bool& menu_drawn) {
    if (mode == TlDraw::MenuEntry) {
        menu_drawn = true;
        return true;
    }
    if (mode == TlDraw::Activate) return false;
    return ImGui::BeginPopupContextItem(id, popup_flags);
}

bool ToolbarToolButton(const PlaybackToolbarCall& call, const char* id, int kind, float width, float height,
                       bool active, bool has_menu, uint32_t background, int icon) {
    if (call.mode == TlDraw::Activate) return true;
    if (call.mode == TlDraw::Placed) return call.clicked;
    if (call.mode != TlDraw::Face) return false;
    const IconTextures picture = icon >= 0 ? IconTexturesOf(static_cast<IconId>(icon)) : IconTextures{};
    return DrawIconButton(id, kind, ImVec2(width, height), active, has_menu, background, picture);
}

bool DrawPlaybackToolbarControl(int32_t control, const PlaybackToolbarCall& call, const PlaybackToolbarModel& model,
                                PlaybackToolbarOutput& out) {
    const bool tooltips = call.mode == TlDraw::Face || call.mode == TlDraw::Placed;
    if (control == kTlFps) {
        // The hook receives the width as given, where 0 stays 0, but a height already resolved to
        // the row's default.
        if (model.fps_field) model.fps_field(call.width, ControlSize(call, model).y, tooltips);
        return false;
    }
    if (control == kTlWatermark) return DrawWatermarkControl(call, model, out);
    if (control == kTlPixelAspect) return DrawPixelAspectControl(call, model, out);
    const ControlFace face = FaceOf(control, model);
    if (face.id == nullptr) return false;  // drawn by the layout itself

    const bool has_menu = control == kTlLoopMode || control == kTlMuteAudio || control == kTlLaserPointer ||
                          control == kTlZoomMode || control == kTlFlipRotate || control == kTlShape;
    // Controls without a menu have no content to give the More menu.
    if (call.mode == TlDraw::MenuEntry && !has_menu) return false;

    if (call.mode != TlDraw::MenuEntry) {
        bool pressed = false;
        if (face.vector) {
            pressed = TransportButton(control, face, call, model, out);
        } else {
            const ImVec2 size = ControlSize(call, model);
            // Only the drawing tools are greyed, when the session does not let this seat draw.
            // BeginDisabled is called with false as well, so that it always pairs with the
            // EndDisabled below.
            const bool greyed = IsPaintToolControl(control) && !model.tools_enabled;
            ImGui::BeginDisabled(greyed);
            pressed = ToolbarToolButton(call, face.id, face.kind, size.x, size.y, IsLit(control, model),
                                        face.menu_marker, 0, face.icon);
            ImGui::EndDisabled();
            // EndDisabled submits no item, so the last item is still the button and its rectangle
            // can be read here.
            if (call.mode == TlDraw::Face) RecordItemRect(control, out);
        }
        if (pressed) {
            // Zoom and flip record no action on a press: they open a popup, and the choice made in
            // it becomes the action.
            if (control == kTlZoomMode) ImGui::OpenPopup("ZoomMenu");
            else if (control == kTlFlipRotate)
                ImGui::OpenPopup("FlipMenu");
            else if (IsPaintToolControl(control)) {
                // Greying stops a mouse click, but Activate and Placed do not pass through ImGui's
                // disabled state, so the permission is tested again before the tool is chosen.
                if (model.tools_enabled) SetAction(out, ToolbarAction::kSetTool, control - kTlBrush);
            } else if (control == kTlPaintBar) {
                // Without a link the press is dropped, and TooltipOf likewise gives the button no
                // text.
                if (model.paint_bar_linked) SetAction(out, ToolbarAction::kTogglePaintBar);
            } else
                SetAction(out, ClickActionOf(control));
        }
        // The tooltip is built from the unchanged model, so after a click the new wording appears
        // once the caller has applied the action.
        ShowTooltipIfHovered(control, call, model, out);
    }

    // Runs whether or not there was a press, since a popup opened in an earlier frame must be
    // drawn again in this one. In mode 3 the block above is skipped and this switch is all that
    // happens.
    switch (control) {
        case kTlLoopMode: return ContextMenu("LoopContextMenu", call.mode, [&] { LoopMenuContent(model, out); });
        case kTlMuteAudio: return ContextMenu("VolumeMenu", call.mode, [&] { DrawVolumeControl(model, out); });
        case kTlLaserPointer: return ContextMenu("LaserMenu", call.mode, [&] { LaserMenuContent(model, out); });
        case kTlShape: return ContextMenu("ShapeMenu", call.mode, [&] { ShapeMenuContent(out); });
        case kTlZoomMode: return ClickMenu("ZoomMenu", call.mode, [&] { ZoomMenuContent(model, out); });
        case kTlFlipRotate: return ClickMenu("FlipMenu", call.mode, [&] { FlipMenuContent(model, out); });
        default: return false;
    }
}

// The lambdas hold references, not copies, so they read the model as it is at the time of the call
// and all write to the same output.
TimelineToolbarHooks PlaybackToolbarSkinHooks(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out) {
    TimelineToolbarHooks hooks;
    hooks.draw = [&model, &out](int32_t control, float width, float height) {
        // The result is dropped because a Face call draws no inline menu. The submenu hook does
        // return it, as the layout must know whether the submenu has already been ended.
        DrawPlaybackToolbarControl(control, PlaybackToolbarCall{TlDraw::Face, false, width, height}, model, out);
    };
    hooks.activated = [&model, &out](int32_t control, bool changed) {
        // The sizes are 0 because nothing is drawn in this mode; the layout's own click result
        // goes in as the clicked flag and becomes the press.
        DrawPlaybackToolbarControl(control, PlaybackToolbarCall{TlDraw::Placed, changed, 0.0f, 0.0f}, model, out);
    };
    hooks.activate = [&model, &out](int32_t control) {
        DrawPlaybackToolbarControl(control, PlaybackToolbarCall{TlDraw::Activate, false, 0.0f, 0.0f}, model, out);
    };
    hooks.submenu = [&model, &out](int32_t control) {
        return DrawPlaybackToolbarControl(control, PlaybackToolbarCall{TlDraw::MenuEntry, false, 0.0f, 0.0f}, model,
                                          out);
    };
    return hooks;
}
