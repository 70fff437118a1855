#pragma once
// The open dialogs' "Media Files" filter: the add menu's, the panel's and
// version B's chooser (the File menu's own shorter list stays with it).
#include <vector>

#include "platform/file_dialogs.h"

std::vector<FileDialogFilter> MediaFileFilters();
