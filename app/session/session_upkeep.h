#pragma once
// The session's once-a-frame upkeep: review-change events for scripts, then
// what the online review's host keeps the relay's page supplied with.
struct PlayerLoop;

void SessionUpkeepTick(PlayerLoop& loop);
