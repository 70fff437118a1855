/*
 * Copies framebuffer pixels towards the CPU without stalling: the read goes into a pixel-pack
 * buffer, and a fence set behind it tells when the buffer holds the picture.
 * LoadReadbackGlFunctions has to return true first, because the other functions call through both
 * tables without testing their entries. ReadIntoPackBuffer leaves its buffer bound and the pack
 * settings changed, which is what SavedGlState is there to undo; the two create functions put back
 * their own bindings. Nothing here deletes the names and fences handed out, so that falls to the
 * caller.
 */
#include "viewer/framebuffer_readback.h"

#include "platform/main_thread.h"
#include "viewer/gl_functions.h"

ReadbackGl& ReadbackGlExtra() {
    static ReadbackGl gl;
    DOVRANE_MAIN_THREAD_STATIC(gl);
    return gl;
}

bool LoadReadbackGlFunctions() {
    ReadbackGl& x = ReadbackGlExtra();
    // Only success is remembered, so a call made before the main table was filled does not spoil a
    // later one.
    if (x.loaded) return true;
    const GlFunctions& g = Gl();
    // Mapping, clearing and deleting entries are tested although no function here calls them, so
    // one true result also covers the steps around a read.
    if (!g.glGenBuffers || !g.glDeleteBuffers || !g.glBindBuffer || !g.glBufferData || !g.glMapBufferRange ||
        !g.glUnmapBuffer || !g.glFenceSync || !g.glClientWaitSync || !g.glDeleteSync || !g.glGenFramebuffers ||
        !g.glDeleteFramebuffers || !g.glBindFramebuffer || !g.glFramebufferTexture2D || !g.glGenTextures ||
        !g.glBindTexture || !g.glTexImage2D || !g.glTexParameteri || !g.glDeleteTextures || !g.glGetIntegerv ||
        !g.glPixelStorei || !g.glClearColor || !g.glClear || !g.glViewport)
        return false;
    x.ReadPixels = reinterpret_cast<decltype(x.ReadPixels)>(LookUpGlFunction("glReadPixels"));
    x.BlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(LookUpGlFunction("glBlitFramebuffer"));
    x.CheckFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(LookUpGlFunction("glCheckFramebufferStatus"));
    x.Enable = reinterpret_cast<decltype(x.Enable)>(LookUpGlFunction("glEnable"));
    x.Disable = reinterpret_cast<decltype(x.Disable)>(LookUpGlFunction("glDisable"));
    x.IsEnabled = reinterpret_cast<decltype(x.IsEnabled)>(LookUpGlFunction("glIsEnabled"));
    x.GetFloatv = reinterpret_cast<decltype(x.GetFloatv)>(LookUpGlFunction("glGetFloatv"));
    x.loaded = x.ReadPixels && x.BlitFramebuffer && x.CheckFramebufferStatus && x.Enable && x.Disable && x.IsEnabled &&
               x.GetFloatv;
    return x.loaded;
}

void SavedGlState::Save() {
    const GlFunctions& g = Gl();
    g.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
    g.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fb);
    g.glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
    g.glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    g.glGetIntegerv(GL_PACK_ROW_LENGTH, &row_length);
    g.glGetIntegerv(GL_PACK_SKIP_ROWS, &skip_rows);
    g.glGetIntegerv(GL_PACK_SKIP_PIXELS, &skip_pixels);
    g.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    g.glGetIntegerv(GL_VIEWPORT, viewport);
    // IsEnabled comes from the extra table, so Save would call a null pointer before a successful
    // load.
    scissor = ReadbackGlExtra().IsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    saved = true;
}

void SavedGlState::Restore() const {
    // Without a Save the fields hold their defaults, and applying them would unbind everything and
    // set a 0 x 0 viewport.
    if (!saved) return;
    const GlFunctions& g = Gl();
    g.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_fb));
    g.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_fb));
    // While a pack buffer stays bound, later pixel reads take their pointer as an offset into it,
    // so the old binding has to return.
    g.glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack_buffer));
    g.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    g.glPixelStorei(GL_PACK_ROW_LENGTH, row_length);
    g.glPixelStorei(GL_PACK_SKIP_ROWS, skip_rows);
    g.glPixelStorei(GL_PACK_SKIP_PIXELS, skip_pixels);
    g.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    g.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) ReadbackGlExtra().Enable(GL_SCISSOR_TEST);
    else
        ReadbackGlExtra().Disable(GL_SCISSOR_TEST);
}

bool CreateRgba8Target(int32_t width, int32_t height, GLuint& texture, GLuint& framebuffer) {
    const GlFunctions& gl = Gl();
    GLint old_texture = 0, old_draw = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_texture);
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &old_draw);
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete for sampling.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Only the draw target is used, so the read framebuffer binding needs no saving here.
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The check looks at the framebuffer bound now, so it has to run before the old one is bound
    // back.
    const bool complete = ReadbackGlExtra().CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old_texture));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(old_draw));
    return complete;
}

GLuint CreatePackBuffer(int32_t width, int32_t height) {
    const GlFunctions& gl = Gl();
    GLint old_pack = 0;
    gl.glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &old_pack);
    GLuint pack = 0;
    gl.glGenBuffers(1, &pack);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, pack);
    // Widening the first factor makes the whole product GLsizeiptr: 1920 x 1080 gives 8294400
    // bytes, and on a 64-bit build 32768 x 32768 gives 4294967296, which an int could not hold.
    gl.glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr{width} * height * 4, nullptr, GL_STREAM_READ);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(old_pack));
    return pack;
}

GLsync ReadIntoPackBuffer(GLuint pack, int32_t width, int32_t height) {
    const GlFunctions& gl = Gl();
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, pack);
    // An RGBA row is a multiple of 4 bytes (width 3 gives 12), so alignment 4 adds no padding. The
    // three zeros clear row length and skips left by others, which would move the data away from
    // the layout CreatePackBuffer sized.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    gl.glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // With a pack buffer bound, the null pointer means offset 0 and the call need not wait for the
    // copy.
    ReadbackGlExtra().ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool FenceSignalled(GLsync fence) {
    // A time-out and a failed wait both give false, so a caller cannot tell an error from a read
    // still under way.
    const GLenum wait = Gl().glClientWaitSync(fence, 0, 0);
    return wait == GL_ALREADY_SIGNALED || wait == GL_CONDITION_SATISFIED;
}

bool FenceSignalledWithin(GLsync fence, uint64_t nanoseconds) {
    // Without the flush the fence could still sit in the unsent command queue, and the wait would
    // run out for nothing.
    const GLenum wait = Gl().glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, nanoseconds);
    return wait == GL_ALREADY_SIGNALED || wait == GL_CONDITION_SATISFIED;
}
