#pragma once
// Presentation mode in the running player: Shift+F11 ("Toggle Presentation
// Mode"), the View menu's entry and the automation's "set-presentation" put
// the window in full screen with the interface away, Escape brings it back.
// While it is on the panels auto-hide: the timeline slides in when the
// pointer reaches the bottom edge, the side panels stay away.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/commands/command_entry.h"

struct ClipFacts;
struct FullScreenPanels;
struct KeyboardCommandState;
struct KeyboardReading;
struct MainLoopState;
struct PlaybackToolbarOutput;
struct SessionState;

// What the step reads and changes of the player. Entering puts the tools
// and panels away; `apply_toolbar` carries out a toolbar action (the Play
// that entering may press) as a click on the toolbar would.
struct PresentationPlayer {
    MainLoopState& state;
    KeyboardCommandState& keys;
    FullScreenPanels& panels;
    const SessionState& session;
    const ClipFacts& facts;
    std::function<void(const PlaybackToolbarOutput&)> apply_toolbar;
};

// After the Escape key of the tools and before the full-screen command, so
// an Escape that ends presentation mode does nothing else.
void RunPresentationStep(const PresentationPlayer& player, const KeyboardReading& keys, bool full_screen);

struct AutoHideInput;
// While presentation mode runs with its panels away: whether a recent mouse
// move (or a hold) brings them out this tick; schedules the tick that hides them.
bool RevealPresentationPanels(int32_t paint_tool, const AutoHideInput& in);

// "set-presentation" and "set-fullscreen": each sets its request, which the
// tick carries out; the answer reports the request, not the outcome.
// "set-presentation" and "set-fullscreen", carried out on the next frame.
std::vector<CommandEntry> PresentationCommands();
