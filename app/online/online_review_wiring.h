#pragma once
#include <string>
// The player's side of the online review client: the "online-review"
// automation command. The client itself is built on first use.
class PlayerLoop;

void RegisterOnlineReviewCommand(PlayerLoop& loop);

// Whether the automation command "online-review" may perform `action`.
bool OnlineReviewActionAllowed(const std::string& action, bool custom_relay);
