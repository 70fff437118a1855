#pragma once
// The "status" command of the running player: gathers the figures of the
// live player on the main thread and answers with the snapshot.
#include <vector>

#include "app/automation/dispatch/command_entry.h"

std::vector<CommandEntry> StatusCommands();

struct PlayerLoop;

// Before the loop sleeps: hands the automation server a fresh "status" to
// answer scripts from while the loop sleeps, when one was asked since the
// last, or (paused) lately; the server answers it without the loop's turn.
void PublishStatusBeforeSleep(PlayerLoop& loop);
// As the loop's turn begins, before anything it reports can change.
void WithdrawPublishedAnswers(PlayerLoop& loop);
