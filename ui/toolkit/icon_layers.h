#pragma once
// Icons for the applied theme. The icons are drawn light on dark; where the
// theme's icon-glyph colour is dark (the light theme), a mostly dark icon is
// redrawn from two layers derived from it once: a silhouette in the surface
// colour and its markings in the glyph colour.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/toolkit/texture_info.h"

struct ImDrawList;
struct ImVec2;

struct IconLayerPixels {
    bool accepted = false;
    std::vector<uint8_t> silhouette;  // RGBA8, white with the source's alpha
    std::vector<uint8_t> detail;      // RGBA8, white with the markings' strength as alpha
};

// Derives the layers of an RGBA8 icon; refused (not accepted) when it has no
// pixels, fewer than half its pixels opaque (alpha 200 or more), a dominant
// luma of 100 or more, or less than 2 % of the opaque pixels far (more than
// 64) from the dominant luma.
IconLayerPixels DeriveIconLayers(const std::vector<uint8_t>& rgba, int width, int height);

// Silhouette and detail texture of an icon texture; both 0 when the icon does
// not qualify, could not be read back or uploaded, or for texture 0. Derived
// on the first ask and kept (refusals too) for the process.
std::pair<uint32_t, uint32_t> ThemedIconLayers(uint32_t texture);

// Whether a glyph colour (packed, R in the lowest byte) is light:
// 299 R + 587 G + 114 B of at least 128000.
bool IsLightGlyphColour(uint32_t colour);

// Draws one icon over the rectangle: plainly, tinted with `tint`, when the
// applied theme's glyph colour is light or the icon has no layers; else the
// silhouette tinted with `silhouette`, again with `second_silhouette` when not
// 0, then the detail layer tinted with `tint`.
void AddThemedImage(ImDrawList* draw_list, const TextureInfo& texture, const ImVec2& top_left,
                    const ImVec2& bottom_right, uint32_t tint, uint32_t silhouette, uint32_t second_silhouette);
// The common way to draw a themed icon: tinted with the accent or the glyph
// colour, on the icon-button surface (and the accent wash when accented).
void AddThemedImageTinted(ImDrawList* draw_list, const TextureInfo& texture, const ImVec2& top_left,
                          const ImVec2& bottom_right, bool accented);

namespace detail {
// Replaces the read-back and upload of the layer cache (tests count them);
// empty functions restore the OpenGL ones. Also empties the cache.
using IconReadBack = std::function<bool(uint32_t texture, int& width, int& height, std::vector<uint8_t>& rgba)>;
using IconUpload = std::function<uint32_t(const std::vector<uint8_t>& rgba, int width, int height)>;
void SetIconLayerGlForTest(IconReadBack read_back, IconUpload upload);
}  // namespace detail
