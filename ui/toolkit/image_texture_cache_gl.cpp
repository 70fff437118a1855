// Graphics side of the panel picture cache and of the texture delete queue.
#include "ui/toolkit/texture_delete_queue.h"

#include <cstdint>

#include <GL/gl.h>

namespace detail {

void DeleteImageTextureWithGl(uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace detail

void DeleteTextureWithGl(uint32_t texture) { detail::DeleteImageTextureWithGl(texture); }
