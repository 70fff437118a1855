/*
 * Works out the colours and short texts that credit authors on an annotated frame, and draws them
 * into an ImGui draw list. The colour functions feed the drawing functions: a stamp's own colour
 * is used when it has one, else its name is hashed into a shared palette, and the result decides
 * the ink or is lightened. Text is built first and measured, so that its box can be sized or the
 * drawing dropped. The hover tag alone keeps state between calls, a main-thread cache of its last
 * hit test.
 */
#include "review/annotations/author_tags.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui.h>

#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_canvas.h"
#include "ui/theme_colour_lookup.h"

namespace {

// Colours are 0xRRGGBB. Both hashes below reduce a name to an index from 0 to 7, so a change in
// the number of entries needs `h % 8` and `hash & 7u` changed with it, and reordering entries
// recolours authors who have no colour of their own.
constexpr std::array<uint32_t, 8> kAuthorPalette = {0xe6194b, 0x3cb44b, 0xffe119, 0x4363d8,
                                                    0xf58231, 0x42d4f4, 0xf032e6, 0xbfef45};

// Repacks 0xRRGGBB into ImGui's own channel order. Despite the name the alpha can be lowered: the
// author tag passes 0xEB.
ImU32 Opaque(uint32_t rgb, uint32_t alpha = 255) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// Weighted brightness from 0 to 255; the green weight dominates, so a pure green counts as light
// and a pure blue as dark.
float Luma(uint32_t rgb) {
    return 0.2126f * static_cast<float>((rgb >> 16) & 0xFF) + 0.7152f * static_cast<float>((rgb >> 8) & 0xFF) +
           0.0722f * static_cast<float>(rgb & 0xFF);
}

// What the hit test's answer depends on. The stroke pointer is only compared, not followed;
// together with the count it notices a replaced list, while `edit_count` stands for edits that
// leave both the same.
struct HoverKey {
    float x = 0.0f, y = 0.0f;
    PictureMapping mapping;
    int32_t track = -1, frame = 0;
    const void* strokes = nullptr;
    std::size_t count = 0;
    uint64_t edit_count = 0;
    // The mapping is compared field by field, so a field added to it that moves drawings on screen
    // must be added here too, or the tag would keep naming the author from the former view.
    bool operator==(const HoverKey& other) const {
        const PictureMapping& a = mapping;
        const PictureMapping& b = other.mapping;
        return x == other.x && y == other.y && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
               a.flip_x == b.flip_x && a.flip_y == b.flip_y && a.rotation == b.rotation && track == other.track &&
               frame == other.frame && strokes == other.strokes && count == other.count &&
               edit_count == other.edit_count;
    }
};

struct HoverCache {
    HoverKey key;
    bool valid = false;
    int32_t result = -1;
};

// One cache serves every caller, so hovering a different track or frame simply misses on the key
// and searches again.
HoverCache& Hover() {
    static HoverCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

}  // namespace

uint32_t AuthorDisplayColor(const AuthorStamp& author) {
    if (author.rgb >= 0) return static_cast<uint32_t>(author.rgb) & 0xFFFFFFu;
    uint32_t h = 197;
    // Only the low byte is kept at each step. For "A" (65): 197 ^ 65 is 132, times the prime gives
    // a low byte of 204, and 204 % 8 picks entry 4. An empty name stays at 197 and picks entry 5.
    for (unsigned char byte : author.name) h = ((h ^ byte) * 16777619u) & 0xFFu;
    return kAuthorPalette[h % 8];
}

uint32_t TagChipColor(const std::string& name, int32_t colour) {
    if (colour >= 0) return static_cast<uint32_t>(colour) & 0xFFFFFFu;
    uint32_t hash = 0x811c9dc5u;
    // The palette entry agrees with `AuthorDisplayColor`: the low byte of a product depends only
    // on the low bytes of its factors, and 197 is the low byte of this seed. Changing one hash
    // alone would give an author two colours.
    for (unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    return kAuthorPalette[hash & 7u];
}

uint32_t FrameAuthorColour(const AuthorStamp& author) { return TagChipColor(author.name, author.rgb); }

uint32_t ReadableAuthorColour(uint32_t rgb) {
    int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
        b = static_cast<int>(rgb & 0xFF);
    // Stops once the brightness reaches 89.25, which is 35% of 255. Each step moves a channel a
    // quarter of the way to 258; aiming past 255 lets integer division still add 1 at 254. Black
    // goes 0, 64, 112 and stops there as 0x707070, so the limit of 16 steps is only a bound.
    for (int step = 0; step < 16 && 0.2126f * r + 0.7152f * g + 0.0722f * b < 89.25f; ++step) {
        r = std::min(255, r + (258 - r) / 4);
        g = std::min(255, g + (258 - g) / 4);
        b = std::min(255, b + (258 - b) / 4);
    }
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Yellow 0xffe119 comes to about 0.85 and is light; red 0xe6194b comes to about 0.28 and is not.
bool AuthorColourIsLight(uint32_t rgb) { return Luma(rgb) / 255.0f > 0.5f; }

std::vector<AuthorStamp> FrameAuthors(const std::vector<Stroke>& strokes) {
    std::vector<AuthorStamp> authors;
    for (const Stroke& stroke : strokes) {
        if (stroke.author.name.empty()) continue;
        // The name alone identifies an author: a later drawing with the same name but another
        // colour adds nothing.
        const bool met = std::any_of(authors.begin(), authors.end(),
                                     [&](const AuthorStamp& a) { return a.name == stroke.author.name; });
        if (!met) authors.push_back(stroke.author);
    }
    return authors;
}

std::string AuthorsLineText(const std::vector<std::string>& names) {
    std::string text;
    // Names are taken as given, without removing duplicates; the callers here pass distinct ones.
    // Three names give two and " +1", and an empty list gives an empty text.
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) text += (i > 0 ? ", " : "") + names[i];
    if (names.size() > 2) text += " +" + std::to_string(names.size() - 2);
    return text;
}

std::string ProposedLabel(const std::vector<Stroke>& strokes) {
    std::vector<std::string> proposers;
    bool any = false;
    for (const Stroke& stroke : strokes) {
        if (!stroke.proposed) continue;
        // Kept apart from the list of names, because a proposed drawing without an author name
        // must still produce the bare label.
        any = true;
        const std::string& name = stroke.author.name;
        if (!name.empty() && std::find(proposers.begin(), proposers.end(), name) == proposers.end())
            proposers.push_back(name);
    }
    if (!any) return {};
    const std::string names = AuthorsLineText(proposers);
    // The two escaped bytes are the UTF-8 form of the middle dot.
    return names.empty() ? "Proposed" : "Proposed \xC2\xB7 " + names;
}

void DrawAuthorTag(ImDrawList& list, float x, float y, const AuthorStamp& author, float scale) {
    const uint32_t colour = AuthorDisplayColor(author);
    const ImVec2 text = ImGui::CalcTextSize(author.name.c_str());
    // The padding is 6 units left and right and 3 above and below, which is where the text starts.
    list.AddRectFilled(ImVec2(x, y), ImVec2(x + text.x + 12.0f * scale, y + text.y + 6.0f * scale),
                       Opaque(colour, 0xEB), 4.0f * scale);
    const ImU32 ink = ThemeColor(AuthorColourIsLight(colour) ? kThemeDeepestBackground : kThemeText, 255);
    list.AddText(ImVec2(x + 6.0f * scale, y + 3.0f * scale), ink, author.name.c_str());
}

void DrawFrameAuthors(ImDrawList& list, float anchor_x, float anchor_y, float width, const std::vector<Stroke>& strokes,
                      float scale) {
    const std::vector<AuthorStamp> authors = FrameAuthors(strokes);
    if (authors.empty()) return;
    std::vector<std::string> names;
    for (const AuthorStamp& author : authors) names.push_back(author.name);
    const std::string line = AuthorsLineText(names);
    const float font = ImGui::GetFontSize();
    const ImVec2 size = ImGui::CalcTextSize(line.c_str());
    // The same sum as the box's width below, so a line that does not fit is left out whole instead
    // of being cut.
    if (width < size.x + 6.0f * scale) return;
    const ImVec2 top_left(anchor_x - size.x - 6.0f * scale, anchor_y - font - 6.0f * scale);
    // The theme colour's alpha byte is cleared before 0xAA is put in; without the mask the two
    // would be mixed by the OR.
    list.AddRectFilled(top_left, ImVec2(anchor_x, anchor_y),
                       (ThemeColorU32(kThemeDeepestBackground) & 0x00FFFFFFu) | (0xAAu << 24), 3.0f * scale);
    // Piece by piece: each name in its colour, the separators and the count in the secondary text colour.
    ImVec2 at(top_left.x + 3.0f * scale, top_left.y + 3.0f * scale);
    const ImU32 secondary = ThemeColorU32(kThemeSecondaryText) | 0xFF000000u;
    // Draws a piece and moves the pen by its measured width. The pieces must spell the same text
    // as `AuthorsLineText`, since the box was sized from that line.
    auto put = [&](const std::string& piece, ImU32 colour) {
        list.AddText(at, colour, piece.c_str());
        at.x += ImGui::CalcTextSize(piece.c_str()).x;
    };
    for (std::size_t i = 0; i < authors.size() && i < 2; ++i) {
        if (i > 0) put(", ", secondary);
        put(authors[i].name, Opaque(ReadableAuthorColour(FrameAuthorColour(authors[i]))));
    }
    if (authors.size() > 2) put(" +" + std::to_string(authors.size() - 2), secondary);
}

ProposedBanner DrawProposedBanner(ImDrawList& list, float anchor_x, float anchor_y, float width,
                                  const std::vector<Stroke>& strokes, float scale, bool with_buttons) {
    ProposedBanner banner;
    banner.label = ProposedLabel(strokes);
    // No proposed drawing: the caller gets a banner with `drawn` false, no rectangles and no
    // decision.
    if (banner.label.empty()) return banner;
    banner.drawn = true;
    const float s = scale;
    const float picture_width = width / 0.6f;
    const float label_width = ImGui::CalcTextSize(banner.label.c_str()).x;
    // The box shrinks to the picture less 14 units when the label is wider, and to nothing for a
    // tiny picture, never to a negative width.
    const float shown = std::max(std::min(picture_width - 14.0f * s, label_width), 0.0f);
    // Starts at the picture's left edge and adds half the spare width. With scale 1, anchor_x
    // 1000, width 300 and a 100 pixel label, the picture is 500 wide and the box runs from 697 to
    // 803, centred on 750. Rounding keeps it on whole pixels.
    const ImVec2 top_left(std::round(anchor_x - picture_width + (picture_width - shown) / 2.0f - 3.0f * s),
                          std::round(anchor_y - 0.56f * picture_width + 19.0f * s));
    const ImVec2 bottom_right(top_left.x + shown + 6.0f * s, top_left.y + ImGui::GetFontSize() + 6.0f * s);
    list.AddRectFilled(top_left, bottom_right, (ThemeColor(kThemeDeepestBackground, 255) & 0x00FFFFFFu) | (0xCCu << 24),
                       3.0f * s);
    // A label wider than the box is cut at its edge; the clip is also intersected with the one
    // already in force.
    list.PushClipRect(top_left, bottom_right, true);
    list.AddText(ImVec2(top_left.x + 3.0f * s, top_left.y + 3.0f * s), ThemeColor(kThemeOrange, 255),
                 banner.label.c_str());
    list.PopClipRect();
    if (!with_buttons) return banner;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Both widths are needed before either button is placed, to centre the pair. The part of an ID
    // after "##" is not displayed, so measuring the bare word is enough.
    const float keep_width = ImGui::CalcTextSize("Keep").x + style.FramePadding.x * 2.0f;
    const float remove_width = ImGui::CalcTextSize("Remove").x + style.FramePadding.x * 2.0f;
    const float both = keep_width + style.ItemSpacing.x + remove_width;
    const float centre = (top_left.x + bottom_right.x) / 2.0f;
    const float y = bottom_right.y + 4.0f * s;
    // Moves the current ImGui window's cursor, so the banner with buttons has to be drawn inside a
    // window. The rectangle and the hover test refer to the last item, so nothing may be submitted
    // between them and the button.
    auto button = [&](const char* id, const char* tip, float x, std::array<float, 4>& rect) {
        ImGui::SetCursorScreenPos(ImVec2(std::round(x), y));
        const bool pressed = ImGui::SmallButton(id);
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        rect = {min.x, min.y, max.x, max.y};
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
        return pressed;
    };
    const float left = centre - both / 2.0f;
    if (button("Keep##proposed", "Keep this proposed drawing: it becomes an ordinary one", left, banner.keep))
        banner.decision = 1;
    if (button("Remove##proposed", "Remove this proposed drawing, for everyone",
               left + keep_width + style.ItemSpacing.x, banner.remove))
        banner.decision = 0;
    return banner;
}

void DrawAuthorHoverTag(const PaintCanvasContext& context, uint64_t edit_count, float scale) {
    HoverCache& cache = Hover();
    const bool tool_allows = context.tool < 0;
    auto found = context.drawings ? context.drawings->find(context.frame) : DrawingsMap::iterator();
    // The null test on the drawings comes before the comparison with `end()`, so the placeholder
    // iterator made for a null map is not compared with anything.
    if (!tool_allows || !context.hovered || !context.draw_list || !context.drawings ||
        found == context.drawings->end() || found->second.strokes.empty() || context.mapping.w <= 0.0f ||
        context.mapping.h <= 0.0f) {
        // Forgets the answer, so that coming back to the same spot searches afresh.
        cache.valid = false;
        cache.result = -1;
        return;
    }
    const std::vector<Stroke>& strokes = found->second.strokes;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const HoverKey key{pointer.x,     pointer.y,      context.mapping, context.track,
                       context.frame, strokes.data(), strokes.size(),  edit_count};
    // During a select gesture the drawings can change from frame to frame, so the cached answer is
    // not used even when the key matches.
    if (!cache.valid || !(cache.key == key) || SelectGestureUnderWay()) {
        cache.key = key;
        cache.valid = true;
        // The reach is 6 pixels at scale 1 and does not fall below 3, whatever the scale.
        const float u = std::max(scale, 0.5f);
        cache.result = TopmostStrokeAt(found->second, context.mapping, {pointer.x, pointer.y}, 6.0f * u);
    }
    // The cached value is an index into the current list, so it is checked against the present
    // size before use.
    if (cache.result < 0 || cache.result >= static_cast<int32_t>(strokes.size())) return;
    const AuthorStamp& author = strokes[static_cast<std::size_t>(cache.result)].author;
    if (author.name.empty()) return;
    DrawAuthorTag(*context.draw_list, pointer.x + 14.0f * scale, pointer.y + 18.0f * scale, author, scale);
}
