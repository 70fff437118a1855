#pragma once
// Presentation mode in the running player: Shift+F11 ("Toggle Presentation
// Mode"), the View menu's entry and the automation's "set-presentation" put
// the window in full screen with the interface away, Escape brings it back.
// While it is on the panels auto-hide: the timeline slides in when the
// pointer reaches the bottom edge, the side panels stay away.
#include <cstdint>
#include <vector>

#include "app/commands/command_entry.h"

struct PlayerLoop;
struct KeyboardReading;

// After the Escape key of the tools and before the full-screen command, so
// an Escape that ends presentation mode does nothing else.
void RunPresentationStep(PlayerLoop& loop, const KeyboardReading& keys, bool full_screen);

struct AutoHideInput;
// While presentation mode runs with its panels away: whether a recent mouse
// move (or a hold) brings them out this tick; schedules the tick that hides them.
bool RevealPresentationPanels(int32_t paint_tool, const AutoHideInput& in);

// "set-presentation" and "set-fullscreen": each sets its request, which the
// tick carries out; the answer reports the request, not the outcome.
// "set-presentation" and "set-fullscreen", carried out on the next frame.
std::vector<CommandEntry> PresentationCommands();
