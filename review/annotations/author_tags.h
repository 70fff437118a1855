#pragma once
// Who drew what: the colour each author is shown in, the tag that names the
// author of the drawing under the pointer, and the authors line and the
// "Proposed" label of an annotated frame.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/stroke.h"

struct ImDrawList;

// The author's own colour (0xRRGGBB), or one of eight chosen by a one-byte
// hash of the name when it has none.
uint32_t AuthorDisplayColor(const AuthorStamp& author);
// The own colour's low 24 bits when `colour` is 0 or more, else one of the
// same eight chosen by the name's 32-bit FNV-1a hash.
uint32_t TagChipColor(const std::string& name, int32_t colour);
// For the authors line: `TagChipColor` of the author.
uint32_t FrameAuthorColour(const AuthorStamp& author);
// Lightened until it reads on a dark background.
uint32_t ReadableAuthorColour(uint32_t rgb);
// True when dark text reads better on the colour.
bool AuthorColourIsLight(uint32_t rgb);

// The distinct named authors of a frame's drawings in order of appearance,
// each with the colour of the first drawing that carries it.
std::vector<AuthorStamp> FrameAuthors(const std::vector<Stroke>& strokes);
// "Ana, Ben +2": at most two names and the count of the others.
std::string AuthorsLineText(const std::vector<std::string>& names);
// "Proposed", or "Proposed · Ana, Ben +1" with the proposers' names; empty
// when no drawing is proposed.
std::string ProposedLabel(const std::vector<Stroke>& strokes);

// A rounded tag in the author's colour with the name, its top-left at (x, y).
void DrawAuthorTag(ImDrawList& list, float x, float y, const AuthorStamp& author, float scale);
// The authors line, its bottom-right corner at the anchor; nothing when the
// frame has no named author or the line does not fit in `width`.
void DrawFrameAuthors(ImDrawList& list, float anchor_x, float anchor_y, float width, const std::vector<Stroke>& strokes,
                      float scale);

// The "Proposed" banner over an annotated frame's picture, centred in the
// picture whose bottom-right corner is the anchor (`width` is 0.6 of its
// width), with Keep and Remove under it when `with_buttons`.
struct ProposedBanner {
    bool drawn = false;
    std::string label;
    std::array<float, 4> keep{};  // screen rectangles; zero when not drawn
    std::array<float, 4> remove{};
    int32_t decision = -1;  // 1 Keep pressed, 0 Remove pressed
};
ProposedBanner DrawProposedBanner(ImDrawList& list, float anchor_x, float anchor_y, float width,
                                  const std::vector<Stroke>& strokes, float scale, bool with_buttons);

struct PaintCanvasContext;
// With the select tool (or none) over the viewer: the tag of the author of
// the drawing under the pointer, beside the pointer. The drawing is looked up
// again only when the pointer, the view, the frame or `edit_count` changed.
void DrawAuthorHoverTag(const PaintCanvasContext& context, uint64_t edit_count, float scale);
