/*
 * Turns the watermark settings into a drawn mark and remembers what was drawn. DrawViewerWatermark
 * builds a WatermarkMark, a text or a logo with its size, then either hands it to DrawTiles or
 * asks PlaceViewerWatermark for a single place. The result goes into the one WatermarkDrawn
 * record, which ViewerWatermarkStateJson later reads and ages by ImGui's frame count. That record,
 * the logo, the tile layouts and the floating position are function statics that last between
 * frames. Drawing goes to the current ImGui window's draw list, so a window must be open.
 */
#include "app/watermark/viewer_watermark.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <random>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "playback/toolbar/timeline_toolbar_model.h"
#include "app/watermark/viewer_watermark_popover.h"
#include "app/watermark/watermark_settings_window.h"
#include "foundation/main_loop_wake.h"
#include "model/watermark_tokens.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/texture_loading.h"
#include "ui/viewport/watermark_cell_picker.h"
#include "ui/viewport/watermark_place.h"
#include "viewer/watermark_text.h"
#include "viewer/watermark_tile_layout.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

using nlohmann::json;

// A record counts as fresh while at most this many frames have passed: one drawn at frame 100
// still shows in a report at frame 102, but not at 103.
constexpr int kWatermarkFreshFrames = 2;

// What the overlay placed and drew last, for the report.
struct WatermarkDrawn {
    bool visible = false;
    std::string text;
    float rect[4] = {0, 0, 0, 0};  // the single mark's last place, shown or not
    int32_t tiles = 0;
    bool truncated = false;
    float area[4] = {0, 0, 0, 0};  // the tiles' area
    // Far enough below zero that a record never written is stale even at frame 0: 0 - (-1000) is
    // 1000, well over the fresh limit.
    int frame = -1000;
    ToolbarRect button;
    int button_frame = -1000;
};

// The logo picture follows the path setting: a new path drops the old
// texture and decodes the new picture once (a picture that fails stays
// texture 0 until the path changes).
struct WatermarkLogo {
    std::string path;
    TextureInfo info;
};

// Gives the held logo without looking at the path setting, so the report can ask about it without
// starting a load or a delete.
WatermarkLogo& LoadedWatermarkLogo() {
    static WatermarkLogo logo;
    DOVRANE_MAIN_THREAD_STATIC(logo);
    return logo;
}

// The logo for the path setting, loaded when the path changed.
const TextureInfo& CurrentWatermarkLogo() {
    WatermarkLogo& logo = LoadedWatermarkLogo();
    const std::string& path = Preferences().watermark_image_path;
    if (path != logo.path) {
        // Must come before logo.info is overwritten, which holds the only copy of the old
        // texture's id kept here between frames.
        QueueTextureDelete(logo.info.texture);
        logo.info = path.empty() ? TextureInfo{} : LoadImageTexture(path);
        logo.path = path;
    }
    return logo.info;
}

// The size checks matter beyond drawing: DrawViewerWatermark divides by the width to keep the
// logo's proportions, and a zero width must not get that far.
bool LogoLoaded(const TextureInfo& logo) { return logo.texture != 0 && logo.width > 0 && logo.height > 0; }

WatermarkDrawn& WatermarkDrawnState() {
    static WatermarkDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

WatermarkTileLayoutCache& TileCache() {
    static WatermarkTileLayoutCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The longest format used here gives 19 characters for a four-digit year, plus the terminator.
    // strftime leaves the buffer unspecified when the result does not fit, so a longer format may
    // need more room.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The custom label with its on-screen tokens filled in: the picture's and
// the session's from `screen`, the identity and the clock read here.
std::string CustomWatermarkText(const WatermarkTokens& screen) {
    const std::string& text = Preferences().watermark_custom_text;
    // A label without a brace holds no token, so it is returned as it is, without reading the
    // clock.
    if (text.find('{') == std::string::npos) return text;
    const UserIdentity& typed = InterfaceState().typed_identity;
    WatermarkTokens tokens = screen;
    tokens.user = typed.name;
    tokens.email = typed.email;
    tokens.date = LocalTimeText("%Y-%m-%d");
    tokens.time = LocalTimeText("%H:%M:%S");
    return ExpandWatermarkText(text, tokens, kWatermarkViewer);
}

// The address is the one the player keeps: listing the adapters every frame
// is slow and names another address than the rest of the player shows.
std::string ComposeWatermarkText(const WatermarkTokens& screen) {
    const PreferenceValues& p = Preferences();
    // The custom label is returned even when it comes out empty; the fallback word below belongs
    // to the user-info mode alone.
    if (p.watermark_source == 1) return CustomWatermarkText(screen);
    const UserIdentity& typed = InterfaceState().typed_identity;
    std::vector<std::string> parts;
    if (p.watermark_show_name) parts.push_back(typed.name);
    if (p.watermark_show_email) parts.push_back(typed.email);
    // The address is tested before the prefix is added: "IP: " on its own is not empty, so the
    // join would keep a label with nothing behind it.
    if (p.watermark_show_ip && !screen.ip.empty()) parts.push_back("IP: " + screen.ip);
    if (p.watermark_show_time) parts.push_back(LocalTimeText("%Y-%m-%d %H:%M:%S"));
    const std::string joined = JoinTrimmedNonEmpty(parts, " | ");
    return joined.empty() ? "CONFIDENTIAL" : joined;
}

uint32_t WhiteAt(float opacity) {
    // std::clamp would let a NaN through, and converting that to an integer is undefined, so a
    // value that is not finite becomes fully transparent. The alpha is truncated into the top
    // byte: 0.5 gives 127, so 0x7FFFFFFF.
    const float limited = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
    return (static_cast<uint32_t>(limited * 255.0f) << 24) | 0x00FFFFFFu;
}

void DrawMark(ImDrawList* draw, ImFont* font, float size, const ImVec2& at, const std::string& text, uint32_t colour) {
    DrawWatermarkText(draw, font, size, at, text);
    draw->AddText(font, size, at, colour, text.c_str());
}

// Rotates the vertices added since `first` about the centre.
void RotateVertices(ImDrawList* draw, int first, const ImVec2& centre, float c, float s) {
    // ImGui's y axis points down, so a positive angle turns clockwise on screen: with c = 0 and s
    // = 1 a vertex 10 px right of the centre ends 10 px below it. The loop runs to the end of the
    // buffer, so anything added after `first` turns too.
    for (int i = first; i < draw->VtxBuffer.Size; ++i) {
        ImVec2& p = draw->VtxBuffer[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        p = ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
    }
}

// The single mark's size and what it draws: the text in the watermark font,
// or the logo 150 px wide at scale 1 (nothing without a loaded logo).
struct WatermarkMark {
    std::string text;
    ImFont* font = nullptr;
    float font_size = 0.0f;
    TextureInfo logo;
    ImVec2 size;
    uint32_t colour = 0;
};

// The leading control character sets the key apart from ordinary label text, as both kinds share
// one cache. The size is in the key, so a logo drawn at a new scale gets a new key.
std::string LogoLayoutKey(const ImVec2& size) {
    char key[96];
    std::snprintf(key, sizeof key, "\x01logo %fx%f", size.x, size.y);
    return key;
}

// The logo as one quad about `centre`, turned by the angle.
void DrawLogoQuad(ImDrawList* draw, const WatermarkMark& mark, const ImVec2& centre, float w, float h, float c,
                  float s) {
    const ImVec2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    ImVec2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = ImVec2(centre.x + corners[i].x * c - corners[i].y * s, centre.y + corners[i].x * s + corners[i].y * c);
    draw->AddImageQuad(GlTextureId(mark.logo.texture), p[0], p[1], p[2], p[3], ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1),
                       ImVec2(0, 1), mark.colour);
}

void DrawTiles(const PictureRect& picture, const WatermarkMark& mark) {
    const PreferenceValues& p = Preferences();
    const bool logo = p.watermark_type != 0;
    WatermarkDrawn& drawn = WatermarkDrawnState();
    if (logo ? !LogoLoaded(mark.logo) : mark.text.empty()) return;
    WatermarkTileRequest request;
    request.picture_x = picture.x;
    request.picture_y = picture.y;
    request.picture_width = picture.width;
    request.picture_height = picture.height;
    request.visible_x = ImGui::GetWindowPos().x;
    request.visible_y = ImGui::GetWindowPos().y;
    request.visible_width = ImGui::GetWindowSize().x;
    request.visible_height = ImGui::GetWindowSize().y;
    request.angle = p.watermark_layout.tile_angle;
    request.spacing = p.watermark_layout.tile_spacing;
    // The measuring is passed as a function, which leaves it to the cache when to call it. A
    // logo's size is already in its key, so its font size is given as 0 and a change of the
    // interface font does not alter the key.
    const WatermarkTileLayout& layout =
        TileCache().Layout(logo ? LogoLayoutKey(mark.size) : mark.text, logo ? 0.0f : mark.font_size, request, [&] {
            if (logo) return std::pair<float, float>{mark.size.x, mark.size.y};
            const ImVec2 measured = mark.font->CalcTextSizeA(mark.font_size, 1e9f, 0.0f, mark.text.c_str());
            return std::pair<float, float>{measured.x, measured.y};
        });
    drawn.tiles = static_cast<int32_t>(layout.tiles.size());
    drawn.truncated = layout.truncated;
    drawn.area[0] = layout.area_x;
    drawn.area[1] = layout.area_y;
    drawn.area[2] = layout.area_x + layout.area_width;
    drawn.area[3] = layout.area_y + layout.area_height;
    if (layout.tiles.empty()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The last argument intersects the area with the clip already in force. The push needs its
    // PopClipRect, which is why the empty layout returns before it.
    draw->PushClipRect(ImVec2(drawn.area[0], drawn.area[1]), ImVec2(drawn.area[2], drawn.area[3]), true);
    const std::vector<WatermarkShadowPass> passes =
        WatermarkShadowOffsets(p.watermark_layout.legibility, p.watermark_opacity, mark.font_size, 0xFFFFFFFFu, !logo);
    // No glyph is culled before the rotation brings it into view.
    const ImVec4 everywhere(-1e9f, -1e9f, 1e9f, 1e9f);
    for (const WatermarkTile& tile : layout.tiles) {
        const ImVec2 centre(tile.x, tile.y);
        if (logo) {
            DrawLogoQuad(draw, mark, centre, layout.cell_width, layout.cell_height, layout.cos_angle, layout.sin_angle);
            continue;
        }
        // AddText lays glyphs out upright, so the shadows and the mark are first set around the
        // tile's centre and then turned together; `first` is where this tile's vertices begin. The
        // shadows go in first so that the mark covers them.
        const int first = draw->VtxBuffer.Size;
        const ImVec2 at(tile.x - layout.cell_width / 2.0f, tile.y - layout.cell_height / 2.0f);
        for (const WatermarkShadowPass& pass : passes)
            draw->AddText(mark.font, mark.font_size, ImVec2(at.x + pass.dx, at.y + pass.dy), pass.colour,
                          mark.text.c_str(), nullptr, 0.0f, &everywhere);
        draw->AddText(mark.font, mark.font_size, at, mark.colour, mark.text.c_str(), nullptr, 0.0f, &everywhere);
        RotateVertices(draw, first, centre, layout.cos_angle, layout.sin_angle);
    }
    draw->PopClipRect();
}

// The seed is fixed, so each run of the program draws the same sequence. minstd_rand yields 1 to
// 2147483646, which fits the 32-bit result and is never 0.
uint32_t FloatingDraw() {
    static std::minstd_rand draws(20251219u);
    return static_cast<uint32_t>(draws());
}

// Where the single mark stands this frame; false while a floating one hides.
bool PlaceViewerWatermark(const PictureRect& picture, int32_t mode, const ImVec2& mark, bool playing, ImVec2& at) {
    // One floating state lasts across frames and is stepped by the frame's DeltaTime, so a second
    // call in the same frame would advance it twice. The fixed mode does not touch it.
    static FloatingWatermark floating;
    DOVRANE_MAIN_THREAD_STATIC(floating);
    const WatermarkBox box =
        mode == 1 ? StepFloatingWatermark(floating, ImGui::GetIO().DeltaTime, playing, FloatingDraw, picture.x,
                                          picture.y, picture.width, picture.height, mark.x, mark.y)
                  : FixedWatermarkPlace(Preferences().watermark_layout.cell, picture.x, picture.y, picture.width,
                                        picture.height, mark.x, mark.y);
    // Rounds to whole pixels, so 10.4 becomes 10. The place is written even when the mark is
    // hidden, because the caller records it before it checks the result.
    at = ImVec2(std::round(box.x), std::round(box.y));
    return box.shown;
}

// A time stamp in the text stays current: the next whole second wakes the loop.
void WakeForTheNextSecond() {
    const PreferenceValues& p = Preferences();
    if (p.watermark_source == 1 || !p.watermark_show_time) return;
    const double now = glfwGetTime();
    // At 12.3 s this asks for 12.3 + 0.7 + 0.002 = 13.002; the last 2 ms put the redraw just past
    // the boundary instead of on it.
    RequestRedrawAt(now + (1.0 - std::fmod(now, 1.0)) + 0.002);
}

}  // namespace

std::string JoinTrimmedNonEmpty(const std::vector<std::string>& texts, const std::string& separator) {
    std::string joined;
    for (const std::string& text : texts) {
        const std::string trimmed = TrimIdentityField(text);
        if (trimmed.empty()) continue;
        // The separator goes in only when something already stands before it, so an empty part
        // leaves no leading or doubled one: "A", "" and "B" with " | " give "A | B".
        if (!joined.empty()) joined += separator;
        joined += trimmed;
    }
    return joined;
}

bool WatermarkOn() { return Preferences().show_watermark; }

void ToggleWatermark(int32_t frame) {
    Preferences().show_watermark = !Preferences().show_watermark;
    SaveSessionConfig(frame);
}

void PlaceWatermarkButton(const ToolbarRect& button, int32_t frame) {
    WatermarkDrawnState().button = button;
    // The report compares this with ImGui::GetFrameCount, so it has to be that count and not a
    // timeline frame.
    WatermarkDrawnState().button_frame = frame;
}

void DrawViewerWatermark(const PictureRect& picture, bool playing, const WatermarkTokens& screen) {
    WatermarkDrawn& drawn = WatermarkDrawnState();
    // Cleared before the first return, so a watermark that is off or has no picture area reports
    // as not drawn.
    drawn.visible = false;
    const PreferenceValues& p = Preferences();
    if (!p.show_watermark || picture.width <= 0.0f || picture.height <= 0.0f) return;
    const bool logo = p.watermark_type != 0;
    const float scale = std::isfinite(p.watermark_scale) ? p.watermark_scale : 1.0f;
    WatermarkMark mark;
    mark.colour = WhiteAt(p.watermark_opacity);
    mark.font = WatermarkFont() != nullptr ? WatermarkFont() : ImGui::GetFont();
    mark.font_size = ImGui::GetFontSize() * scale;
    if (logo) {
        mark.logo = CurrentWatermarkLogo();
        // The height follows the picture's proportions: a 400 by 200 logo at scale 2 becomes 300
        // by 150.
        if (LogoLoaded(mark.logo))
            mark.size = ImVec2(150.0f * scale, 150.0f * scale * static_cast<float>(mark.logo.height) /
                                                   static_cast<float>(mark.logo.width));
    } else {
        mark.text = ComposeWatermarkText(screen);
        mark.size = mark.font->CalcTextSizeA(mark.font_size, 1e9f, 0.0f, mark.text.c_str());
        WakeForTheNextSecond();
    }
    drawn.text = mark.text;
    drawn.frame = ImGui::GetFrameCount();
    // Reset here because DrawTiles can return before it writes these two, and the single mark does
    // not write them at all.
    drawn.tiles = 0;
    drawn.truncated = false;
    if (p.watermark_pos_mode == 2) {
        drawn.visible = true;
        drawn.rect[0] = picture.x;
        drawn.rect[1] = picture.y;
        drawn.rect[2] = picture.x + mark.size.x;
        drawn.rect[3] = picture.y + mark.size.y;
        DrawTiles(picture, mark);
        return;
    }
    ImVec2 at;
    drawn.visible = PlaceViewerWatermark(picture, p.watermark_pos_mode, mark.size, playing, at);
    drawn.rect[0] = at.x;
    drawn.rect[1] = at.y;
    drawn.rect[2] = at.x + mark.size.x;
    drawn.rect[3] = at.y + mark.size.y;
    if (!drawn.visible) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (!logo) {
        DrawMark(draw, mark.font, mark.font_size, at, mark.text, mark.colour);
    } else if (LogoLoaded(mark.logo)) {
        draw->AddImage(GlTextureId(mark.logo.texture), at, ImVec2(at.x + mark.size.x, at.y + mark.size.y), ImVec2(0, 0),
                       ImVec2(1, 1), mark.colour);
    }
}

json ViewerWatermarkStateJson() {
    const WatermarkDrawn& drawn = WatermarkDrawnState();
    const PreferenceValues& p = Preferences();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    const bool fresh = p.show_watermark && frame - drawn.frame <= kWatermarkFreshFrames;
    static constexpr const char* kModes[] = {"fixed", "floating", "tiled"};
    // Keeps the index inside kModes whatever number the setting holds.
    const int32_t mode = std::clamp(p.watermark_pos_mode, 0, 2);
    const bool tiled = p.watermark_pos_mode == 2;
    json presets = json::array();
    for (const WatermarkPreset& preset : p.watermark_presets) presets.push_back(preset.name);
    const auto corners = [](const float(&r)[4]) { return json::array({r[0], r[1], r[2], r[3]}); };
    // Settings appear as stored, while the drawn values need a fresh record: without one the text
    // is empty, the tile count 0 and the rectangles null. `rect` is for a single mark and
    // `tile_area` for tiles, so at most one of them is filled.
    json out{{"enabled", p.show_watermark},
             {"type", p.watermark_type != 0 ? "logo" : "text"},
             {"has_logo", LogoLoaded(LoadedWatermarkLogo().info)},
             {"source", p.watermark_source != 0 ? "custom_text" : "user_info"},
             {"custom_text", p.watermark_custom_text},
             {"pos_mode", kModes[mode]},
             {"cell", p.watermark_layout.cell},
             {"cell_label", WatermarkCellLabel(p.watermark_layout.cell)},
             {"fixed_pos", p.watermark_fixed_pos},
             {"scale", p.watermark_scale},
             {"opacity", p.watermark_opacity},
             {"tile_angle", p.watermark_layout.tile_angle},
             {"tile_spacing", p.watermark_layout.tile_spacing},
             {"legibility", LegibilityWord(p.watermark_layout.legibility)},
             {"presets", presets},
             {"drawn", fresh && drawn.visible},
             {"text", fresh ? drawn.text : std::string()},
             {"rect", fresh && !tiled ? corners(drawn.rect) : json()},
             {"tiles", fresh ? drawn.tiles : 0},
             {"tiles_truncated", fresh && drawn.truncated},
             {"tile_area", fresh && tiled ? corners(drawn.area) : json()},
             {"tile_measures", TileCache().Measures()},
             {"tile_layouts", TileCache().Layouts()}};
    const bool button_fresh = drawn.button.drawn && frame - drawn.button_frame <= kWatermarkFreshFrames;
    out["button"] =
        button_fresh ? json::array({drawn.button.x0, drawn.button.y0, drawn.button.x1, drawn.button.y1}) : json();
    out["popover"] = WatermarkPopoverJson();
    out["settings_window"] = WatermarkSettingsWindowJson();
    return out;
}
