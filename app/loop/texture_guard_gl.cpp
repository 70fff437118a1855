/*
 * Supplies the OpenGL hooks of the shared TextureGuard, which fingerprint, delete and create 2D
 * textures. Each hook checks that the GL functions it needs were loaded before it calls them.
 */
#include "app/loop/texture_guard_gl.h"

#include <vector>

#include "media/cache/texture_guard.h"
#include "viewer/gl_functions.h"

namespace {

uint64_t GlTextureFingerprint(uint32_t texture) {
    GlFunctions& gl = Gl();
    // Without these functions nothing can be checked, so the answer is a nonzero 1; a name GL does
    // not know as a texture gives 0.
    if (!gl.glIsTexture || !gl.glGetTexLevelParameteriv || !gl.glBindTexture || !gl.glGetIntegerv) return 1;
    if (gl.glIsTexture(texture) != GL_TRUE) return 0;
    GLint previous = 0;
    // The level queries read the bound texture, so the caller's binding is saved here and put back
    // after them.
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, format = 0;
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return PackTextureFingerprint(width, height, format);
}

void GlDeleteTexture(uint32_t texture) {
    GlFunctions& gl = Gl();
    if (!gl.glDeleteTextures) return;
    const GLuint name = texture;
    gl.glDeleteTextures(1, &name);
}

// An 8-bit texture of float RGBA pixels; the driver converts on upload.
uint32_t GlCreateTexture(int32_t width, int32_t height, const std::vector<float>& rgba) {
    GlFunctions& gl = Gl();
    if (!gl.glGenTextures || !gl.glBindTexture || !gl.glTexImage2D || !gl.glTexParameteri || !gl.glPixelStorei)
        return 0;
    // Four floats per pixel: 4 x 2 needs exactly 32 values. With a shorter buffer glTexImage2D
    // would read past its end.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return 0;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    if (texture == 0) return 0;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

void InstallGlTextureGuard() {
    TextureGuard& guard = TextureGuard::Instance();
    std::lock_guard<std::mutex> lock(guard.mutex);
    // Fills only empty hooks, so ones set earlier stay and a second call changes nothing.
    if (!guard.fingerprint) guard.fingerprint = GlTextureFingerprint;
    if (!guard.delete_texture) guard.delete_texture = GlDeleteTexture;
    if (!guard.create_texture) guard.create_texture = GlCreateTexture;
}
