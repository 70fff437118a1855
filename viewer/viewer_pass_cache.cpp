#include "viewer/viewer_pass_cache.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_program_build.h"
#include "viewer/gl_uniforms.h"
#include "viewer/viewer_draw_callback.h"
#include "viewer/viewer_draw_cdl_refresh.h"
#include "viewer/viewer_program_text.h"

namespace {

// A unit the viewer program and the OpenColorIO variant's LUTs leave free.
constexpr int kTextureUnitPassCopy = 15;

// Each pixel of the quad takes the kept pixel at its own place: the copy
// covers exactly the pixels the pass covered, whatever the quad's fractions.
constexpr const char* kCopyFragmentGlsl = R"glsl(#version 130
        uniform sampler2D Kept;
        uniform vec2 Origin;
        in vec2 Frag_UV;
        in vec4 Frag_Color;
        out vec4 Out_Color;
        void main()
        {
            Out_Color = texelFetch(Kept, ivec2(gl_FragCoord.xy - Origin), 0);
        }
)glsl";

// Where the copy sits in the framebuffer (GL's lower-left origin).
struct PixelBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The texture format that holds the read framebuffer's pixels unchanged.
struct CopyFormat {
    GLint internal_format = GL_RGBA8;
    GLenum type = GL_UNSIGNED_BYTE;

    bool operator==(const CopyFormat&) const = default;
};

struct PassCache {
    std::optional<ViewerPassKey> kept;     // the key of the pixels in `texture`
    std::optional<ViewerPassKey> pending;  // the pass drawn this frame, kept after its quad
    std::optional<ViewerPassKey> last;     // the pass drawn by the frame before
    uint32_t texture = 0;
    PixelBox box;
    CopyFormat format;
    uint32_t program = 0;
    bool program_tried = false;
    ViewerPassCounts counts;
};

PassCache& Cache() {
    static PassCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

uint32_t CopyProgram(PassCache& cache) {
    if (cache.program_tried) return cache.program;
    cache.program_tried = true;
    cache.program = CompileGlProgram(kViewerVertexGlsl, kCopyFragmentGlsl, false, ErrorLogSink());
    return cache.program;
}

bool CopyFunctionsLoaded() {
    const GlFunctions& gl = Gl();
    return gl.glCopyTexSubImage2D && gl.glDisable && gl.glGetIntegerv && gl.glTexImage2D;
}

std::array<int32_t, 4> CurrentViewport() {
    std::array<GLint, 4> viewport{};
    Gl().glGetIntegerv(GL_VIEWPORT, viewport.data());
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

// The scissor the interface set for the quad, inside the viewport.
PixelBox ScissorInViewport(const std::array<int32_t, 4>& viewport) {
    std::array<GLint, 4> scissor{};
    Gl().glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    const int32_t left = std::max(scissor[0], viewport[0]);
    const int32_t bottom = std::max(scissor[1], viewport[1]);
    const int32_t right = std::min(scissor[0] + scissor[2], viewport[0] + viewport[2]);
    const int32_t top = std::min(scissor[1] + scissor[3], viewport[1] + viewport[3]);
    return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

CopyFormat ReadFramebufferFormat() {
    const GlFunctions& gl = Gl();
    CopyFormat format;
    if (!gl.glGetFramebufferAttachmentParameteriv) return format;
    GLint framebuffer = 0;
    GLint buffer = GL_BACK;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    gl.glGetIntegerv(GL_READ_BUFFER, &buffer);
    GLenum attachment = static_cast<GLenum>(buffer);
    if (framebuffer == 0) attachment = buffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    GLint component = GL_UNSIGNED_NORMALIZED;
    GLint red_bits = 8;
    gl.glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
                                             &component);
    gl.glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE,
                                             &red_bits);
    if (component == GL_FLOAT) return {GL_RGBA32F, GL_FLOAT};
    if (red_bits > 8) return {GL_RGBA16, GL_UNSIGNED_SHORT};
    return format;
}

void BindOnCopyUnit(uint32_t texture) {
    const GlFunctions& gl = Gl();
    gl.glActiveTexture(GL_TEXTURE0 + kTextureUnitPassCopy);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
}

// Makes the texture the size and format of `box`; its pixels are then undefined.
void ShapeTexture(PassCache& cache, const PixelBox& box, const CopyFormat& format) {
    const GlFunctions& gl = Gl();
    const bool fresh = cache.texture == 0;
    if (fresh) gl.glGenTextures(1, &cache.texture);
    BindOnCopyUnit(cache.texture);
    if (fresh) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (fresh || box.width != cache.box.width || box.height != cache.box.height || !(format == cache.format)) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, format.internal_format, box.width, box.height, 0, GL_RGBA, format.type,
                        nullptr);
    }
    cache.box = box;
    cache.format = format;
}

void DrawCopy(PassCache& cache, const ViewerDrawTarget& display) {
    const GlFunctions& gl = Gl();
    const uint32_t program = cache.program;
    gl.glUseProgram(program);
    PointAttributesAtQuadLayout();
    SetUniformMat4(program, "ProjMtx", ViewerProjection(display));
    SetUniformInt(program, "Kept", kTextureUnitPassCopy);
    SetUniformVec2(program, "Origin", static_cast<float>(cache.box.x), static_cast<float>(cache.box.y));
    BindOnCopyUnit(cache.texture);
    gl.glActiveTexture(GL_TEXTURE0);
    // The kept pixels are the final ones; the interface's state comes back
    // with its reset after the quad.
    gl.glDisable(GL_BLEND);
    ++cache.counts.copies;
}

const ImDrawCmd* QuadAfter(const ImDrawList& list, const ImDrawCmd* callback) {
    const ImDrawCmd* next = callback + 1;
    if (callback < list.CmdBuffer.begin() || next >= list.CmdBuffer.end()) return nullptr;
    return next->UserCallback == nullptr ? next : nullptr;
}

}  // namespace

bool ViewerPassKeyOf(const ViewerPassSources& sources, const ViewerViewSwitches& switches, const ImDrawList& list,
                     const ImDrawCmd& quad_command, const ViewerDrawTarget& display,
                     const std::array<int32_t, 4>& viewport, ViewerPassKey& key) {
    if (sources.state == nullptr || quad_command.ElemCount != key.quad.size()) return false;
    if (quad_command.IdxOffset + quad_command.ElemCount > static_cast<unsigned>(list.IdxBuffer.Size)) return false;
    key.state = sources.state->AsShown(switches.show_before);
    key.switches = switches;
    key.program = ViewerProgramFor(*sources.state, switches);
    key.pictures = sources.pictures;
    key.texture_a = static_cast<uint32_t>(reinterpret_cast<intptr_t>(quad_command.GetTexID()));
    key.clip = {quad_command.ClipRect.x, quad_command.ClipRect.y, quad_command.ClipRect.z, quad_command.ClipRect.w};
    for (size_t corner = 0; corner < key.quad.size(); ++corner) {
        const unsigned index =
            quad_command.VtxOffset + list.IdxBuffer[static_cast<int>(quad_command.IdxOffset + corner)];
        if (index >= static_cast<unsigned>(list.VtxBuffer.Size)) return false;
        const ImDrawVert& vertex = list.VtxBuffer[static_cast<int>(index)];
        key.quad[corner] = {vertex.pos.x, vertex.pos.y, vertex.uv.x, vertex.uv.y, vertex.col};
    }
    key.display = display;
    key.viewport = viewport;
    return true;
}

void DrawViewerPassOrCopy(const ImDrawList* parent_list, const ImDrawCmd* cmd) {
    const auto* sources = static_cast<const ViewerPassSources*>(cmd->UserCallbackData);
    if (!sources || !sources->state) return;
    if (sources->state == &MainViewerDrawState()) UpdateViewerCdlState();
    PassCache& cache = Cache();
    cache.pending.reset();
    const ViewerDrawTarget display = InterfaceDisplayTarget();
    const ViewerViewSwitches& switches = MainViewerViewSwitches();
    const ImDrawCmd* quad = QuadAfter(*parent_list, cmd);
    ViewerPassKey key;
    const bool keyed = quad && CopyFunctionsLoaded() &&
                       ViewerPassKeyOf(*sources, switches, *parent_list, *quad, display, CurrentViewport(), key);
    if (keyed && cache.kept == key && CopyProgram(cache) != 0) {
        DrawCopy(cache, display);
        return;
    }
    cache.kept.reset();
    const bool drawn = RenderViewerPicture(*sources->state, display, switches) != 0;
    if (drawn) ++cache.counts.passes;
    // A pass is kept once a frame draws it again: a playing picture, new each
    // frame, is never copied aside, and the first frame of a picture (the
    // first picture of a start among them) is not held up by the copy's
    // first compile.
    if (drawn && keyed && cache.last == key) cache.pending = key;
    cache.last.reset();
    if (drawn && keyed) cache.last = std::move(key);
}

void KeepViewerPass(const ImDrawList*, const ImDrawCmd*) {
    PassCache& cache = Cache();
    if (!cache.pending) return;
    std::optional<ViewerPassKey> key = std::move(cache.pending);
    cache.pending.reset();
    GLint sample_buffers = 0;
    Gl().glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    const PixelBox box = ScissorInViewport(key->viewport);
    // A multisampled framebuffer cannot be copied from, and an empty box holds nothing.
    if (sample_buffers != 0 || box.width == 0 || box.height == 0 || CopyProgram(cache) == 0) return;
    ShapeTexture(cache, box, ReadFramebufferFormat());
    Gl().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, box.x, box.y, box.width, box.height);
    Gl().glActiveTexture(GL_TEXTURE0);
    ++cache.counts.keeps;
    cache.kept = std::move(key);
}

ViewerPassCounts ViewerPassCountsForTests() { return Cache().counts; }

void ResetViewerPassCacheForTests() {
    PassCache& cache = Cache();
    cache.kept.reset();
    cache.pending.reset();
    cache.last.reset();
    cache.counts = {};
}
