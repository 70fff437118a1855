#pragma once
// The session's view of the running player, filled from the loop's records.
#include "app/session/session_player.h"

struct PlayerLoop;

SessionPlayer SessionPlayerOf(PlayerLoop& loop);
