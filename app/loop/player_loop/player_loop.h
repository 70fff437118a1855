#pragma once
// The player's loop as one record: the main-loop state with the state of
// every area of the tick, the services the start-up made, and the hooks that
// join the areas to those services. The tick (app/loop/player_tick.h) runs
// them in their fixed order. Only the driver (app/loop/, app/startup/,
// app/close/) takes this record: its members are the features' states,
// declared in the feature's own folder (which never includes this header), in
// this folder or on lower floors; the few whose types must stay out of this
// header are made by the loop (PlayerLoopParts in app/loop) and reached by
// reference.
//
// A feature's function takes the records it uses (MainLoopState&,
// SessionState&, a view record of its own such as SessionPlayer), which the
// driver fills from here in app/loop/wiring/ beside the call; a command
// handler takes the turn's CommandContext (app/commands/command_context.h).
#include <cstdint>
#include <functional>
#include <memory>

#include "app/commands/command_dispatch.h"
#include "app/clip_switch/media_switch.h"
#include "app/clip_switch/row_switch.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/automation/frame_change_report_state.h"
#include "app/playback/frame_pacing_state.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/playback/playback_clock_state.h"
#include "app/loop/player_loop/player_services_owner.h"
#include "app/loop/player_loop/tick_upkeep_state.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/preload/decode_ahead.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/view_segments.h"
#include "colour/grade_mirror.h"
#include "foundation/console_channel.h"
#include "playback/audio/audio_device_upkeep.h"
#include "ui/window_system.h"

struct GLFWwindow;
class CacheCommandRunner;
struct PlayerMediaPanel;
struct WindowChromeState;
struct TimelineToolbarTick;
struct PlayerLoopParts;

struct PlayerLoop {
    // Defined with the parts in app/loop.
    PlayerLoop(MainLoopState& loop_state, GLFWwindow* main_window);
    ~PlayerLoop();
    PlayerLoop(const PlayerLoop&) = delete;
    PlayerLoop& operator=(const PlayerLoop&) = delete;

    MainLoopState& state;
    GLFWwindow* window;
    PlayerServicesOwner owner;

    TickUpkeepState upkeep;
    AudioDeviceState audio_device;  // the sound device's idle stop and restart
    ClipFacts facts;
    PlaybackClockStepState clock;
    MediaSwitchState media;
    FrameChangeReportState reported;
    DisplayedFramesState shown;
    ViewportPictureState picture;
    FramePacingState pacing;
    SessionState session;
    SessionTickState session_tick;
    IpcConsoleChannel console;
    CommandTable commands;
    DispatchState dispatch;
    // After owner and console: the cache commands' thread is joined before they go.
    std::unique_ptr<PlayerLoopParts> parts;
    CacheCommandRunner& cache_commands;

    SettledPreloadRows settled_preload_rows;
    std::unique_ptr<WindowSystem> window_system;  // the wait's and the frame end's, made with the window
    PlayerMediaPanel& media_panel;
    WindowChromeState& chrome;
    KeyboardCommandState keys;
    TimelineToolbarTick& timeline;
    ViewSegmentList view_segments;       // the view segments of the clip on screen
    GradeMirror grade_mirror;            // track A's grade before the interface, for A+B
    ShownPictureSpaceState shown_space;  // the clip's own colour space, guessed once per switch

    // Bound once the frame memory exists (the first row switch or probe landing).
    std::unique_ptr<RowLoadContext> row_context;
};

// Switches track A to a playlist row (the row switch); the media switch of
// the next ticks swaps the clip once the row's probe is in. A row outside
// the playlist is ignored.
void LoadPlaylistItem(PlayerLoop& loop, int32_t row, bool force);
// Once per tick: lands the finished clip probes (ApplyClipProbeResults).
void ApplyClipProbeResults(PlayerLoop& loop);
// The row switch as the panels, commands and clock ask for it.
std::function<void(int32_t)> RowLoader(PlayerLoop& loop, bool force);

struct ContactSheetPlayer;
// The contact sheet's view of the loop: its state, the playhead outlets and
// the row switch.
ContactSheetPlayer ContactSheetPlayerOf(PlayerLoop& loop);

struct ReviewNotesPlayer;
// The notes' view of the loop (made with their wiring in app/loop/wiring/).
ReviewNotesPlayer ReviewNotesPlayerOf(PlayerLoop& loop);
struct MediaPanelPlayer;
struct MediaPanelFrame;
// The media panel's views of the loop: its drop and steps', and its window's
// of a frame (made with its wiring in app/loop/wiring/).
MediaPanelPlayer MediaPanelPlayerOf(PlayerLoop& loop);
MediaPanelFrame MediaPanelFrameOf(PlayerLoop& loop);

struct PlayerContext;
// Hands the tick's frame counts, clips and pictures on screen to a panel's context.
void SetTickFrames(PlayerContext& context, const PlayerLoop& loop);
// A panel's context of this tick: the frame, the playback, the frame counts
// and pictures on screen, and the row switch.
PlayerContext TickPlayerContext(PlayerLoop& loop);
