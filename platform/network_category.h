#pragma once
// Which kind of network the computer is on: 0 unknown, 1 public, 2 private,
// 3 domain. The session dialog warns about the firewall on a public one.

// The network's category now. Linux has no system-wide notion of it, so it
// is unknown (0) unless a test names one (platform/test_hooks.h).
int NetworkCategoryNow();
