#pragma once
// The session's once-a-frame upkeep: the last session set aside once rows
// came, the raised hand and the chosen layer; after the review-change events
// for scripts, what the online review's host keeps the relay's page supplied
// with.
struct MainLoopState;
struct SessionState;

// Tick, after the media upkeep and before the review-change events.
void SessionHousekeepingTick(SessionState& session);
// Tick, after the review-change events.
void SessionUpkeepTick(SessionState& session, const MainLoopState& state);
