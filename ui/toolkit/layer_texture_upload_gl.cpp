// OpenGL side of the layer texture cache: white texels whose alpha is the
// layer's coverage, sampled nearest so that the mask stays crisp.
#include <GL/gl.h>

#include "ui/toolkit/layer_texture_cache.h"
#include "ui/toolkit/texture_upload.h"

namespace {

class GlLayerTextureUploader final : public LayerTextureUploader {
public:
    uint32_t Create(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) override {
        return UploadTexture(rgba.data(), width, height, GL_UNSIGNED_BYTE, true);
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
