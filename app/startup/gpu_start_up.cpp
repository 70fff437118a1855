/*
 * Turns the driver's texts into settings for texture compression, memory budgeting and uploads,
 * BPTC first because it does not depend on the vendor text.
 */
#include "app/startup/gpu_start_up.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/gpu/vram_budget.h"
#include "session/gl_device_identity.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_driver_texts.h"
#include "viewer/gpu_capabilities.h"

void ApplyGlDriverTexts(const GlDriverTexts& texts) {
    SetBptcAvailable(HasBptcSupport(texts.version, texts.extensions));
    // The decode settings hold their own atomic copy of the answer, which must be stored again
    // whenever BPTC availability is set.
    DecodeSettings().card_takes_bc6h.store(BptcAvailable());
    if (!BptcAvailable())
        WriteInfoLog("[GL] No BPTC texture compression on this GPU: the 'BC6H companion in VRAM' setting stays off.");
    // Without a vendor text the identity, the memory note and the upload mode keep their earlier
    // values.
    if (texts.vendor.empty()) return;

    WriteInfoLog("OpenGL Vendor: " + texts.vendor + ", Renderer: " + texts.renderer);
    SetGlDeviceIdentity(texts.vendor, texts.renderer);
    // Logs "[Memory] GPU shares the system RAM..." or "...has its own memory".
    NoteGpuSharesSystemRam(GpuSharesSystemMemory(texts.renderer, AdapterDedicatedVideoMemory(glfwGetProcAddress)));
    if (IsIntelGpu(texts.vendor, texts.renderer)) {
        SetSafeTextureUploadMode(true);
        WriteInfoLog("Intel GPU detected (robust match). Enabling safe mode for texture uploads.");
    }
}
