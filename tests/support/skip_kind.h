#pragma once
// A skipped case says why in one of two kinds, and the test main reads the
// kind, never the words:
//   SKIP_MISSING()   the machine lacks a tool, device, face or permission the
//                    case needs. Under CI this fails the run: CI is the place
//                    that has everything, so a case it cannot run is a hole.
//   SKIP_BY_DESIGN() the case does not apply here (the other kind of a
//                    parameterised suite, a child-only probe, one processor).
// A bare GTEST_SKIP() counts as missing, so a new skip cannot hide by leaving
// its kind out.
#include <gtest/gtest.h>

namespace testsupport {
inline constexpr const char* kSkipMissingMark = "[missing] ";
inline constexpr const char* kSkipByDesignMark = "[by design] ";
}  // namespace testsupport

#define SKIP_MISSING() GTEST_SKIP() << ::testsupport::kSkipMissingMark
#define SKIP_BY_DESIGN() GTEST_SKIP() << ::testsupport::kSkipByDesignMark
