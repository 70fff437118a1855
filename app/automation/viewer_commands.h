#pragma once
// The automation commands of the viewer, the sound and the track grades:
// zoom, pan, fit, flip, volume and mute, the frame rate and start frame,
// exposure, gamma, white balance, offset, layers and the proxy tier.
#include <cstdint>

struct CommandTable;
struct PlayerLoop;

void RegisterViewerCommands(CommandTable& table, PlayerLoop& loop);

// The start frame number set on the row on screen; -1 when it has none or
// there is no such row. Reads under the playlist's row lock.
int32_t CurrentRowStartFrame();
