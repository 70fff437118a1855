#pragma once
// Questions about one file-system entry that never follow it.
#include <string>

// True when the entry itself is a symbolic link (it is not followed). A path
// whose type cannot be read is not a link. Never fails.
bool IsLinkPath(const std::string& path);
