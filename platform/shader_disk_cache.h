#pragma once
// The OpenGL driver's own on-disk shader cache. Mesa keeps it in the user's
// cache folder and writes its index through a memory mapping whose blocks are
// never reserved: once the disk is full, whenever it filled, the next shader
// built kills the process with SIGBUS. No room checked at start holds against
// a disk that fills later, and the driver's cache cannot be changed, so before
// the window starts the player turns the driver's disk cache off for the run
// (the viewer's few shaders build in moments without it).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/folders.h"

// The folder the driver would keep its cache in: MESA_SHADER_CACHE_DIR, else
// the user's cache folder's "mesa_shader_cache"; empty when none is known.
std::string ShaderDiskCacheFolder(const EnvironmentReader& reader = {});

// Sets the driver's switches that turn its disk cache off and returns the log
// line that says so, with the room left on the cache's disk (the nearest
// existing folder above it is measured) when it can be read; nothing when the
// cache is already off. Call before the first OpenGL context is made.
std::optional<std::string> TurnShaderDiskCacheOff();
