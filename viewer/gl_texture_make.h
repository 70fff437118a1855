#pragma once
// Making a texture without disturbing what the active texture unit holds.
#include <cstdint>

#include "viewer/gl_functions.h"

// Generates a texture, binds it on `target`, runs `upload` (which fills it
// and sets its parameters) and binds back what `binding_query` reported.
template <typename Upload>
uint32_t MakeTextureKeepingBinding(GLenum target, GLenum binding_query, Upload upload) {
    const GlFunctions& gl = Gl();
    GLint previous = 0;
    gl.glGetIntegerv(binding_query, &previous);
    uint32_t texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(target, texture);
    upload();
    gl.glBindTexture(target, static_cast<uint32_t>(previous));
    return texture;
}
