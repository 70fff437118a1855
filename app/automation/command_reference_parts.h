#pragma once
// The command reference in its parts, each kept with the commands of one
// side of the player; command_reference.cpp joins them.
#include <vector>

#include "app/automation/command_reference.h"
#include "app/automation/dispatch/command_entry.h"  // kTrackMemberRange


// Loading, playback, viewer, grade, compare, exports, sessions and trackers.
std::vector<CommandReference> MediaAndReviewCommandReference();
// Windows, views, panels, drawing tools and the interface's own settings.
std::vector<CommandReference> InterfaceCommandReference();
// Memory, caches, GPU decoding, the pipeline, dictation and diagnostics.
std::vector<CommandReference> ServiceCommandReference();
