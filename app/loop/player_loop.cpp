/*
 * Builds the player loop object and starts the player on it. StartPlayerLoop prepares the start
 * options, connects the features' hooks, starts the services, and only then restores state that
 * depends on them, such as the audio device and the timeline. Many hooks are given the loop or
 * parts of it, so the loop has to stay at one address while they are in use.
 */
#include "app/loop/player_loop_start.h"

#include <algorithm>
#include <functional>
#include <string>

#include <GLFW/glfw3.h>

#include "app/automation/command_wiring.h"
#include "app/launch/launch_options.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/compare/track_b_keeping.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/essential/essential_panels.h"
#include "app/loop/wiring/essential_wiring.h"
#include "app/loop/wiring/input_wiring.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/layout/window_layout.h"
#include "app/loop/loop_wiring.h"
#include "app/loop/wiring/clear_playlist_wiring.h"
#include "app/loop/wiring/media_panel_wiring.h"
#include "app/loop/wiring/memory_wiring.h"
#include "app/loop/wiring/review_notes_wiring.h"
#include "app/online/online_review_window.h"
#include "app/paint/paint_layer.h"
#include "app/playback/clip_sound.h"
#include "app/loop/wiring/playback_wiring.h"
#include "app/loop/wiring/shown_clips_wiring.h"
#include "app/session/session_wiring.h"
#include "app/startup/player_services_start_up.h"
#include "app/startup/window_start_up.h"
#include "app/steps/steps_wiring.h"
#include "app/loop/wiring/timeline_wiring.h"
#include "app/loop/wiring/tracker_wiring.h"
#include "foundation/debug_log.h"
#include "maintenance/crash_reports.h"
#include "media/cache/ram_cache.h"
#include "viewer/viewer_draw_cdl_refresh.h"

// The last four initialisers bind references to objects inside `parts`. Members are initialised in
// the order the class declares them, so `parts` must be declared before those references.
PlayerLoop::PlayerLoop(MainLoopState& loop_state, GLFWwindow* main_window)
    : state(loop_state),
      window(main_window),
      parts(std::make_unique<PlayerLoopParts>()),
      cache_commands(parts->cache_commands),
      media_panel(parts->media_panel),
      chrome(parts->chrome),
      timeline(parts->timeline) {}

// Destroying the unique_ptr needs the complete PlayerLoopParts type, so the destructor is defined
// here, where that type can be constructed as well.
PlayerLoop::~PlayerLoop() = default;

// The one list of what joins the features at start-up: each feature's
// Connect… call, then the services, then the window layout. A feature's own
// Connect… joins its parts, so a new feature adds one line here.
bool StartPlayerLoop(PlayerLoop& loop, const LaunchOptions& options, std::string& error) {
    PlayerStartOptions start;
    start.launch = options;
    // glfwPostEmptyEvent may be called from any thread and ends a wait for events, so a callback
    // from a worker can wake the main loop. The argument is not used.
    start.wake_callback = [](uint32_t) { glfwPostEmptyEvent(); };
    start.load_row = RowLoader(loop, false);
    // The lambda keeps a reference to the loop and builds the media panel's player at the time of
    // each drop.
    start.drop_folder = [&loop](const std::string& folder) {
        DropFolderWithoutWindow(MediaPanelPlayerOf(loop), folder);
    };
    // The hooks first: the first playlist's row switch goes through them.
    WatchLoopForTrackB(&loop.state);
    ConnectSession();
    ConnectOnlineReviewDoor();
    RegisterAutomationCommands(loop.commands);
    ConnectSessionLinks(loop.session);
    ConnectViewModes(loop.state, loop.owner.services, loop.owner.ipc);
    ConnectEvents(loop.owner.ipc);
    ConnectKeyboardCommands(loop);
    ConnectTimelineWindow(loop, loop.media_panel.window.row_hooks);
    ConnectClearRows(loop);
    ConnectFrameEnd(loop);
    ConnectMediaPanel(loop);
    ConnectReviewNotes(loop);
    ConnectEssentialPanels(EssentialPlayerOf(loop));
    ConnectShownClips(loop);
    ConnectPaintLayer();
    ConnectTracker(TrackerPlayerOf(loop));
    InstallPanelPinEffect(loop.chrome.panels);
    SetViewerCdlStateUpdater(FollowRowCdlOnScreen);
    KeepTrackerLaunchLinks(options.links);
    ConnectVramRing(loop);
    ConnectGpuUpkeep(loop);
    InstallClipSoundHooks();
    // A failure returns at once with the hooks above still connected and the steps below not run,
    // so the caller must not go on to run the loop.
    if (!StartPlayerServices(loop.owner, loop.state, start, error)) return false;
    loop.audio_device = AudioDeviceStateAtStart(loop.owner.audio.get(), glfwGetTime());
    // Placed after the services so that it uses the timeline preference as it stands once they
    // have started.
    ApplySavedTimelineShown(loop.chrome.panels);
    ConnectWindowLayout(loop.chrome.panels, InterfaceLayoutFilePath());
    if (options.self_crash) {
        WriteErrorLog("[Crash] --self-crash requested: dereferencing a null pointer on purpose");
        // The log is flushed first because the crash on the next line would lose lines still
        // waiting to be written.
        FlushDebugLog();
        CrashOnPurpose();
    }
    // Copied after the services have started, so that a value they set in the owner's facts
    // reaches the loop.
    loop.media.play_after_switch = loop.owner.facts.play_after_switch;
    return true;
}
