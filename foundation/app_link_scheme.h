#pragma once
// The player's own link scheme: a launch argument or a handed-over text that
// starts with it is a link to open, never a file path.
#include <string>
#include <string_view>

inline constexpr std::string_view kAppLinkScheme = "dovranereview:";

// True when `text` starts with the scheme, in any letter case.
bool IsAppLink(const std::string& text);
