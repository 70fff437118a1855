#pragma once
// An OpenGL texture with its size, and the two pictures of one icon file.
#include <cstdint>

// All zero when nothing was loaded.
struct TextureInfo {
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const TextureInfo&) const = default;
};

// The normal picture first, then the hover picture (all zero for icons
// loaded without one).
struct IconTextures {
    TextureInfo normal;
    TextureInfo hover;
    bool operator==(const IconTextures&) const = default;
};
