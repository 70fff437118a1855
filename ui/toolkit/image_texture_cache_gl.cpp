// Graphics side of the panel picture cache.
#include <cstdint>

#include <GL/gl.h>

namespace detail {

void DeleteImageTextureWithGl(uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace detail
