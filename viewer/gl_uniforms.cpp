/*
 * Sets one uniform per call, looked up by name each time. The value goes to the program in use,
 * while `program` only serves the look-up, so that same program has to be in use already.
 */
#include "viewer/gl_uniforms.h"

#include "viewer/gl_functions.h"

namespace {

// A name the linked program does not use gives -1, which the glUniform calls silently ignore.
GLint LocationOf(uint32_t program, const char* name) { return Gl().glGetUniformLocation(program, name); }

}  // namespace

void SetUniformInt(uint32_t program, const char* name, int value) {
    Gl().glUniform1i(LocationOf(program, name), value);
}

void SetUniformFloat(uint32_t program, const char* name, float value) {
    Gl().glUniform1f(LocationOf(program, name), value);
}

void SetUniformVec2(uint32_t program, const char* name, float x, float y) {
    Gl().glUniform2f(LocationOf(program, name), x, y);
}

void SetUniformVec3(uint32_t program, const char* name, float x, float y, float z) {
    Gl().glUniform3f(LocationOf(program, name), x, y, z);
}

void SetUniformVec3(uint32_t program, const char* name, const std::array<float, 3>& value) {
    SetUniformVec3(program, name, value[0], value[1], value[2]);
}

// GL_FALSE means no transposing: elements 0 to 3 are the first column.
void SetUniformMat4(uint32_t program, const char* name, const std::array<float, 16>& columns) {
    Gl().glUniformMatrix4fv(LocationOf(program, name), 1, GL_FALSE, columns.data());
}
