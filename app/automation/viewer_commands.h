#pragma once
// The automation commands of the viewer, the sound and the track grades:
// zoom, pan, fit, flip, volume and mute, the frame rate and start frame,
// exposure, gamma, white balance, offset, layers and the proxy tier.
#include <cstdint>

struct CommandTable;
struct PlayerLoop;

void RegisterViewerCommands(CommandTable& table, PlayerLoop& loop);
