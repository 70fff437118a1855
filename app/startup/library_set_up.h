#pragma once
// What the start-up sets up before the window exists: the compression cache's
// folder move, the OpenEXR allocations through the decoders' pool, the key
// map, and the picture and movie libraries' global settings.
#include <string>

// Runs once on the main thread, after the hand-off to a running player and
// before any picture is read or any thread started. The compression cache
// moves once from the player's older name, both roots found under
// LOCALAPPDATA (else the user's cache folder).
void PrepareLibrariesAndLists();

// FFmpeg quiet, and its version line for the debug log:
// "FFmpeg <version> (libavcodec <major>.<minor>)".
void QuietMovieLibrary();
std::string MovieLibraryVersionLine();
