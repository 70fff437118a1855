#pragma once
// Which kind of network the computer is on: 0 unknown, 1 public, 2 private,
// 3 domain. The session dialog warns about the firewall on a public one.

#include <string>

// A profile word: trimmed and compared without regard to case; "public" 1,
// "private" 2, "domain" 3, anything else 0.
int ParseNetworkProfile(const std::string& text);
// The network's category now. Linux has no system-wide notion of it, so it
// is unknown (0) unless the "DOVRANE_TEST_NETWORK_PROFILE" setting names one.
int NetworkCategoryNow();
