#include "app/playback/texture_guard_gl.h"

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

// The thumbnails' own upload: linear filters, float samples kept.
uint32_t GlCreateTexture(int32_t width, int32_t height, const std::vector<float>& rgba) {
    ThumbnailPicture picture;
    picture.width = width;
    picture.height = height;
    picture.gl_type = kGlFloat;
    picture.pixels = rgba.data();
    picture.byte_size = rgba.size() * sizeof(float);
    return GlThumbnailTextures().Upload(picture);
}

}  // namespace

void InstallGlTextureGuard() {
    TextureGuard& guard = TextureGuard::Instance();
    std::lock_guard<std::mutex> lock(guard.mutex);
    if (!guard.fingerprint) guard.fingerprint = GlTextureFingerprint;
    if (!guard.delete_texture) guard.delete_texture = [](uint32_t texture) { GlThumbnailTextures().Delete(texture); };
    if (!guard.create_texture) guard.create_texture = GlCreateTexture;
}
