#pragma once
// The player's side of the online review client: the "online-review"
// automation command. The client itself is built on first use.
class PlayerLoop;

void ConnectOnlineReview(PlayerLoop& loop);
