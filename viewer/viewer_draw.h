#pragma once
// Drawing the viewer picture: switches to the viewer program (or its
// OpenColorIO variant), points the vertex attributes at the interface
// library's vertex layout and sets every uniform and texture unit from one
// ViewerDrawState. The next draw of the picture's quad, with texture A bound
// on unit 0, then shows the graded, compared and oriented picture.
#include <array>
#include <cstdint>

#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_program_facts.h"

// Texture units of the viewer program.
inline constexpr int kTextureUnitA = 0;
inline constexpr int kTextureUnitB = 1;
inline constexpr int kTextureUnitViewLut = 2;

// The display rectangle that the projection maps onto the target: the
// interface's display position and size, or (0, 0, w, h) for an off-screen picture.
struct ViewerDrawTarget {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const ViewerDrawTarget&) const = default;
};

// The 20-byte vertex of the interface library's image quads: position at
// byte 0, UV at 8, colour as four normalised bytes at 16.
struct ViewerQuadVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t rgba = 0xFFFFFFFFu;

    bool operator==(const ViewerQuadVertex&) const = default;
};
static_assert(sizeof(ViewerQuadVertex) == 20, "the interface library's vertex is 20 bytes");

// Sets the program, attributes, uniforms and textures for `state` as shown
// through `switches`; returns the program used (0, with nothing done, when
// there is none). Main thread, context current, a vertex buffer bound.
uint32_t RenderViewerPicture(const ViewerDrawState& state, const ViewerDrawTarget& target,
                             const ViewerViewSwitches& switches);

// The program RenderViewerPicture draws `state` with as shown through `switches`.
uint32_t ViewerProgramFor(const ViewerDrawState& state, const ViewerViewSwitches& switches);

// Points vertex attributes 0 to 2 (Position, UV, Color) at ViewerQuadVertex's
// layout in the bound vertex buffer. Main thread, context current.
void PointAttributesAtQuadLayout();

// The same with `program` in place of the one RenderViewerPicture would pick
// (the full program of a variant, to show the two draw alike).
uint32_t RenderViewerPictureWith(uint32_t program, const ViewerDrawState& state, const ViewerDrawTarget& target,
                                 const ViewerViewSwitches& switches);

// The facts on screen that pick the variant of the program drawing `shown`
// (state.AsShown already applied).
ViewerProgramFacts ViewerPictureFacts(const ViewerDrawState& shown, const ViewerViewSwitches& switches);

// The orthographic projection of the target, column-major: top-left at
// (x, y) maps to (-1, 1).
std::array<float, 16> ViewerProjection(const ViewerDrawTarget& target);

// The difference gain as sent to the program: at most 16, and 1 below 2.
int32_t DifferenceGainSent(int32_t gain);

// The program the last RenderViewerPicture used (0 before any).
uint32_t LastViewerProgramUsed();

// The 1x1 opaque black picture that stands in for a missing B; made on first
// call (the binding of the active unit is kept).
uint32_t BlackTexture();

// The 1x1x1 zero 3-D texture that keeps unit 2 holding a 3-D texture when no
// view LUT is loaded; made on first call.
uint32_t EmptyViewLut();
