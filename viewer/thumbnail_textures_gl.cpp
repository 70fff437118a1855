// Thumbnail textures through the viewer's GL table.
#include <unordered_set>

#include "platform/main_thread.h"
#include "viewer/thumbnail_textures.h"
#include "viewer/gl_functions.h"

namespace {

// Names filled by an upload or a refill since NoteThumbnailTexturesDrawn last cleared them; being
// a set, it counts a texture filled twice between two draws once.
std::unordered_set<uint32_t>& FilledSinceDrawn() {
    static std::unordered_set<uint32_t> filled;
    DOVRANE_MAIN_THREAD_STATIC(filled);
    return filled;
}

// Float pictures keep their range: half and full float internal formats.
GLint InternalFormatFor(int32_t gl_type) {
    if (gl_type == kGlHalfFloat) return GL_RGBA16F;
    if (gl_type == kGlFloat) return GL_RGBA32F;
    return GL_RGBA8;
}

// The checks on the GL table and the picture come before glGenTextures, so a refused picture
// leaves no texture name behind.
uint32_t UploadThumbnail(const ThumbnailPicture& picture) {
    GlFunctions& gl = Gl();
    if (!gl.glGenTextures || !gl.glBindTexture || !gl.glTexImage2D || !gl.glTexParameteri || !gl.glPixelStorei)
        return 0;
    if (!IsUploadablePicture(picture)) return 0;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    if (texture == 0) return 0;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is filled. OpenGL's default minifying filter expects mipmaps, and with it the
    // texture would be incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows come without padding. Under an alignment of 8, a 3-pixel 8-bit row of 12 bytes would be
    // read as 16. The setting belongs to the context, not the texture, so 4, the OpenGL default,
    // is put back after the upload.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, InternalFormatFor(picture.gl_type), picture.width, picture.height, 0, GL_RGBA,
                    static_cast<GLenum>(picture.gl_type), picture.pixels);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    FilledSinceDrawn().insert(texture);
    return texture;
}

void DeleteThumbnail(uint32_t texture) {
    GlFunctions& gl = Gl();
    if (texture == 0 || !gl.glDeleteTextures) return;
    const GLuint name = texture;
    gl.glDeleteTextures(1, &name);
}

}  // namespace

bool RefillThumbnailTexture(uint32_t texture, const ThumbnailPicture& picture) {
    GlFunctions& gl = Gl();
    if (texture == 0 || !IsUploadablePicture(picture) || !gl.glBindTexture || !gl.glTexImage2D || !gl.glPixelStorei)
        return false;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glTexImage2D replaces the storage under the same name, so size and format may change while
    // the filters and wrap modes set at upload stay.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, InternalFormatFor(picture.gl_type), picture.width, picture.height, 0, GL_RGBA,
                    static_cast<GLenum>(picture.gl_type), picture.pixels);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    FilledSinceDrawn().insert(texture);
    return true;
}

bool ThumbnailTextureFilledSinceDrawn(uint32_t texture) { return FilledSinceDrawn().count(texture) != 0; }

bool AnyThumbnailTextureFilledSinceDrawn() { return !FilledSinceDrawn().empty(); }

// Call it after the draw that shows the textures: clearing earlier would hide a fill that is not
// on screen yet.
void NoteThumbnailTexturesDrawn() { FilledSinceDrawn().clear(); }

namespace {

class GlTextures final : public ThumbnailTextures {
public:
    uint32_t Upload(const ThumbnailPicture& picture) override { return UploadThumbnail(picture); }
    void Delete(uint32_t texture) override { DeleteThumbnail(texture); }
};

}  // namespace

ThumbnailTextures& GlThumbnailTextures() {
    static GlTextures textures;
    DOVRANE_MAIN_THREAD_STATIC(textures);
    return textures;
}
