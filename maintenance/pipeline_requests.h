#pragma once
// Which automation requests come from a pipeline tool, so that the panels can
// tell whether a pipeline is attached to the player.
#include <string_view>

// True for "build-matrix", and for "playlist-add" carrying a tracking object.
bool IsTrackingClientCommand(std::string_view command, bool tracking_data_given);
