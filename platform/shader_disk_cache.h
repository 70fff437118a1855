#pragma once
// The OpenGL driver's own on-disk shader cache. Mesa keeps it in the user's
// cache folder with an index it writes through a shared memory mapping, and
// it makes that index with ftruncate, whose blocks are never reserved: once
// the disk is full, whenever it filled, a write into one of the index's holes
// kills the process with SIGBUS. The cache's entries are written with plain
// writes, which fail quietly on a full disk.
//
// So before the window starts, the player writes every block of the index
// itself (keeping what it holds): a file system that rewrites a written block
// in place then never needs room for the mapping, and the driver keeps the
// compiled shaders of one run for the next (software OpenGL compiles each of
// the first frames' shaders for tens of milliseconds otherwise). Where that
// cannot be made sure (no room for the index, a file system that writes a
// changed block elsewhere, a cache layout of the driver's other kinds) the
// cache is turned off for the run.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/folders.h"

// The driver's index: the cache's byte count, then 2^16 keys of 20 bytes.
constexpr uint64_t kDriverCacheIndexBytes = 8 + (uint64_t{1} << 16) * 20;

// The folder the driver keeps its cache in: "mesa_shader_cache" in
// MESA_SHADER_CACHE_DIR (or the older MESA_GLSL_CACHE_DIR), else in the
// user's cache folder; empty when none is known.
std::string ShaderDiskCacheFolder(const EnvironmentReader& reader = {});

// Makes the index in `folder` (made when missing) the driver's size with
// every block written, its bytes kept. Empty when done; otherwise why not.
std::string ReserveShaderCacheIndex(const std::string& folder);

// Keeps the driver's cache on with its index reserved, or turns it off for
// the run (the driver's switches set), and returns the log line that says
// which, with the room left on the cache's disk (the nearest existing folder
// above it is measured) when it can be read; nothing when the cache is off
// already. Call before the first OpenGL context is made.
std::optional<std::string> SettleShaderDiskCache();
