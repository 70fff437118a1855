#pragma once
// The automation commands' view of the loop, filled where the loop
// dispatches the waiting lines and publishes the lone reads.
#include "app/commands/command_context.h"

struct PlayerLoop;

CommandContext CommandContextOf(PlayerLoop& loop);
// The same over services of the caller's own (a test's, beside its loop).
CommandContext CommandContextOf(PlayerLoop& loop, PlayerServices& services);
