/*
 * Draws icon pictures in the colours of the palette. With a light idle glyph colour the picture is
 * tinted whole; with a dark one AddThemedImage asks ThemedIconLayers for two white masks, a
 * silhouette and a detail layer, and tints them separately. DeriveIconLayers computes the masks
 * from the pixels read back, or rejects pictures without a dark ground and distinct detail, which
 * are then tinted whole as well. Results are cached per texture, so read-back and upload happen on
 * first use; the cache and the replaceable GL functions are main-thread statics.
 */
#include "ui/toolkit/icon_layers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

#include <imgui.h>

#include "platform/main_thread.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/texture_upload.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr int kIconGlyphSlot = 17;
constexpr int kAccentWashSlot = 15;
constexpr int kIconSurfaceSlot = 90;
constexpr uint8_t kOpaqueAlpha = 200;
constexpr int kDarkDominantLimit = 100;
constexpr int kDetailDistance = 64;

// An empty function here means that the real read-back or upload is used.
struct LayerGl {
    detail::IconReadBack read_back;
    detail::IconUpload upload;
};

LayerGl& Gl() {
    static LayerGl gl;
    DOVRANE_MAIN_THREAD_STATIC(gl);
    return gl;
}

std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>>& Cache() {
    static std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

int Luma(const uint8_t* pixel) { return (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2] + 500) / 1000; }

// Opacity grows with the distance from the dominant luma, scaled so that the far end on either
// side reaches 255. With dominant 40, luma 40 gives 0 and luma 20 gives (20 * 255 + 20) / 40 =
// 128, which is then scaled by the pixel's own alpha.
int DetailAlpha(int luma, int alpha, int dominant) {
    int strength = 0;
    if (luma < dominant) {
        strength = ((dominant - luma) * 255 + dominant / 2) / dominant;
    } else {
        strength = ((luma - dominant) * 255 + (255 - dominant) / 2) / (255 - dominant);
    }
    strength = std::min(strength, 255);
    return strength * alpha / 255;
}

void DrawWhole(ImDrawList* draw_list, uint32_t texture, const ImVec2& top_left, const ImVec2& bottom_right,
               uint32_t colour) {
    draw_list->AddImage(GlTextureId(texture), top_left, bottom_right, ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), colour);
}

const ThemePalette& Applied() { return CurrentThemePalette(); }

}  // namespace

IconLayerPixels DeriveIconLayers(const std::vector<uint8_t>& rgba, int width, int height) {
    IconLayerPixels layers;
    if (width <= 0 || height <= 0 || rgba.empty()) return layers;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Dividing the buffer size avoids a count * 4 that could overflow.
    if (rgba.size() / 4 < count) return layers;

    std::array<std::size_t, 256> histogram{};
    std::size_t opaque = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = &rgba[i * 4];
        if (pixel[3] < kOpaqueAlpha) continue;
        ++histogram[static_cast<std::size_t>(Luma(pixel))];
        ++opaque;
    }
    // At least half the pixels must be opaque: 49 of 100 is rejected, 50 passes.
    if (2 * opaque < count) return layers;
    // max_element keeps the first of equal counts: the lower luma wins a tie.
    const int dominant = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    if (dominant >= kDarkDominantLimit) return layers;

    std::size_t far = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = &rgba[i * 4];
        if (pixel[3] < kOpaqueAlpha) continue;
        const int luma = Luma(pixel);
        if (luma < dominant - kDetailDistance || luma > dominant + kDetailDistance) ++far;
    }
    // Detail must cover at least 2 % of the opaque pixels: with 1000 opaque, 19 distant ones are
    // too few and 20 suffice.
    if (50 * far < opaque) return layers;

    // Both masks are white and differ only in alpha, so the colour given at drawing time becomes
    // their colour.
    layers.silhouette.assign(count * 4, 255);
    layers.detail.assign(count * 4, 255);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = &rgba[i * 4];
        layers.silhouette[i * 4 + 3] = pixel[3];
        // A dominant luma of 0 leaves only the "not darker" branch, whose divisor is 255.
        layers.detail[i * 4 + 3] = static_cast<uint8_t>(DetailAlpha(Luma(pixel), pixel[3], dominant));
    }
    layers.accepted = true;
    return layers;
}

std::pair<uint32_t, uint32_t> ThemedIconLayers(uint32_t texture) {
    if (texture == 0) return {0, 0};
    const auto found = Cache().find(texture);
    if (found != Cache().end()) return found->second;

    std::pair<uint32_t, uint32_t> pair{0, 0};
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const auto& read_back = Gl().read_back ? Gl().read_back : detail::IconReadBack(ReadInterfaceTextureRgba);
    const auto& upload = Gl().upload ? Gl().upload : detail::IconUpload(UploadRgbaTexture);
    if (read_back(texture, width, height, rgba)) {
        const IconLayerPixels layers = DeriveIconLayers(rgba, width, height);
        if (layers.accepted) {
            const uint32_t silhouette = upload(layers.silhouette, width, height);
            const uint32_t detail_layer = upload(layers.detail, width, height);
            if (silhouette != 0 && detail_layer != 0) pair = {silhouette, detail_layer};
        }
    }
    // Failures are stored as {0, 0} too, so a rejected picture is not read back again on the next
    // draw.
    Cache()[texture] = pair;
    return pair;
}

// Luma without the division: 128000 is 128 x 1000, so a grey of 128 counts as light and 127 does
// not. Alpha is ignored.
bool IsLightGlyphColour(uint32_t colour) {
    const uint32_t r = (colour >> IM_COL32_R_SHIFT) & 0xFF;
    const uint32_t g = (colour >> IM_COL32_G_SHIFT) & 0xFF;
    const uint32_t b = (colour >> IM_COL32_B_SHIFT) & 0xFF;
    return 299 * r + 587 * g + 114 * b >= 128000;
}

void AddThemedImage(ImDrawList* draw_list, const TextureInfo& texture, const ImVec2& top_left,
                    const ImVec2& bottom_right, uint32_t tint, uint32_t silhouette, uint32_t second_silhouette) {
    if (draw_list == nullptr) return;
    if (IsLightGlyphColour(Applied().packed[kIconGlyphSlot])) {
        DrawWhole(draw_list, texture.texture, top_left, bottom_right, tint);
        return;
    }
    const auto [silhouette_layer, detail_layer] = ThemedIconLayers(texture.texture);
    // The two layers are set together or not at all, so testing one is enough.
    if (detail_layer == 0) {
        DrawWhole(draw_list, texture.texture, top_left, bottom_right, tint);
        return;
    }
    // Back to front: surface, optional wash, then detail; in another order the surface would cover
    // the drawing.
    DrawWhole(draw_list, silhouette_layer, top_left, bottom_right, silhouette);
    if (second_silhouette != 0) DrawWhole(draw_list, silhouette_layer, top_left, bottom_right, second_silhouette);
    DrawWhole(draw_list, detail_layer, top_left, bottom_right, tint);
}

void AddThemedImageTinted(ImDrawList* draw_list, const TextureInfo& texture, const ImVec2& top_left,
                          const ImVec2& bottom_right, bool accented) {
    const ThemePalette& palette = Applied();
    const uint32_t tint = palette.packed[accented ? kThemeAccent : kIconGlyphSlot];
    const uint32_t second = accented ? palette.packed[kAccentWashSlot] : 0u;
    AddThemedImage(draw_list, texture, top_left, bottom_right, tint, palette.packed[kIconSurfaceSlot], second);
}

namespace detail {
void SetIconLayerGlForTest(IconReadBack read_back, IconUpload upload) {
    // The cache must be emptied along with the swap, or layers made by the earlier functions would
    // still be returned.
    Gl() = LayerGl{std::move(read_back), std::move(upload)};
    Cache().clear();
}
}  // namespace detail
