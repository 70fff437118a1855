#pragma once
// The windows that float over the main window's layout, drawn once per frame
// by the main loop: an earlier note's picture shown full size in its modal,
// then every panel copy with the body of its panel. The interface library in
// use has no viewports, so a copy is a window inside the main window. Main
// thread.

struct PlayerLoop;
struct PlayerContext;
struct InspectorPlayer;

// `timeline` is the context the timeline panel draws with.
void DrawFloatingPanelWindows(PlayerLoop& loop, PlayerContext& timeline);

// The inspector's view of the loop, for its docked window and its copies.
InspectorPlayer InspectorPlayerOf(PlayerLoop& loop);
