#pragma once
// The automation command "set-channel": the channel view of one or both tracks.
#include <nlohmann/json_fwd.hpp>

struct CommandTable;

// The "track" member: 0 for absent, "A", "a" or 0; 1 for "B", "b" or 1; -1 otherwise.
int ParseIpcTrackArg(const nlohmann::json& request);

void RegisterChannelCommand(CommandTable& table);
