#include "app/startup/gpu_start_up.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/gpu/vram_budget.h"
#include "session/gl_device_identity.h"
#include "viewer/gl_functions.h"
#include "viewer/gpu_capabilities.h"

namespace {

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// A core-profile context has no single extension text: the list is asked
// name by name.
std::string GlExtensionsText() {
    std::string joined = GlText(GL_EXTENSIONS);
    if (!joined.empty()) return joined;
    const auto get_stringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(LookUpGlFunction("glGetStringi"));
    if (get_stringi == nullptr) return joined;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(get_stringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name == nullptr) continue;
        if (!joined.empty()) joined += ' ';
        joined += name;
    }
    return joined;
}

}  // namespace

GlDriverTexts ReadGlDriverTexts() {
    GlDriverTexts texts;
    texts.version = GlText(GL_VERSION);
    texts.extensions = GlExtensionsText();
    texts.vendor = GlText(GL_VENDOR);
    texts.renderer = GlText(GL_RENDERER);
    return texts;
}

void ApplyGlDriverTexts(const GlDriverTexts& texts) {
    SetBptcAvailable(HasBptcSupport(texts.version, texts.extensions));
    DecodeSettings().card_takes_bc6h.store(BptcAvailable());
    if (!BptcAvailable())
        WriteDebugLog("[GL] No BPTC texture compression on this GPU: the 'BC6H companion in VRAM' setting stays off.");
    if (texts.vendor.empty()) return;

    WriteDebugLog("OpenGL Vendor: " + texts.vendor + ", Renderer: " + texts.renderer);
    SetGlDeviceIdentity(texts.vendor, texts.renderer);
    // Logs "[Memory] GPU shares the system RAM..." or "...has its own memory".
    NoteGpuSharesSystemRam(GpuSharesSystemMemory(texts.renderer, AdapterDedicatedVideoMemory(glfwGetProcAddress)));
    if (IsIntelGpu(texts.vendor, texts.renderer)) {
        SetSafeTextureUploadMode(true);
        WriteDebugLog("Intel GPU detected (robust match). Enabling safe mode for texture uploads.");
    }
}
