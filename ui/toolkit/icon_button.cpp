/*
 * Draws one icon button and reports whether it was clicked. DrawIconButton settles the size,
 * submits an invisible library button for the input, reads its hover state and rectangle back,
 * then paints over it. A button with a texture gets a tinted picture; otherwise ToggleColors or
 * the caller's background decides the colours and DrawIconButtonGlyph draws the vector glyph.
 * Shapes go through one GlyphPen and can be recorded, while the picture goes straight to the
 * window's draw list. The sound state is read from TimelineTracks() at draw time.
 */
#include "ui/toolkit/icon_button.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <imgui_internal.h>

#include "playback/timeline/track_view_flags.h"
#include "ui/fonts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_layers.h"
#include "ui/toolkit/kit_scale.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// Palette slots of the icon buttons.
constexpr int kAccent = 11;
constexpr int kText = 7;
// A disabled glyph is no text to read: it stays dimmer than the disabled
// captions so that it reads as off beside them.
constexpr int kDisabledGlyph = 67;
constexpr int kAccentWash = 15;
// Besides colouring idle glyphs, this slot decides in ToggleColors how the colours are made: a
// light colour here selects the multiplied colours, a dark one the layered surface and wash.
constexpr int kIconGlyph = 17;
constexpr int kTransparent = 41;
constexpr int kMutedTint = 88;
constexpr int kMutedStrike = 89;
constexpr int kIconSurface = 90;
constexpr int kIconSurfaceHovered = 91;
constexpr int kGivenGlyphIdle = 94;
constexpr int kGivenGlyphHovered = 95;
constexpr int kGivenGlyphActive = 96;
constexpr int kEraserTop = 97;
constexpr int kWatermarkIdle = 98;
constexpr int kWatermarkLit = 99;
constexpr int kSurfaceFactor = 100;
constexpr int kGlyphFactor = 101;
constexpr int kMenuTriangleIdle = 104;
constexpr int kMenuTriangleHovered = 105;
constexpr int kMenuTriangleActive = 106;
constexpr int kClearIdle = 107;
constexpr int kClearHovered = 108;

constexpr float kDefaultSide = 34.0f;
constexpr float kPi = 3.14159265358979323846f;

uint32_t C(int slot) { return ThemeColorU32(slot); }

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

int Luma(uint32_t colour) {
    return static_cast<int>((Channel(colour, IM_COL32_R_SHIFT) * 299 + Channel(colour, IM_COL32_G_SHIFT) * 587 +
                             Channel(colour, IM_COL32_B_SHIFT) * 114 + 500) /
                            1000);
}

// A size is taken as given only when both sides are positive; a positive width alone is dropped
// and derived anew from the height. With a height of 34, a 64 x 32 picture gives a width of
// round(2 x 34) = 68, and without picture dimensions the button is square.
ImVec2 ResolvedSize(ImVec2 size, const IconTextures& picture, float scale) {
    if (size.x > 0.0f && size.y > 0.0f) return size;
    const float height = size.y > 0.0f ? size.y : kDefaultSide * kit::S1(scale);
    float width = height;
    const TextureInfo& normal = picture.normal;
    if (normal.width >= 1 && normal.height >= 1) {
        width = std::round(static_cast<float>(normal.width) / static_cast<float>(normal.height) * height);
    }
    return ImVec2(width, height);
}

// Whether this button shows the muted picture: the volume button while the sound is off.
bool ShowsMutedPicture(const char* id) {
    if (id == nullptr) return false;
    if (std::strcmp(id, "##Volume") == 0) return !TimelineTracks().sound_on;
    return false;
}

// The library button with every colour transparent and no frame; kept out of
// keyboard and gamepad navigation.
bool InvisibleFrameButton(const char* id, ImVec2 size) {
    const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(C(kTransparent));
    for (ImGuiCol col :
         {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_Border, ImGuiCol_BorderShadow}) {
        ImGui::PushStyleColor(col, clear);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    // NoNav sits on the item flag stack, not the style stacks, so it has its own pop. The pops
    // below must match the pushes, five colours from the loop and two style variables, or later
    // widgets would inherit the leftovers.
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
    const bool clicked = ImGui::Button(id, size);
    ImGui::PopItemFlag();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
    return clicked;
}

// Cuts each coordinate on its own, so the drawn side can differ from the requested one: 10.6 to
// 45.1 is a side of 34.5 but becomes 10 to 45, a side of 35.
ImVec2 Truncated(ImVec2 p) { return ImVec2(std::trunc(p.x), std::trunc(p.y)); }

// The "W" of the watermark button.
void DrawWatermarkLetter(GlyphPen& pen, ImVec2 centre, uint32_t themed_colour, const IconGlyphContext& context) {
    ImFont* font = nullptr;
    float size = 0.0f;
    float nudge = 0.0f;
    uint32_t colour = themed_colour;
    if (context.themed_background) {
        font = LockupFont600();
        size = std::round(context.item_height * 0.915f);
    } else {
        size = context.item_height * 1.08f;
        nudge = std::max(std::round(context.scale), 1.0f);
        colour = C(context.active || context.hovered ? kWatermarkLit : kWatermarkIdle);
    }
    if (font == nullptr) font = ImGui::GetFont();
    if (font == nullptr || size <= 0.0f) return;
    const ImVec2 text_size = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "W");
    float top = 0.0f;
    float bottom = text_size.y;
    if (const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>('W'))) {
        // Glyph bounds are stored at the font's baked size and must be scaled to the drawn one:
        // baked at 16 and drawn at 32, Y0 = 3 and Y1 = 14 become 6 and 28, so the text starts 17
        // above the centre. Without a glyph for W, the line height is centred instead of the ink.
        const float baked = font->FontSize > 0.0f ? size / font->FontSize : 1.0f;
        top = glyph->Y0 * baked;
        bottom = glyph->Y1 * baked;
    }
    // Half the nudge is taken off so that both copies are centred as a pair: width 30, nudge 2 and
    // centre 100 put them at 84 and 86, covering 84 to 116.
    const ImVec2 at(centre.x - (text_size.x + nudge) / 2.0f, centre.y - (top + bottom) / 2.0f);
    pen.Text(font, size, at, colour, "W");
    if (!context.themed_background) pen.Text(font, size, ImVec2(at.x + nudge, at.y), colour, "W");
}

}  // namespace

// Disabled wins over active, and active over hovered. `base` is the state colour for the surface
// and `glyph` the one for the drawing; they part only when disabled, where the surface keeps the
// idle colour and the glyph alone dims. A light idle glyph returns early with no overlay, since
// there the active state already shows in the multiplied surface.
ToggleColorSet ToggleColors(bool active, bool hovered, bool disabled) {
    uint32_t glyph = 0;
    uint32_t base = 0;
    if (!disabled) {
        glyph = base = C(active ? kAccent : hovered ? kText : kIconGlyph);
    } else {
        glyph = C(kDisabledGlyph);
        base = C(kIconGlyph);
    }
    if (IsLightGlyphColour(C(kIconGlyph))) {
        return {MultiplyPackedColors(C(kSurfaceFactor), base), 0u, MultiplyPackedColors(C(kGlyphFactor), glyph)};
    }
    // The glyph's alpha is the luma distance of the two factors, relative to the largest distance
    // possible from u on that side. With t = 60 and u = 240, v = 240 and w = (180 * 255 + 120) /
    // 240 = 191, so an opaque glyph gets alpha 191. v is 0 only when both lumas are 255, which
    // means no contrast and an alpha of 0.
    const int t = Luma(C(kGlyphFactor));
    const int u = Luma(C(kSurfaceFactor));
    const int v = t < u ? u : 255 - u;
    const int w = v == 0 ? 0 : (std::abs(u - t) * 255 + v / 2) / v;
    const uint32_t alpha = static_cast<uint32_t>(std::min(w, 255)) * Channel(glyph, IM_COL32_A_SHIFT) / 255u;
    ToggleColorSet set;
    set.background = C(hovered && !disabled ? kIconSurfaceHovered : kIconSurface);
    set.overlay = active && !disabled ? C(kAccentWash) : 0u;
    set.glyph = WithPackedAlpha(glyph, alpha);
    return set;
}

void DrawIconMenuTriangle(GlyphPen& pen, ImVec2 max, bool active, bool hovered, float k) {
    const uint32_t colour = C(active ? kMenuTriangleActive : hovered ? kMenuTriangleHovered : kMenuTriangleIdle);
    pen.Triangle(ImVec2(max.x - 8.0f * k, max.y - 6.0f * k), ImVec2(max.x - 3.0f * k, max.y - 6.0f * k),
                 ImVec2(max.x - 5.5f * k, max.y - 3.0f * k), colour);
}

// Glyphs are laid out in units of about -1 to 1 around c, with y growing downwards, and u turns
// those units into pixels. Some kinds override the passed colour with theme slots of their own, so
// a new state colour does not reach all their parts.
void DrawIconButtonGlyph(GlyphPen& pen, int kind, ImVec2 c, float u, uint32_t colour, const IconGlyphContext& context) {
    // A 34-pixel button has u = 14.28, so P(0.7, 0.2) lies 10.0 right of the centre and 2.9 below
    // it.
    const auto P = [&](float x, float y) { return ImVec2(c.x + x * u, c.y + y * u); };
    // Only the end points scale with u; the thickness goes to the pen unchanged, so strokes keep
    // their pixel width on larger buttons.
    const auto line = [&](float x0, float y0, float x1, float y1, float thickness) {
        pen.Line(P(x0, y0), P(x1, y1), colour, thickness);
    };
    const auto tri = [&](float x0, float y0, float x1, float y1, float x2, float y2) {
        pen.Triangle(P(x0, y0), P(x1, y1), P(x2, y2), colour);
    };
    switch (kind) {
        case kIconGlyphSelect:
            // The two triangles share the edge from the tip to (-0.05, 0.3) and form one pointer;
            // a shared corner has to be moved in both.
            tri(-0.5f, -0.8f, 0.7f, 0.2f, -0.05f, 0.3f);
            tri(-0.5f, -0.8f, -0.05f, 0.3f, -0.5f, 0.6f);
            line(0.05f, 0.25f, 0.55f, 0.85f, 2.5f);
            break;
        case kIconGlyphBrush:
            pen.Bezier(P(-0.6f, 0.7f), P(-0.9f, -0.3f), P(0.9f, 0.3f), P(0.6f, -0.7f), colour, 2.0f);
            break;
        case kIconGlyphText:
            line(-0.7f, -0.7f, 0.7f, -0.7f, 2.0f);
            line(0.0f, -0.7f, 0.0f, 0.7f, 2.0f);
            break;
        case kIconGlyphArrow:
            line(-0.6f, 0.6f, 0.4f, -0.4f, 2.0f);
            tri(0.7f, -0.7f, 0.7f, -0.05f, 0.05f, -0.7f);
            break;
        case kIconGlyphRectangles:
            pen.RectOutline(P(-0.8f, -0.8f), P(0.3f, 0.3f), colour, 2.0f, 1.8f);
            pen.RectOutline(P(-0.3f, -0.3f), P(0.8f, 0.8f), colour, 2.0f, 1.8f);
            break;
        case kIconGlyphGoToStart:
            line(-0.8f, -0.7f, -0.8f, 0.7f, 2.0f);
            tri(-0.7f, 0.0f, 0.05f, -0.7f, 0.05f, 0.7f);
            tri(0.05f, 0.0f, 0.8f, -0.7f, 0.8f, 0.7f);
            break;
        case kIconGlyphPlayBackwards: tri(-0.6f, 0.0f, 0.5f, -0.7f, 0.5f, 0.7f); break;
        case kIconGlyphStepBack:
            tri(-0.7f, 0.0f, 0.2f, -0.7f, 0.2f, 0.7f);
            line(0.5f, -0.7f, 0.5f, 0.7f, 2.0f);
            break;
        case kIconGlyphPlay: tri(0.6f, 0.0f, -0.5f, -0.7f, -0.5f, 0.7f); break;
        case kIconGlyphStepForward:
            line(-0.5f, -0.7f, -0.5f, 0.7f, 2.0f);
            tri(0.7f, 0.0f, -0.2f, -0.7f, -0.2f, 0.7f);
            break;
        case kIconGlyphGoToEnd:
            tri(-0.05f, 0.0f, -0.8f, -0.7f, -0.8f, 0.7f);
            tri(0.7f, 0.0f, -0.05f, -0.7f, -0.05f, 0.7f);
            line(0.8f, -0.7f, 0.8f, 0.7f, 2.0f);
            break;
        case kIconGlyphNote:
        case kIconGlyphNoteToo:
            pen.RectOutline(P(-0.85f, -0.45f), P(0.85f, 0.45f), colour, 3.0f, 2.0f);
            tri(-0.85f, 0.45f, -0.45f, 0.15f, -0.45f, 0.75f);
            break;
        case kIconGlyphMirrorVertical:
            line(0.0f, -0.8f, 0.0f, 0.8f, 2.0f);
            line(-0.8f, 0.0f, -0.2f, 0.0f, 2.0f);
            tri(-0.2f, 0.0f, -0.55f, -0.35f, -0.55f, 0.35f);
            line(0.2f, 0.0f, 0.8f, 0.0f, 2.0f);
            tri(0.2f, 0.0f, 0.55f, -0.35f, 0.55f, 0.35f);
            break;
        case kIconGlyphMirrorHorizontal:
            line(-0.8f, 0.0f, 0.8f, 0.0f, 2.0f);
            line(0.0f, -0.8f, 0.0f, -0.2f, 2.0f);
            tri(0.0f, -0.2f, -0.35f, -0.55f, 0.35f, -0.55f);
            line(0.0f, 0.2f, 0.0f, 0.8f, 2.0f);
            tri(0.0f, 0.2f, -0.35f, 0.55f, 0.35f, 0.55f);
            break;
        case kIconGlyphFullScreen:
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    line(sx * 0.7f, sy * 0.7f, sx * 0.25f, sy * 0.7f, 2.0f);
                    line(sx * 0.7f, sy * 0.7f, sx * 0.7f, sy * 0.25f, 2.0f);
                }
            }
            break;
        case kIconGlyphVolume:
            pen.RectFilled(P(-0.7f, -0.3f), P(-0.3f, 0.3f), colour);
            tri(-0.3f, -0.3f, 0.2f, -0.7f, 0.2f, 0.7f);
            tri(-0.3f, -0.3f, -0.3f, 0.3f, 0.2f, 0.7f);
            // This glyph follows the sound state whatever the button's id, unlike the picture,
            // which ShowsMutedPicture limits to one id.
            if (TimelineTracks().sound_on) {
                pen.Arc(P(0.1f, 0.0f), 0.55f * u, -0.7f, 0.7f, colour, 2.0f);
            } else {
                pen.Line(P(-0.6f, -0.6f), P(0.6f, 0.6f), C(kMutedStrike), 2.0f);
            }
            break;
        // The ink is made opaque before the contrast step because ToggleColors may have lowered
        // its alpha; without a known fill the colour is used as it came.
        case kIconGlyphCompare: {
            // Letters are thinner than the line glyphs: a faded ink leaves
            // them unread, so they take body-text contrast on what they stand on.
            const uint32_t ink =
                context.fill != 0 ? InkWithContrastOn(context.fill, WithPackedAlpha(colour, 255), 4.5f) : colour;
            const ImVec2 size = ImGui::CalcTextSize("A|B");
            pen.Text(nullptr, ImGui::GetFontSize(), ImVec2(c.x - size.x / 2.0f, c.y - size.y / 2.0f), ink, "A|B");
            break;
        }
        case kIconGlyphZoom:
            pen.Ring(P(-0.2f, -0.2f), 0.55f * u, colour, 2.0f);
            line(0.2f, 0.2f, 0.75f, 0.75f, 2.5f);
            break;
        case kIconGlyphFocus:
            pen.Ring(c, 0.6f * u, colour, 1.8f);
            pen.Dot(c, 0.15f * u, colour);
            line(0.0f, -0.85f, 0.0f, -0.4f, 2.0f);
            line(0.0f, 0.4f, 0.0f, 0.85f, 2.0f);
            line(-0.85f, 0.0f, -0.4f, 0.0f, 2.0f);
            line(0.4f, 0.0f, 0.85f, 0.0f, 2.0f);
            break;
        case kIconGlyphRing: pen.Ring(c, 0.85f * u, colour, 2.0f); break;
        case kIconGlyphLaser:
            line(0.0f, -0.85f, 0.0f, 0.15f, 2.0f);
            // Eight rays, 45 degrees apart, around (0, 0.15), each from radius 0.22 to 0.65: i = 2
            // runs straight down from y = 0.37 to y = 0.80.
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * kPi / 4.0f;
                line(0.22f * std::cos(a), 0.15f + 0.22f * std::sin(a), 0.65f * std::cos(a), 0.15f + 0.65f * std::sin(a),
                     1.5f);
            }
            pen.Dot(P(0.0f, 0.15f), 0.16f * u, colour);
            break;
        case kIconGlyphEraserBlock:
            pen.RectFilled(P(-0.6f, -0.8f), P(0.6f, 0.2f), C(kEraserTop));
            pen.RectFilled(P(-0.6f, 0.2f), P(0.6f, 0.8f), colour);
            pen.RectOutline(P(-0.6f, -0.8f), P(0.6f, 0.8f), colour, 0.0f, 2.0f);
            break;
        case kIconGlyphPipette:
            line(-0.8f, 0.8f, 0.4f, -0.4f, 3.0f);
            pen.Dot(P(0.5f, -0.5f), 0.4f * u, colour);
            line(-0.8f, 0.8f, -1.0f, 1.0f, 2.0f);
            break;
        case kIconGlyphClear: {
            // Always red, whatever the state, so clearing never looks harmless.
            const uint32_t red = C(context.hovered ? kClearHovered : kClearIdle);
            pen.Line(P(-0.65f, -0.65f), P(0.65f, 0.65f), red, 2.5f);
            pen.Line(P(0.65f, -0.65f), P(-0.65f, 0.65f), red, 2.5f);
            break;
        }
        case kIconGlyphWatermark: DrawWatermarkLetter(pen, c, colour, context); break;
        default: break;  // 23, 24, 25 (always drawn from their pictures) and unknown kinds
    }
}

bool DrawIconButton(const char* id, int kind, ImVec2 size, bool active, bool has_menu, uint32_t background,
                    const IconTextures& picture, IconButtonDrawn* drawn) {
    const float scale = UiScale();
    const float k = kit::S1(scale);
    const ImVec2 button = ResolvedSize(size, picture, scale);
    const bool clicked = InvisibleFrameButton(id, button);
    // The hover state, the item flags and the rectangle all describe the last submitted item, so
    // they must be read before anything else is submitted.
    const bool hovered = ImGui::IsItemHovered();
    const bool disabled = (GImGui->LastItemData.InFlags & ImGuiItemFlags_Disabled) != 0;
    const ImVec2 min = Truncated(ImGui::GetItemRectMin());
    const ImVec2 max = Truncated(ImGui::GetItemRectMax());
    const ImVec2 centre((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);

    IconButtonDrawn local;
    IconButtonDrawn& out = drawn != nullptr ? *drawn : local;
    // A caller may reuse its struct from frame to frame; without this reset the shapes would pile
    // up and old picture facts would linger.
    out = IconButtonDrawn{};
    out.size = button;
    out.min = min;
    out.max = max;
    out.centre = centre;
    out.hovered = hovered;
    out.disabled = disabled;
    GlyphPen pen(ImGui::GetWindowDrawList(), drawn != nullptr ? &out.shapes : nullptr);
    const float rounding = 4.0f * k;

    // The picture path returns on its own and leaves glyph_colour and unit at 0. In the choice of
    // tint, muted outranks active and active outranks hovered.
    if (picture.normal.texture != 0) {
        const bool muted = ShowsMutedPicture(id);
        const uint32_t tint = C(muted ? kMutedTint : active ? kAccent : hovered ? kText : kIconGlyph);
        if (background != 0) pen.RectFilled(min, max, background, rounding);
        AddThemedImage(ImGui::GetWindowDrawList(), picture.normal, min, max, tint,
                       C(hovered ? kIconSurfaceHovered : kIconSurface), active ? C(kAccentWash) : 0u);
        out.drew_picture = true;
        out.tint = tint;
        if (muted) {
            pen.Line(ImVec2(min.x + 0.2f * button.x, min.y + 0.2f * button.y),
                     ImVec2(max.x - 0.2f * button.x, max.y - 0.2f * button.y), C(kMutedStrike), 2.0f);
        }
        if (has_menu) DrawIconMenuTriangle(pen, max, active, hovered, k);
        return clicked;
    }

    uint32_t glyph = 0;
    uint32_t fill = 0;
    if (background != 0) {
        pen.RectFilled(min, max, background, rounding);
        glyph = C(active ? kGivenGlyphActive : hovered ? kGivenGlyphHovered : kGivenGlyphIdle);
    } else {
        const ToggleColorSet colours = ToggleColors(active, hovered, disabled);
        pen.RectFilled(min, max, colours.background, rounding);
        if (colours.overlay != 0) pen.RectFilled(min, max, colours.overlay, rounding);
        glyph = colours.glyph;
        // GetColorU32 applies the style's alpha, so the window colour is made opaque again before
        // blending. The layers go on in drawing order, surface then wash, to give the colour the
        // glyph stands on.
        const uint32_t window = WithPackedAlpha(ImGui::GetColorU32(ImGuiCol_WindowBg), 255);
        fill = PackedColourOver(colours.background, window);
        if (colours.overlay != 0) fill = PackedColourOver(colours.overlay, fill);
    }
    out.glyph_colour = glyph;
    out.unit = 0.42f * std::min(button.x, button.y);
    if (has_menu) DrawIconMenuTriangle(pen, max, active, hovered, k);
    const IconGlyphContext context{active, hovered, background == 0, max.y - min.y, scale, fill};
    DrawIconButtonGlyph(pen, kind, centre, out.unit, glyph, context);
    return clicked;
}
