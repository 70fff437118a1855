#pragma once
// The automation commands of the viewer's layouts and overlays: the view
// layout (switched or by its key), the framing guides, the thumbnail dump,
// and the commands of views and tools this build does not have yet, which
// answer that they are missing.
#include <nlohmann/json_fwd.hpp>

struct CommandTable;

void RegisterInterfaceCommands(CommandTable& table);
