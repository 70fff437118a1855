#pragma once
// The read-only automation command "edit" and the "edit" object of
// "status": the playlist as one continuous edit, its shots, its length and
// where the frame on screen falls in it.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/commands/command_dispatch.h"

// The edit's summary with the frame shown on track A (-1 for none).
nlohmann::json EditSummaryJson(int32_t shown_frame);

std::vector<CommandEntry> EditCommands();
