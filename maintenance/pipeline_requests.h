#pragma once
// Which automation requests come from a pipeline tool, so that the panels can
// tell whether a pipeline is attached to the player.
#include <string_view>

// True for "build-matrix", and for "playlist-add" carrying a tracking object.
bool IsTrackedPipelineRequest(std::string_view command, bool has_tracking_object);
