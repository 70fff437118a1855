#pragma once
// The Essential level's panels joined to the player: their view of it.
struct EssentialPlayer;
struct PlayerLoop;

EssentialPlayer EssentialPlayerOf(PlayerLoop& loop);
