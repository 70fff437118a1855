#pragma once
// What an interface frame draws, kept as plain bytes: its display, each draw
// list's vertices and indices, and each command's clip, texture, ranges and
// callback. Two frames with the same record put the same pixels on screen as
// long as the textures and callback state they name are unchanged, so a
// frame equal to the one the window shows need not be drawn again; one that
// differs from it only in a few triangles (a figure's text) changes only the
// pixels those cover, which the window may draw alone.
#include <optional>
#include <vector>

struct ImDrawData;

// A rectangle of framebuffer pixels, from its top-left corner.
struct FramePixelArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

class DrawnFrameRecord {
public:
    // Reads the finished frame; answers whether it equals the kept one.
    bool TakeAndCompare(const ImDrawData& data, int framebuffer_width, int framebuffer_height);
    // The pixels in which the frame last taken differs from the kept one,
    // when every difference lies in triangles of the same lists and commands
    // (the same counts, clips, textures and callbacks) and touches no
    // callback's clip (the picture's pass draws beyond its triangles); none
    // otherwise, or when the area is more than half the window. Empty when
    // the frames draw the same pixels.
    std::optional<FramePixelArea> TakenChangesWithin() const;
    // The frame last taken was drawn: it is what the window shows now.
    void KeepTaken();
    // The window lost what it showed (uncovered, restored): the next frame is drawn.
    void Forget() { kept_valid_ = false; }

private:
    std::vector<unsigned char> taken_;
    std::vector<unsigned char> kept_;
    bool kept_valid_ = false;
};
