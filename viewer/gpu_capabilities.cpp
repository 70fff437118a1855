/*
 * Turns the driver's version, extension and renderer texts into yes/no answers about the graphics
 * card, and holds two process-wide switches. HasBptcSupport does not set the BPTC switch itself: a
 * caller has to pass its answer on through SetBptcAvailable. Until a setter runs, both switches
 * read false.
 */
#include "viewer/gpu_capabilities.h"

#include <algorithm>
#include <initializer_list>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "media/gpu/gpu_yuv_converter.h"

namespace {

// Below this, a "dedicated" memory is a carve-out of system RAM.
constexpr uint64_t kSmallDedicatedMemory = 512ull * 1024 * 1024;

std::atomic<bool> g_bptc_available{false};
std::atomic<bool> g_safe_texture_upload{false};

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The whole extension name, not a prefix of a longer one.
bool ListsExtension(const std::string& extensions, std::string_view name) {
    // The search goes on one character after a failed hit, so a longer name that comes first does
    // not hide the whole name later: in "GL_X_foo_bar GL_X_foo", the hit at 0 ends before "_", the
    // one at 13 ends the text and counts.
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
    // "4.6.0" gives 4 and 6 and passes; "4.1" or a text that does not begin with a number goes on
    // to the extension list.
    int major = 0, minor = 0;
    // Desktop version texts begin "major.minor"; anything else gives 0.0.
    if (std::sscanf(gl_version.c_str(), "%d.%d", &major, &minor) == 2 && (major > 4 || (major == 4 && minor >= 2)))
        return true;
    return ListsExtension(gl_extensions, "GL_ARB_texture_compression_bptc") ||
           ListsExtension(gl_extensions, "GL_EXT_texture_compression_bptc");
}

bool GpuSharesSystemMemory(const std::string& renderer, uint64_t dedicated_video_memory) {
    // Size is judged before names, so a name containing "vega" with 8 GiB is never matched against
    // the lists below.
    if (dedicated_video_memory >= kSmallDedicatedMemory) return false;
    const std::string lowered = Lowered(renderer);
    const auto holds = [&lowered](std::initializer_list<std::string_view> names) {
        for (const std::string_view name : names)
            if (lowered.find(name) != std::string::npos) return true;
        return false;
    };
    if (holds({"llvmpipe", "softpipe", "swiftshader", "software", "apple m", "apple gpu"})) return true;
    // Intel graphics share the RAM, except the discrete Arc cards.
    if (holds({"intel"})) return !holds({"arc(tm) a", "arc a", " arc b", "arc(tm) b"});
    // AMD's integrated Radeon graphics share it; its discrete cards do not.
    if (holds({"amd", "radeon"})) return holds({"radeon graphics", "vega", "780m", "760m", "680m", "660m"});
    return dedicated_video_memory > 0;
}

bool IsIntelGpu(const std::string& vendor, const std::string& renderer) { return IsIntelCardName(vendor, renderer); }

bool BptcAvailable() { return g_bptc_available.load(); }
void SetBptcAvailable(bool available) { g_bptc_available.store(available); }

bool SafeTextureUploadMode() { return g_safe_texture_upload.load(); }
void SetSafeTextureUploadMode(bool on) { g_safe_texture_upload.store(on); }
