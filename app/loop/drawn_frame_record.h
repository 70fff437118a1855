#pragma once
// What an interface frame draws, kept as plain bytes: its display, each draw
// list's vertices and indices, and each command's clip, texture, ranges and
// callback. Two frames with the same record put the same pixels on screen as
// long as the textures and callback state they name are unchanged, so a
// frame equal to the one the window shows need not be drawn again.
#include <cstdint>
#include <functional>
#include <vector>

struct ImDrawData;

// Whether a command of the frame draws a texture that `filled` names: a
// picture written into a texture since the screen was drawn changes what
// the same draw lists show.
bool FrameDrawsAnyTexture(const ImDrawData& data, const std::function<bool(std::uintptr_t texture)>& filled);

class DrawnFrameRecord {
public:
    // Reads the finished frame; answers whether it equals the kept one.
    bool TakeAndCompare(const ImDrawData& data, int framebuffer_width, int framebuffer_height);
    // The frame last taken was drawn: it is what the window shows now.
    void KeepTaken();
    // The window lost what it showed (uncovered, restored): the next frame is drawn.
    void Forget() { kept_valid_ = false; }

private:
    std::vector<unsigned char> taken_;
    std::vector<unsigned char> kept_;
    bool kept_valid_ = false;
};
