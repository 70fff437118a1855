#pragma once
// The OpenGL driver's own on-disk shader cache. Mesa keeps it in the user's
// cache folder and maps its files into memory; on a full disk a write to such
// a mapping kills the process with SIGBUS when a new shader is built. Before
// the window starts the player looks at the room the cache's disk has left
// and, when it is short, turns the driver's disk cache off for this run.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/folders.h"

// Below this much free space the cache is turned off: the driver grows its
// cache files by several megabytes at a time.
inline constexpr uint64_t kShaderCacheMinimumFreeBytes = uint64_t{64} << 20;

// The folder the driver would keep its cache in: MESA_SHADER_CACHE_DIR, else
// the user's cache folder's "mesa_shader_cache"; empty when none is known.
std::string ShaderDiskCacheFolder(const EnvironmentReader& reader = {});

// When the disk that would hold the cache has less than the minimum free (the
// nearest existing folder above it is measured), sets the driver's switch
// that turns its disk cache off and returns the log line that says so;
// nothing when the cache is kept, already off, or its disk cannot be read.
// Call before the first OpenGL context is made.
std::optional<std::string> TurnShaderDiskCacheOffWhenShort();
