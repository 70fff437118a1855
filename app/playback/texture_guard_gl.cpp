#include "app/playback/texture_guard_gl.h"

#include <thread>
#include <vector>

#include "viewer/thumbnail_textures.h"
#include "media/cache/texture_guard.h"
#include "viewer/gl_functions.h"

namespace {

uint64_t GlTextureFingerprint(uint32_t texture) {
    GlFunctions& gl = Gl();
    if (!gl.glIsTexture || !gl.glGetTexLevelParameteriv || !gl.glBindTexture || !gl.glGetIntegerv) return 1;
    if (gl.glIsTexture(texture) != GL_TRUE) return 0;
    GLint previous = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, format = 0;
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return PackTextureFingerprint(width, height, format);
}

// The upload a graded thumbnail takes, as the timeline's own pictures do.
// Only the thread that owns the context may make a texture: elsewhere there
// is none, and the timeline makes the picture again later.
uint32_t GlCreateTexture(std::thread::id context_thread, int32_t width, int32_t height,
                         const std::vector<uint8_t>& rgba) {
    if (std::this_thread::get_id() != context_thread) return 0;
    const ThumbnailPicture picture{width, height, kGlUnsignedByte, rgba.data(), rgba.size()};
    return GlThumbnailTextures().Upload(picture);
}

}  // namespace

void InstallGlTextureGuard() {
    TextureGuard& guard = TextureGuard::Instance();
    std::lock_guard<std::mutex> lock(guard.mutex);
    if (!guard.fingerprint) guard.fingerprint = GlTextureFingerprint;
    if (!guard.delete_texture) guard.delete_texture = [](uint32_t texture) { GlThumbnailTextures().Delete(texture); };
    if (!guard.create_texture) {
        guard.create_texture = [context_thread = std::this_thread::get_id()](int32_t width, int32_t height,
                                                                             const std::vector<uint8_t>& rgba) {
            return GlCreateTexture(context_thread, width, height, rgba);
        };
    }
}
