#pragma once
// The timeline joined to the player: the timeline window's sources and the
// places scripts point at.

struct PlayerLoop;
struct PlaylistRowInteractionHooks;

// `row_hooks`: the media panel's, which the one-line form's status pill
// shares; read while drawing, so they may be filled later.
void ConnectTimelineWindow(PlayerLoop& loop, PlaylistRowInteractionHooks& row_hooks);
