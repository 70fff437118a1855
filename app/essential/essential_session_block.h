#pragma once
// The session part of the Essential inspector: its model built from the
// session this player is in, and the presses of its card and footer carried
// out on that session. Main thread only.
#include "ui/essential/essential_session_card.h"

struct SessionState;

EssentialSessionModel EssentialSessionModelOf(const SessionState& session, float ui_scale);
void ApplyEssentialSessionOutput(SessionState& session, float ui_scale, const EssentialSessionOutput& out);
