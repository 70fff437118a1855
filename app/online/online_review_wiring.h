#pragma once
// The player's side of the online review client: the "online-review"
// automation command. The client itself is built on first use.
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> OnlineReviewCommands();

// Whether the automation command "online-review" may perform `action`.
bool OnlineReviewActionAllowed(const std::string& action, bool custom_relay);
