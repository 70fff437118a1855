#pragma once
// The track rows' timeline filmstrips: track A shows the current row's
// timeline thumbnails, track B its own strip. Each cell shows its frame's
// picture or the nearest one made so far and asks the strip maker once for
// a missing frame, so the strip fills in as the background work lands; a
// frame of A the viewer could not read is crossed out in its cell.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

class RAMCache;
struct MainLoopState;
struct TimelinePanelHooks;

// The selected layers whose pictures the strips show (the main loop notes them each tick).
void NoteThumbnailStripLayers(int32_t layer_a, int32_t layer_b);

// Width / height of a timeline thumbnail that arrived for track 0 (A) or 1 (B):
// the cells take the shape of the pictures actually made.
void NoteTimelineThumbnailAspect(int32_t track, float aspect);

// The frame cache whose failure stand-ins tell track A's unreadable frames.
void ConnectTrackStripCache(std::function<const RAMCache*()> cache);

// Fills the timeline's thumbnail-strip hook.
void ConnectTrackThumbnailStrips(const MainLoopState& state, TimelinePanelHooks& hooks);

// What each track's strip drew last ("filled": cells with their own or a close
// picture; "shown": cells with any): {"a"|"b": {"slots", "filled", "shown", "pictures", "placeholders", "hatched",
// "unreadable", "requests", "requested", "cell_w", "available", "painted_right", "frame", "rect"}} for the "status"
// answer.
nlohmann::json TimelineThumbnailStripsJson();
