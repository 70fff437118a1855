#pragma once
// The relay session address (with its token) the player joined as the host
// of its online review; the note pictures and the guests' stream reach the
// relay through it. Main thread.
#include <string>

// Empty when none.
const std::string& OnlineReviewSessionAddress();
// Set when the host's own join starts, emptied when it did not.
void SetOnlineReviewSessionAddress(const std::string& address);
