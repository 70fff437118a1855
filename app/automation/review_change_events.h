#pragma once
// Once per tick: the rows whose review state changed, told to the connected
// automation clients ("playlist-changed", "review-changed").
struct PlayerLoop;

void SendReviewChangeEvents(PlayerLoop& loop);
