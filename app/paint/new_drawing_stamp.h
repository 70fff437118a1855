#pragma once
// What this seat's new drawings carry: the colour the tools start with, the
// local user's author stamp, and the proposal mark of a seat that proposes
// its drawings to the session's host.
#include <array>

#include "model/stroke.h"

struct SessionState;

// The interface's check-mark colour, which a tool without a colour of its own draws with.
std::array<float, 4> DefaultPaintColor();
// The local user's stamp on new drawings: none under his own system name.
AuthorStamp LocalAuthorStamp(const SessionState& session);
// A seat of a session that is not its host proposes its drawings to the host.
bool ProposesDrawings(const SessionState& session);
