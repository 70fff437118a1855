#pragma once
// The texts of a Finish Review that waits for an online review's note-takers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// "<name> is still writing (<shot>)." for each (name, shot) in order, joined
// by one space; "A note-taker" for an empty name, no brackets without a shot.
std::string StillWritingText(const std::vector<std::pair<std::string, std::string>>& writing);

// The log line of the host's finish message for phase 0 "ending", 1
// "resumed" or 2 "finished": "sent (round N)", or "not sent (round N): the
// session link is down" when the link did not take it.
std::string FinishReviewSendLine(int32_t phase, int32_t round, bool sent);
