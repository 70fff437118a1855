#pragma once
// What the start-up learns of the graphics card from the driver's texts, and
// the process-wide switches that follow from it.
#include <cstdint>
#include <string>

// BPTC (BC6H/BC7) textures: core from OpenGL 4.2, or listed as
// "GL_ARB_texture_compression_bptc" or "GL_EXT_texture_compression_bptc".
bool HasBptcSupport(const std::string& gl_version, const std::string& gl_extensions);

// True when the card keeps its textures in system RAM. 512 MiB or more of
// dedicated memory says no; then by name: software renderers and Apple GPUs
// share it, Intel graphics too (not the discrete Arc cards), AMD only its
// integrated Radeon graphics; any other card shares it when it has a little
// dedicated memory (0 = unknown, which says nothing).
bool GpuSharesSystemMemory(const std::string& renderer, uint64_t dedicated_video_memory);

// True when the vendor or the renderer names Intel, in any case.
bool IsIntelGpu(const std::string& vendor, const std::string& renderer);

// Set once at start-up, read from any thread. BPTC is off until known; the
// setting that keeps BC6H companions in VRAM can only be in force when it is on.
bool BptcAvailable();
void SetBptcAvailable(bool available);

// Texture uploads take the robust path (Intel drivers).
bool SafeTextureUploadMode();
void SetSafeTextureUploadMode(bool on);
