#pragma once
// What the player still holds of clips: the clip ring's frames and bytes, the
// viewer's picture textures, track B's source, the Compare Selection's rows,
// the remembered layers and the clip sound. After Clear Playlist all of it
// is empty; "status" and "ram-info" report it as "clip_traces".
#include <nlohmann/json_fwd.hpp>

struct DisplayedFramesState;

nlohmann::json ClipTracesJson(const DisplayedFramesState& shown);
