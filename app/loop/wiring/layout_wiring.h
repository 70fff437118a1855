#pragma once
// The layout's steps joined to the player: what presentation mode reads and
// changes of it each tick.
struct PlayerLoop;
struct PresentationPlayer;

PresentationPlayer PresentationPlayerOf(PlayerLoop& loop);
