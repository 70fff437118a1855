#pragma once
// "Export Playlist with Images": the playlist written into a chosen folder
// as a new file named after the open playlist, its note images beside it.
#include <cstdint>
#include <functional>
#include <string>

// Writes the file and starts the copy of its images; `report` hears how many
// images were not found (from the copying thread). False when no file was
// written (the person is told in a notice).
bool ExportPlaylistWithImagesTo(const std::string& folder, const std::function<void(int32_t missing)>& report);
