#pragma once
// The folders that hold the user's and the system's font files.
#include <string>
#include <vector>

#include "platform/folders.h"

// In search order, each once: the user's fonts ("$XDG_DATA_HOME/fonts", else
// "$HOME/.local/share/fonts", then the older "$HOME/.fonts"), then "fonts" in
// each folder of "XDG_DATA_DIRS" (by default /usr/local/share and /usr/share),
// and "/usr/share/fonts" last when it was not among them. Relative entries are
// ignored, as the base-directory convention asks. Folders need not exist.
std::vector<std::string> FontDirs(const EnvironmentReader& reader = {});
