/*
 * Creates OpenGL textures from RGBA pixels, counts them and reads them back. UploadRgbaTexture
 * checks its buffer's length and passes on to UploadTexture, which does the GL work and raises the
 * shared counter that InterfaceTextureUploads returns. Nothing here deletes a returned texture
 * name; that is left to the caller.
 */
#include "platform/main_thread.h"
#include "ui/toolkit/texture_upload.h"

#include <algorithm>
#include <cstddef>

#include <GL/gl.h>

int MaxTextureSide() {
    GLint card = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &card);
    return card > 0 ? std::min<int>(card, kTextureSideCap) : kTextureSideCap;
}

bool TextureSizeAllowed(int width, int height, int max_side) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side;
}

namespace {

uint64_t& UploadCount() {
    static uint64_t uploads = 0;
    DOVRANE_MAIN_THREAD_STATIC(uploads);
    return uploads;
}

}  // namespace

uint64_t InterfaceTextureUploads() { return UploadCount(); }

// The pointer carries no length: the caller must make sure it covers width x height x 4 samples of
// `gl_type`.
uint32_t UploadTexture(const void* pixels, int width, int height, uint32_t gl_type, bool nearest) {
    if (pixels == nullptr || width <= 0 || height <= 0) return 0;
    ++UploadCount();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    // OpenGL's default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete, so the filter must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, static_cast<GLenum>(gl_type), pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

uint32_t UploadRgbaTexture(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // For 100 x 50, 19999 bytes give 4999 pixels, then 49 full rows, which is below 50 and
    // refused.
    if (rgba.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) return 0;
    return UploadTexture(rgba.data(), width, height, GL_UNSIGNED_BYTE);
}

bool ReadInterfaceTextureRgba(uint32_t texture, int& width, int& height, std::vector<uint8_t>& rgba) {
    if (texture == 0) return false;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return false;
    }
    // glGetTexImage writes w x h x 4 bytes without knowing the vector's size, so it must be sized
    // first.
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    width = w;
    height = h;
    return true;
}
