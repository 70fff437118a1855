#pragma once
// The path of the open playlist file; empty while the playlist has none.
// Process-wide, safe from any thread.
#include <string>

std::string CurrentPlaylistFile();
void SetCurrentPlaylistFile(std::string path);
