// OpenGL side of the layer texture cache: white texels whose alpha is the
// layer's coverage, sampled nearest so that the mask stays crisp.
#include <GL/gl.h>

#include "ui/toolkit/layer_texture_cache.h"

namespace {

class GlLayerTextureUploader final : public LayerTextureUploader {
public:
    uint32_t Create(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) override {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return name;
    }
    void Delete(uint32_t texture) override {
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
};

}  // namespace

std::shared_ptr<LayerTextureUploader> MakeGlLayerTextureUploader() {
    return std::make_shared<GlLayerTextureUploader>();
}
