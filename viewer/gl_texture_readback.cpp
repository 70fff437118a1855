/*
 * Copies a texture into memory in one blocking call, after asking the driver for the size so the
 * vector can be fitted to it.
 */
#include "viewer/gl_texture_readback.h"

#include <cstddef>

#include "viewer/gl_functions.h"

bool ReadTextureRGBA(uint32_t texture, int& width, int& height, std::vector<uint8_t>& bytes) {
    const GlFunctions& gl = Gl();
    if (texture == 0 || !gl.glGetTexImage || !gl.glGetTexLevelParameteriv) return false;

    gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLint level_width = 0;
    GLint level_height = 0;
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level_width);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level_height);
    if (level_width <= 0 || level_height <= 0) {
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        return false;
    }
    // The casts make the product size_t, so large textures do not overflow an int; 2 x 3 pixels
    // need 24 bytes.
    bytes.resize(static_cast<size_t>(level_width) * static_cast<size_t>(level_height) * 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    width = level_width;
    height = level_height;
    return true;
}
