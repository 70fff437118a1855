#include "media/gpu/kvbx_gpu_decoder.h"

#include <string>

#include "foundation/debug_log.h"
#include "media/gpu/gpu_compute_entry_points.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/ht_cleanup_vlc_tables.h"
#include "media/gpu/vram_budget.h"

namespace {

constexpr const char* kEntryPointsMissing = "OpenGL 4.3 entry points missing";
constexpr const char* kTablesIncomplete = "VLC tables incomplete";
constexpr const char* kNoComputeDecoder =
    "the .kvbx compute decoder is not in this build; the processor decodes .kvbx frames";

struct KvbxGpuDecoder {
    GpuComputeEntryPoints gl;  // first: everything the decoder does calls through it
    GLuint vlc_buffer = 0;
    bool set_up = false;
    std::string reason;
};

KvbxGpuDecoder& Decoder() {
    static KvbxGpuDecoder decoder;
    return decoder;
}

std::string UploadVlcTables(KvbxGpuDecoder& d, const HtVlcTables& tables) {
    const auto wide = WidenHtVlcTables(tables);
    for (int i = 0; i < 16 && d.gl.glGetError() != GL_NO_ERROR; ++i) {
    }
    d.gl.glGenBuffers(1, &d.vlc_buffer);
    d.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, d.vlc_buffer);
    d.gl.glBufferData(GL_SHADER_STORAGE_BUFFER, sizeof(wide), wide.data(), GL_STATIC_DRAW);
    d.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    if (const GLenum error = d.gl.glGetError(); error != GL_NO_ERROR) {
        d.gl.glDeleteBuffers(1, &d.vlc_buffer);
        d.vlc_buffer = 0;
        return "the VLC table buffer could not be made (GL error " + std::to_string(error) + ")";
    }
    return {};
}

std::string SetUp(KvbxGpuDecoder& d) {
    if (!LoadGpuComputeEntryPoints(d.gl, InstalledGlProcLookup())) return kEntryPointsMissing;
    const HtVlcTables& tables = BuildHtj2kVlcTables();
    if (!tables.valid) return kTablesIncomplete;
    if (std::string failed = UploadVlcTables(d, tables); !failed.empty()) return failed;
    return kNoComputeDecoder;
}

}  // namespace

bool KvbxGpuUsable() { return false; }

void TickKvbxGpuDecoder() {
    KvbxGpuDecoder& d = Decoder();
    const bool on = GpuDecode().kvor_gpu_decode.load();
    if (on && !d.set_up) {
        d.set_up = true;
        d.reason = SetUp(d);
        WriteDebugLog("[KVOR GPU] " + d.reason);
        if (d.vlc_buffer != 0) ComputeVramRingBudget();  // its buffer now counts against the ring
    } else if (!on && d.set_up) {
        const bool held = d.vlc_buffer != 0;
        ReleaseKvbxGpuDecoder();
        if (held) ComputeVramRingBudget();
    }
}

std::string KvbxGpuReason() { return Decoder().reason; }

uint32_t KvbxGpuVlcBuffer() { return Decoder().vlc_buffer; }

uint64_t KvbxGpuVramBytes() { return Decoder().vlc_buffer != 0 ? 8192 : 0; }

void ReleaseKvbxGpuDecoder() {
    KvbxGpuDecoder& d = Decoder();
    if (d.vlc_buffer != 0 && d.gl.glDeleteBuffers) d.gl.glDeleteBuffers(1, &d.vlc_buffer);
    d = KvbxGpuDecoder{};
}

void ResetKvbxGpuDecoderForTest() { Decoder() = KvbxGpuDecoder{}; }
