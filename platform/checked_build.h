#pragma once
// How many times slower than the release build this build runs: 1, or the
// factor a checked tree (ThreadSanitizer) declares once when it is configured
// (DOVRANE_CHECKED_BUILD_SLOWDOWN). A wait for a peer that the program bounds
// by its own pace (a seat that must introduce itself in time) is stretched by
// it, and so is every wait of the tests' harness, so that a checked player is
// judged at its own pace rather than timed out by a deadline set for a fast one.
double CheckedBuildSlowdown();
