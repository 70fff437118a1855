#pragma once
// The player's loop as one object: the main-loop state with the state of
// every area of the tick, the services the start-up made, and the hooks that
// join the areas to those services. The tick (player_tick.h) runs them in
// their fixed order.
#include <functional>
#include <memory>

#include "foundation/console_channel.h"
#include "app/automation/cache_commands.h"
#include "app/automation/dispatch/command_dispatch.h"
#include "app/frame/viewport_picture.h"
#include "app/shared/clip_facts.h"
#include "app/preload/decode_ahead.h"
#include "app/preload/decode_intake.h"
#include "app/playback/displayed_frames.h"
#include "app/automation/frame_change_events.h"
#include "app/loop/frame_end.h"
#include "app/playback/frame_pacing.h"
#include "app/shared/view_segments.h"
#include "colour/grade_mirror.h"
#include "app/input/keyboard_commands.h"
#include "app/shared/main_loop_state.h"
#include "app/clip_switch/media_switch.h"
#include "app/playback/playback_clock_step.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/media_panel/player_media_panel.h"
#include "app/frame/window_chrome.h"
#include "app/clip_switch/row_switch.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/loop/tick_upkeep.h"
#include "app/timeline/timeline_window.h"
#include "app/session/session_messages.h"
#include "app/startup/player_services_start_up.h"
#include "playback/audio_device_upkeep.h"

struct GLFWwindow;

struct PlayerLoop {
    PlayerLoop(MainLoopState& loop_state, GLFWwindow* main_window);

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
    CacheCommandRunner cache_commands;  // after owner and console: joined before they go

    SessionStepHooks session_hooks;
    ClockStepHooks clock_hooks;
    DecodeAheadHooks ahead_hooks;
    SettledPreloadRows settled_preload_rows;
    std::unique_ptr<WindowSystem> window_system;  // the wait's and the frame end's, made with the window
    PlaybackToolbarActionHooks toolbar_hooks;
    PlayerMediaPanel media_panel;
    WindowChromeState chrome;
    KeyboardCommandState keys;
    TimelineToolbarTick timeline;
    ViewSegmentList view_segments;  // the view segments of the clip on screen
    GradeMirror grade_mirror;   // track A's grade before the interface, for A+B
    ShownPictureSpaceState shown_space;  // the clip's own colour space, guessed once per switch

    // Bound once the frame memory exists (the first row switch of start-up).
    std::unique_ptr<RowLoadContext> row_context;
};

// Switches track A to a playlist row (the row switch); the media switch of
// the next ticks swaps the clip once the row's probe is in. A row outside
// the playlist is ignored.
void LoadPlaylistItem(PlayerLoop& loop, int32_t row, bool force);
// The row switch as the panels, commands and clock ask for it.
std::function<void(int32_t)> RowLoader(PlayerLoop& loop, bool force);

struct ContactSheetPlayer;
// The contact sheet's view of the loop: its state, the playhead outlets and
// the row switch.
ContactSheetPlayer ContactSheetPlayerOf(PlayerLoop& loop);

struct PlayerContext;
// Hands the tick's frame counts, clips and pictures on screen to a panel's context.
void SetTickFrames(PlayerContext& context, const PlayerLoop& loop);
// A panel's context of this tick: the frame, the playback, the frame counts
// and pictures on screen, and the row switch.
PlayerContext TickPlayerContext(PlayerLoop& loop);

// Starts the services, joins every area to them and opens the first
// playlist. False with a sentence when a worker could not start.
bool StartPlayerLoop(PlayerLoop& loop, const LaunchOptions& options, std::string& error);

