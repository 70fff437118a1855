#pragma once
// Setting a uniform of the program in use by its name. The location is looked
// up on every call; a name the program does not have (location -1) is
// ignored by OpenGL, so one setter serves the full and the reduced program.
#include <array>
#include <cstdint>

void SetUniformInt(uint32_t program, const char* name, int value);
void SetUniformFloat(uint32_t program, const char* name, float value);
void SetUniformVec2(uint32_t program, const char* name, float x, float y);
void SetUniformVec3(uint32_t program, const char* name, float x, float y, float z);
void SetUniformVec3(uint32_t program, const char* name, const std::array<float, 3>& value);
// Column-major, not transposed.
void SetUniformMat4(uint32_t program, const char* name, const std::array<float, 16>& columns);
