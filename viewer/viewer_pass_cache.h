#pragma once
// The viewer's colour pass kept between frames. The pass turns the picture
// into display colour over the whole viewer, the costliest draw of a frame
// under software GL, while most frames change only the interface around it:
// the pixels it drew are copied aside after it, once a second frame in a row
// draws them, and a later frame whose pass would draw the same pixels draws
// that copy instead, over the same quad.
#include <array>
#include <cstdint>

#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"

struct ImDrawList;
struct ImDrawCmd;

// What the viewport hands the callbacks: the state to draw and the count of
// the pictures its textures received, which the state's texture names do not
// show (a new frame goes onto the same texture).
struct ViewerPassSources {
    const ViewerDrawState* state = nullptr;
    uint64_t pictures = 0;  // moves whenever a texture the pass samples shows something else
};

// Everything the pass's pixels depend on; equal keys draw equal pixels.
struct ViewerPassKey {
    ViewerDrawState state;                   // as shown: grades, CDLs, LUT, view transform, compare, orientation
    ViewerViewSwitches switches;             // difference, clipping marks, before/after
    uint32_t program = 0;                    // the variant of the program that draws it
    uint64_t pictures = 0;                   // ViewerPassSources::pictures
    uint32_t texture_a = 0;                  // the quad's texture
    std::array<float, 4> clip{};             // the quad's clip rectangle: the viewer's room
    std::array<ViewerQuadVertex, 6> quad{};  // the quad's corners as drawn: zoom, pan and placement
    ViewerDrawTarget display;                // the interface's display rectangle
    std::array<int32_t, 4> viewport{};       // the framebuffer's

    bool operator==(const ViewerPassKey&) const = default;
};

// The key of the pass that draws `sources` through `switches` as the quad of
// `quad_command` in `list`, for the interface's `display` and the GL
// `viewport`; false when that command is not a quad of six indices.
bool ViewerPassKeyOf(const ViewerPassSources& sources, const ViewerViewSwitches& switches, const ImDrawList& list,
                     const ImDrawCmd& quad_command, const ViewerDrawTarget& display,
                     const std::array<int32_t, 4>& viewport, ViewerPassKey& key);

// The viewport's callback before the picture's quad, its data a
// ViewerPassSources: the kept copy when its key is this frame's, else the
// pass as DrawViewerPicture draws it, marked to be kept when the frame before
// drew the same pass.
void DrawViewerPassOrCopy(const ImDrawList* parent_list, const ImDrawCmd* cmd);

// The callback right after the quad: copies what the pass just drew aside.
void KeepViewerPass(const ImDrawList* parent_list, const ImDrawCmd* cmd);

// The passes drawn, the passes copied aside and the copies drawn in their
// place so far.
struct ViewerPassCounts {
    uint64_t passes = 0;
    uint64_t keeps = 0;
    uint64_t copies = 0;
};
ViewerPassCounts ViewerPassCountsForTests();

// Forgets the copy (the next frame draws the pass) and zeroes the counts.
void ResetViewerPassCacheForTests();
