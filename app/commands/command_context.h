#pragma once
// What a command handler reaches of the player: the shared main-loop state,
// the services, the records of the features the commands read and write, and
// a few callbacks for what only the loop itself can do. The loop fills it
// once a turn (app/loop/wiring/command_context_wiring.h) where it dispatches
// the waiting lines. Declared with forward names only, so that a feature
// that holds a handler includes no other feature through it; each handler
// includes the headers of what it calls.
#include <cstdint>
#include <functional>

struct GLFWwindow;
class CacheCommandRunner;
class DiskCache;
class IpcServer;
class RAMCache;
struct ClipFacts;
struct DisplayedFramesState;
struct KeyboardCommandState;
struct MainLoopState;
struct MediaPanelPlayer;
struct MediaSwitchState;
struct PlaybackClockStepState;
struct PlaybackOutlets;
struct PlayerMediaPanel;
struct PlayerServices;
struct SessionState;
struct ViewportPictureState;
struct WindowChromeState;

struct CommandContext {
    MainLoopState& state;
    PlayerServices& services;
    GLFWwindow* window;  // null in a run without a window

    // The features' own records.
    ClipFacts& facts;
    MediaSwitchState& media;
    DisplayedFramesState& shown;
    ViewportPictureState& picture;
    PlaybackClockStepState& clock;
    SessionState& session;
    KeyboardCommandState& keys;
    PlayerMediaPanel& media_panel;
    WindowChromeState& chrome;

    // What the start-up made and owns: the caches (null until made), the
    // automation server and the playhead the film threads and audio read.
    RAMCache* ram_cache;
    DiskCache* disk_cache;
    IpcServer& ipc;
    PlaybackOutlets& outlets;
    CacheCommandRunner& cache_commands;

    // What only the loop can do, as it does it for the panels and the keys:
    // switching track A to a row needs the frame memory and the clip switch
    // the loop binds once they exist.
    std::function<void(int32_t row, bool force)> load_row;
    // The media panel's view of the loop for a drop, which reaches the row
    // switch, the compare and the steps.
    std::function<MediaPanelPlayer()> media_panel_player;
};
