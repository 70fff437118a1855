#pragma once
// The system's own words for an errno value, for messages a user reads.
#include <string>
#include <system_error>

inline std::string ErrnoMessage(int code) { return std::generic_category().message(code); }
