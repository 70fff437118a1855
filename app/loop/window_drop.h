#pragma once
// Files dropped on the window (or handed to the "drop" command): the paths
// this build can open are kept as the pending drop, which the media switch
// applies in the same tick; the others are refused by name.
#include <functional>
#include <string>
#include <vector>

#include "app/automation/command_hooks.h"

struct GLFWwindow;
struct MainLoopState;

// A regular file whose content or extension is a picture or movie kind this
// build reads, or a playlist document. Addresses, pipes and devices are not.
bool IsSupportedMediaFile(const std::string& path);

// Keeps the supported paths as the pending drop (added to the playlist;
// dropped on an empty playlist they fill it) and names the refused ones.
DropOutcome HandleWindowDrop(MainLoopState& state, const std::vector<std::string>& paths);

// Routes the window's file drops to `on_drop` (main thread, inside the
// window system's event processing).
void InstallWindowDropCallback(GLFWwindow* window, std::function<void(std::vector<std::string>)> on_drop);
