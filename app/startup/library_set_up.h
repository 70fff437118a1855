#pragma once
// What the start-up sets up before the window exists: the compression cache's
// folder move, the OpenEXR allocations through the decoders' pool, the key
// map, and the picture and movie libraries' global settings.
#include <functional>
#include <string>

struct LibrarySetUpHooks {
    // The compression cache's old and current root folders; false (or empty)
    // when the cache has nothing to move (an empty hook skips the move).
    std::function<bool(std::string& legacy_root, std::string& current_root)> compression_cache_roots;
};

// Runs once on the main thread, after the hand-off to a running player and
// before any picture is read or any thread started.
void PrepareLibrariesAndLists(const LibrarySetUpHooks& hooks = {});

// OpenImageIO's "threads" and "exr:threads" at 1: the player's own decode
// threads give the parallelism, the library must not add its own pool.
void LimitImageLibraryThreads();

// FFmpeg quiet, and its version line for the debug log:
// "FFmpeg <version> (libavcodec <major>.<minor>)".
void QuietMovieLibrary();
std::string MovieLibraryVersionLine();
