#pragma once
// The loop's own making and start: the parts of the loop record whose types
// belong to the features, and the start that joins every area to the
// services.
#include <string>

#include "app/automation/cache_commands.h"
#include "app/window_chrome/window_chrome.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"
#include "app/timeline/timeline_window.h"

struct LaunchOptions;

// PlayerLoop's members reached by reference; destroyed where the record
// holds them (after the hooks, before the console and the owner).
struct PlayerLoopParts {
    CacheCommandRunner cache_commands;
    PlayerMediaPanel media_panel;
    WindowChromeState chrome;
    TimelineToolbarTick timeline;
};

// Starts the services, joins every area to them and opens the first
// playlist. False with a sentence when a worker could not start.
bool StartPlayerLoop(PlayerLoop& loop, const LaunchOptions& options, std::string& error);
