#pragma once
// Dear ImGui's handle for an OpenGL texture name.
#include <cstdint>

#include <imgui.h>

inline ImTextureID GlTextureId(uint32_t texture) {
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture));
}
