#pragma once
// The controls of the playback toolbar under the viewer: transport, loop,
// mute, laser, selection, zoom, flip, reset pan, full screen, watermark and
// paint bar. A pure view: the model says what each control shows, the
// output says what was clicked or chosen and where everything was drawn; the
// caller applies the action. Main thread, inside a frame, in the current
// window at the cursor.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/toolbar/timeline_toolbar_model.h"  // ToolbarRect, ToolbarControlRect, TimelineToolbarHooks
#include "playback/toolbar/toolbar_controls.h"        // TlControl
#include "ui/command_triggers.h"                      // kCommandPlayPause, kCommandNextFrame, ...

// How a control is wanted.
enum class TlDraw : int32_t {
    Face = 0,       // draw it in place and react to it
    Placed = 1,     // the layout drew its face; act when `clicked` is set
    Activate = 2,   // act without drawing
    MenuEntry = 3,  // draw only its menu content, inline in an open submenu
};

// The call state the layout sets before asking for one control.
struct PlaybackToolbarCall {
    TlDraw mode = TlDraw::Face;
    bool clicked = false;  // with mode 1
    float width = 0.0f;    // the control's size; 0: a square of the row height
    float height = 0.0f;   // 0: the default row height
};

// The command ids whose shortcut labels the tooltips show.
inline constexpr int32_t kCommandResetPan = 10;
inline constexpr int32_t kCommandToggleCompare = 32;
inline constexpr int32_t kCommandBrushTool = 33;  // then Text, Arrow and Shape
inline constexpr int32_t kCommandLaserPointer = 37;
inline constexpr int32_t kCommandSelectTool = 38;
inline constexpr int32_t kCommandSkipBackward = 39;
inline constexpr int32_t kCommandPlayReverse = 40;
inline constexpr int32_t kCommandSkipForward = 41;
inline constexpr int32_t kCommandToggleLoop = 42;
inline constexpr int32_t kCommandToggleMute = 43;
inline constexpr int32_t kCommandZoomMenu = 44;
inline constexpr int32_t kCommandFlipMenu = 45;
inline constexpr int32_t kCommandLoopPingPong = 96;

// The command behind a control's tooltip shortcut; -1 for controls without one.
int32_t ToolbarControlCommand(int32_t control);

// The A/B view segment's tooltip (0 A alone, 1 the wipe, 2 B alone, 3 the
// difference) with its command's shortcut label, for the classic row and the
// skinned toolbar alike.
std::string AbViewTooltip(int32_t view, const std::string& shortcut);
// The command of each A/B view segment, in the same order.
int32_t AbViewSegmentCommand(int32_t view);

struct PlaybackToolbarModel;
// The skinned toolbar's texts from the same state the controls draw from: the
// A/B view tooltips, the More menu's shortcut of each control (the fullscreen
// one without Escape until the screen is full) and the two names that follow
// state (Mute/Unmute Audio, Enter/Leave Fullscreen).
void FillToolbarTexts(const PlaybackToolbarModel& from, TimelineToolbarModel& to);

struct PlaybackToolbarSound {
    bool sound_on = true;
    bool track_a_audible = true;
    bool track_b_audible = false;
    bool compare_on = false;
    float volume = 1.0f;
};

// Audible: sound on and (track A audible, or compare on and track B audible).
bool IsToolbarAudible(const PlaybackToolbarSound& sound);

struct PlaybackToolbarLaser {
    std::array<float, 4> colour{1.0f, 0.0f, 0.0f, 1.0f};
    float size = 6.0f;  // pixels
    bool hum = false;   // the lightsaber hum
};

struct PlaybackToolbarModel {
    float scale = 1.0f;       // the interface scale; 0 or less counts as 1
    float row_height = 0.0f;  // 0: 30 x scale
    int32_t frame_count = 0;  // of the clip on screen
    bool playing = false;
    bool reverse = false;
    int32_t loop_mode = 0;  // 0 off, 1 single video, 2 playlist, 3 ping-pong
    PlaybackToolbarSound sound;
    int32_t tool = -1;          // -1 none, 4 laser pointer, 0..3 drawing tools
    bool tools_shown = true;    // the drawing tools group has a place on the row
    bool tools_enabled = true;  // the session lets this seat draw
    PlaybackToolbarLaser laser;
    bool zoom_fit = true;
    float zoom = 1.0f;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    int32_t rotation = 0;  // quarter turns clockwise
    bool full_screen = false;
    bool watermark_on = false;
    bool compare_on = false;  // A/B compare shows two tracks
    // The pixel aspect field: the viewer's mode and the ratio in effect.
    int32_t pixel_aspect_mode = 0;
    float pixel_aspect = 1.0f;
    bool paint_bar_linked = false;  // the context has a paint bar link
    bool paint_bar_shown = false;
    std::string paint_bar_tooltip;  // empty: no tooltip
    // Shortcut labels by command id (missing ids: ""), and the two forms of
    // the full screen label: without and with bindings to the Escape key.
    std::function<std::string(int32_t command)> shortcut;
    std::string full_screen_label_without_escape;
    std::string full_screen_label_with_escape;
    // The controls the strip draws, left to right.
    std::vector<int32_t> controls{kTlPreviousMedia, kTlStepBackward, kTlPlayReverse, kTlPlayPause,
                                  kTlStepForward,   kTlNextMedia,    kTlLoopMode,    kTlMuteAudio,
                                  kTlLaserPointer,  kTlSelect,       kTlZoomMode,    kTlFlipRotate,
                                  kTlResetPan,      kTlFullscreen,   kTlWatermark,   kTlPaintBar};
    // What lies elsewhere, drawn through hooks (empty: nothing drawn):
    // the frame-rate field (width, height, tooltips allowed) and the
    // watermark popover (the button's top-left corner).
    std::function<void(float width, float height, bool tooltips)> fps_field;
    std::function<void(float left, float top)> watermark_popover;
};

// What the user asked of a control this frame.
enum class ToolbarAction : int32_t {
    kNone = 0,
    kSkipBack,
    kStepBack,
    kPlayReverse,
    kPlay,
    kStepForward,
    kSkipForward,
    kAdvanceLoop,
    kSetLoop,  // value: the mode
    kToggleMute,
    kSetVolume,  // volume
    kToggleLaser,
    kSetLaser,  // laser
    kSelect,
    kZoomFit,
    kZoomOneToOne,
    kToggleFlipHorizontal,
    kToggleFlipVertical,
    kSetRotation,  // value: quarter turns
    kRotateQuarter,
    kResetPan,
    kToggleFullScreen,
    kToggleWatermark,
    kOpenWatermarkSettings,
    kTogglePaintBar,
    kSetPixelAspect,  // value: the mode; pixel_aspect: the ratio of mode 5
    kToggleCompare,   // A/B compare on or off
    kSetTool,         // value: the drawing tool, 0 brush to 3 shape
    kSetShape,        // value: the shape, 0 square, 1 circle; chooses the shape tool
};

// A transport button recorded this frame (also written to TransportButtonLog).
struct ToolbarTransportEntry {
    std::string id;
    int32_t icon_kind = 0;
    bool recorded = false;  // false: every log slot held another id
};

struct PlaybackToolbarOutput {
    ToolbarAction action = ToolbarAction::kNone;
    int32_t value = 0;
    float volume = 0.0f;
    PlaybackToolbarLaser laser;
    float pixel_aspect = 1.0f;
    std::vector<ToolbarControlRect> rects;  // each control drawn in mode 0
    ToolbarRect watermark_button;           // placed in modes 0 to 2
    int32_t watermark_button_frame = -1;    // the interface frame it was placed in
    std::vector<ToolbarTransportEntry> transport;
    std::string tooltip;  // the tooltip shown this frame, if any
};

// The mute button's right-click menu: a "Volume" caption, the slider in
// percent and the "Mute" box, checked while nothing is heard; true when
// "Mute" was clicked (the action says what it does).
bool DrawVolumeControl(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out);
// The "Mute" box as the open volume menu last drew it (not drawn when the
// menu has been closed for more than three interface frames).
ToolbarRect VolumeMenuMuteBox();

// Draws (or acts for) one control as `call` asks; records the action and
// what was drawn in `out`. Returns the menu-drawn flag: true when the control
// drew menu content inline in mode 3 and ended the submenu itself.
bool DrawPlaybackToolbarControl(int32_t control, const PlaybackToolbarCall& call, const PlaybackToolbarModel& model,
                                PlaybackToolbarOutput& out);

// Opens a control's right-click menu: mode 3 marks the menu drawn and answers
// true (the content goes inline); mode 2 answers false; modes 0 and 1 open the
// library's context popup of the last item under `id` and answer whether it is
// open. `menu_drawn` is set in mode 3.
bool OpenControlMenu(const char* id, int popup_flags, TlDraw mode, bool& menu_drawn);

// A picture icon button of the toolbar: draws with DrawIconButton in mode 0
// (returns its click); draws nothing in other modes and answers true for mode
// 2 and for mode 1 with the clicked flag.
bool ToolbarToolButton(const PlaybackToolbarCall& call, const char* id, int kind, float width, float height,
                       bool active, bool has_menu, uint32_t background, int icon);

// The skin hooks for the timeline toolbar's layout: `draw` asks mode 0,
// `activate` mode 2, `submenu` mode 3, `activated` mode 1 with the click.
// The model and output must outlive the hooks' use.
TimelineToolbarHooks PlaybackToolbarSkinHooks(const PlaybackToolbarModel& model, PlaybackToolbarOutput& out);
