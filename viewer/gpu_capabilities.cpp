#include "viewer/gpu_capabilities.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

// Below this, a "dedicated" memory is a carve-out of system RAM.
constexpr uint64_t kSmallDedicatedMemory = 512ull * 1024 * 1024;

std::atomic<bool> g_bptc_available{false};
std::atomic<bool> g_safe_texture_upload{false};

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The whole extension name, not a prefix of a longer one.
bool ListsExtension(const std::string& extensions, std::string_view name) {
    for (std::size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool starts = at == 0 || extensions[at - 1] == ' ';
        const bool ends = end == extensions.size() || extensions[end] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

bool HasBptcSupport(const std::string& gl_version, const std::string& gl_extensions) {
    int major = 0, minor = 0;
    // Desktop version texts begin "major.minor"; anything else gives 0.0.
    if (std::sscanf(gl_version.c_str(), "%d.%d", &major, &minor) == 2 && (major > 4 || (major == 4 && minor >= 2)))
        return true;
    return ListsExtension(gl_extensions, "GL_ARB_texture_compression_bptc") ||
           ListsExtension(gl_extensions, "GL_EXT_texture_compression_bptc");
}

bool GpuSharesSystemMemory(const std::string& renderer, uint64_t dedicated_video_memory) {
    // Software rasterisers, Intel graphics and AMD's integrated "Radeon Graphics".
    static constexpr std::array<std::string_view, 7> kSharedMemoryNames = {
        "llvmpipe", "softpipe", "swrast", "software", "intel", "radeon graphics", "radeon(tm) graphics"};
    const std::string lowered = Lowered(renderer);
    for (const std::string_view name : kSharedMemoryNames)
        if (lowered.find(name) != std::string::npos) return true;
    return dedicated_video_memory > 0 && dedicated_video_memory < kSmallDedicatedMemory;
}

bool IsIntelGpu(const std::string& vendor, const std::string& renderer) {
    return Lowered(vendor).find("intel") != std::string::npos || Lowered(renderer).find("intel") != std::string::npos;
}

bool BptcAvailable() { return g_bptc_available.load(); }
void SetBptcAvailable(bool available) { g_bptc_available.store(available); }

bool SafeTextureUploadMode() { return g_safe_texture_upload.load(); }
void SetSafeTextureUploadMode(bool on) { g_safe_texture_upload.store(on); }
