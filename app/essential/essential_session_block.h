#pragma once
// The session part of the Essential inspector: its model built from the
// session this player is in, and the presses of its card and footer carried
// out on that session. Main thread only.
#include "ui/essential/essential_session_card.h"

struct PlayerLoop;

EssentialSessionModel EssentialSessionModelOf(PlayerLoop& loop);
void ApplyEssentialSessionOutput(PlayerLoop& loop, const EssentialSessionOutput& out);
