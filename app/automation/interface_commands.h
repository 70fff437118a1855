#pragma once
// The automation commands of the viewer's layouts, overlays and the
// interface's own look: the view layout (switched or by its key), the
// framing guides, the thumbnail dump and the display mode.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> InterfaceCommands();
