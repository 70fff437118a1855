#pragma once
// The automation commands of a pipeline script: media answers and version
// playback of the Version Board, saving the playlist, a row's review
// context, and the secure distribution's commands (checked, then refused:
// the distribution is not in this build).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/commands/command_entry.h"

// Plays a board version on track 0 (A) or 1 (B); `requested` tells that its
// media was not here and the pipeline was asked for it.
using VersionPlayer = std::function<bool(const std::string& version_id, int32_t track, bool& requested)>;

// The "play-version" answer line to the checked members: "version_id" a
// non-empty text, "track" A or B; an unknown or unplayable version is refused.
std::string PlayVersionAnswer(const CommandArgs& args, const VersionPlayer& play);

std::vector<CommandEntry> PipelineCommands();
