/*
 * Draws the viewer's text watermark over the picture, as one fixed or floating mark or as rotated
 * tiles, and reports what was drawn. DrawViewerWatermark composes the text from the preferences,
 * picks font, size and colour, then hands over to the tile or single-mark path. Both paths write
 * into one static record, which ViewerWatermarkStateJson reads later and treats as stale after a
 * few frames. The toolbar hooks share that record for the button's place. Drawing needs a current
 * ImGui window, since the marks go into its draw list.
 */
#include "app/loop/viewer_watermark.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/main_loop_state.h"
#include "app/loop/playback_toolbar_actions.h"
#include "app/loop/preferences_window.h"
#include "app/loop/viewer_watermark_popover.h"
#include "foundation/main_loop_wake.h"
#include "platform/local_addresses.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/viewport/watermark_place.h"
#include "viewer/watermark_text.h"
#include "viewer/watermark_tile_layout.h"

namespace {

using nlohmann::json;

// A record made at frame 100 still counts at frame 102 and is stale at 103.
constexpr int kWatermarkFreshFrames = 2;

// What the last draw left behind for the report. The frame stamps start far in the past, so
// nothing counts as fresh before a first draw or button placement.
struct WatermarkDrawn {
    bool drawn = false;
    std::string text;
    int32_t tiles = 0;
    bool truncated = false;
    float area[4] = {0, 0, 0, 0};
    int frame = -1000;
    ToolbarRect button;
    int button_frame = -1000;
};

WatermarkDrawn& WatermarkDrawnState() {
    static WatermarkDrawn drawn;
    return drawn;
}

// Kept across frames so that a layout can be reused; its two counters go out in the JSON state.
WatermarkTileLayoutCache& TileCache() {
    static WatermarkTileLayoutCache cache;
    return cache;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A custom text is returned as it is, even when empty, and the caller then draws nothing. The text
// built from identity parts has a fallback word instead, for when no part is switched on or all
// are blank.
std::string ComposeWatermarkText() {
    const LivePreferences& p = Preferences();
    if (p.watermark_source == 1) return p.watermark_custom_text;
    const UserIdentity& typed = InterfaceState().typed_identity;
    std::vector<std::string> parts;
    if (p.watermark_show_name) parts.push_back(typed.name);
    if (p.watermark_show_email) parts.push_back(typed.email);
    if (p.watermark_show_ip) {
        const std::vector<std::string> addresses = LocalIPv4Addresses();
        // The first address stands for the machine; with none, the part is left out, label
        // included.
        if (!addresses.empty()) parts.push_back("IP: " + addresses.front());
    }
    if (p.watermark_show_time) parts.push_back(LocalTimeText());
    const std::string joined = JoinTrimmedNonEmpty(parts, " | ");
    return joined.empty() ? "CONFIDENTIAL" : joined;
}

// Opacity goes into the top byte over white: 0.5 gives 127, so 0x7FFFFFFF. The finite test is
// needed because clamp lets a NaN through, and turning a NaN into an integer is undefined.
uint32_t WhiteAt(float opacity) {
    const float limited = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
    return (static_cast<uint32_t>(limited * 255.0f) << 24) | 0x00FFFFFFu;
}

// The order matters: whatever DrawWatermarkText adds to the list lies beneath the coloured text.
void DrawMark(ImDrawList* draw, ImFont* font, float size, const ImVec2& at, const std::string& text, uint32_t colour) {
    DrawWatermarkText(draw, font, size, at, text);
    draw->AddText(font, size, at, colour, text.c_str());
}

// Rotates the vertices added since `first` about the centre.
void RotateVertices(ImDrawList* draw, int first, const ImVec2& centre, float c, float s) {
    // Both offsets are taken before the point is overwritten, since each new coordinate needs both
    // old ones. With y growing downwards, c = 0 and s = 1 move a point 10 to the right of the
    // centre to 10 below it.
    for (int i = first; i < draw->VtxBuffer.Size; ++i) {
        ImVec2& p = draw->VtxBuffer[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        p = ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
    }
}

// Writes each tile upright and then turns its vertices in place, because ImGui's AddText has no
// angle. The window gives the visible area and the picture the area to cover.
void DrawTiles(const PictureRect& picture, ImFont* font, float size, const std::string& text, uint32_t colour) {
    const LivePreferences& p = Preferences();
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
    // Measuring is passed as a callback, so the cache decides when the text has to be measured.
    const WatermarkTileLayout& layout = TileCache().Layout(text, size, request, [&] {
        const ImVec2 measured = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
        return std::pair<float, float>{measured.x, measured.y};
    });
    WatermarkDrawn& drawn = WatermarkDrawnState();
    drawn.tiles = static_cast<int32_t>(layout.tiles.size());
    drawn.truncated = layout.truncated;
    drawn.area[0] = layout.area_x;
    drawn.area[1] = layout.area_y;
    drawn.area[2] = layout.area_x + layout.area_width;
    drawn.area[3] = layout.area_y + layout.area_height;
    // The record is filled before this return, so an empty layout still reports its area and 0
    // tiles.
    if (layout.tiles.empty()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The last argument intersects with the clip already set, so tiles stay inside the window as
    // well as inside the layout's area.
    draw->PushClipRect(ImVec2(drawn.area[0], drawn.area[1]), ImVec2(drawn.area[2], drawn.area[3]), true);
    for (const WatermarkTile& tile : layout.tiles) {
        // Remembered before the shadows, so that shadow and text vertices turn together.
        const int first = draw->VtxBuffer.Size;
        // A tile's position is its centre, while AddText wants the top left corner.
        const ImVec2 at(tile.x - layout.cell_width / 2.0f, tile.y - layout.cell_height / 2.0f);
        // No glyph is culled before the rotation brings it into view.
        const ImVec4 everywhere(-1e9f, -1e9f, 1e9f, 1e9f);
        // Shadow passes go in first, so the text lies over them.
        for (const WatermarkShadowPass& pass :
             WatermarkShadowOffsets(p.watermark_layout.legibility, p.watermark_opacity, size, 0xFFFFFFFFu, true))
            draw->AddText(font, size, ImVec2(at.x + pass.dx, at.y + pass.dy), pass.colour, text.c_str(), nullptr, 0.0f,
                          &everywhere);
        draw->AddText(font, size, at, colour, text.c_str(), nullptr, 0.0f, &everywhere);
        RotateVertices(draw, first, ImVec2(tile.x, tile.y), layout.cos_angle, layout.sin_angle);
    }
    draw->PopClipRect();
}

// The fixed seed gives the same sequence of draws in every run.
uint32_t FloatingDraw() {
    static std::minstd_rand draws(20251219u);
    return static_cast<uint32_t>(draws());
}

// Where the single mark stands this frame; false while a floating one hides.
bool SingleMarkPlace(const PictureRect& picture, int32_t mode, const ImVec2& mark, bool playing, ImVec2& at) {
    // Lives across frames, since each step continues from the last. It advances in mode 1 alone,
    // so it rests while a fixed mark is shown.
    static FloatingWatermark floating;
    const WatermarkBox box =
        mode == 1 ? StepFloatingWatermark(floating, ImGui::GetIO().DeltaTime, playing, FloatingDraw, picture.x,
                                          picture.y, picture.width, picture.height, mark.x, mark.y)
                  : FixedWatermarkPlace(Preferences().watermark_layout.cell, picture.x, picture.y, picture.width,
                                        picture.height, mark.x, mark.y);
    // Whole pixels keep the glyphs sharp. The place is written even when the mark hides, so the
    // caller must go by the returned flag.
    at = ImVec2(std::round(box.x), std::round(box.y));
    return box.shown;
}

// A time stamp in the text stays current: the next whole second wakes the loop.
void WakeForTheNextSecond() {
    const LivePreferences& p = Preferences();
    // A text without a time stamp needs no wake of its own.
    if (p.watermark_source == 1 || !p.watermark_show_time) return;
    const double now = glfwGetTime();
    // At 12.3 s on GLFW's clock this asks for 13.002 s; the extra 2 ms puts the wake just past the
    // boundary.
    ScheduleRedrawAt(now + (1.0 - std::fmod(now, 1.0)) + 0.002);
}

}  // namespace

// Blank texts are skipped before the separator is added, so "Ann", "" and "Bob" give "Ann | Bob"
// with no doubled or trailing separator.
std::string JoinTrimmedNonEmpty(const std::vector<std::string>& texts, const std::string& separator) {
    std::string joined;
    for (const std::string& text : texts) {
        const std::string trimmed = TrimIdentityField(text);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += separator;
        joined += trimmed;
    }
    return joined;
}

// The hooks capture nothing and look the preferences up when called. A toggle is saved at once,
// along with the frame passed in.
void ConnectWatermarkButton(PlaybackToolbarActionHooks& hooks) {
    hooks.watermark_on = [] { return Preferences().show_watermark; };
    hooks.toggle_watermark = [](int32_t frame) {
        Preferences().show_watermark = !Preferences().show_watermark;
        SaveSessionConfig(frame);
    };
    // "Watermark Settings..." of the toolbar's menu: every setting, in Preferences.
    hooks.open_watermark_settings = [] { OpenPreferencesWindow(kPrefsWatermark); };
    hooks.place_watermark_button = [](const ToolbarRect& button, int32_t frame) {
        WatermarkDrawnState().button = button;
        WatermarkDrawnState().button_frame = frame;
    };
}

void DrawViewerWatermark(const PictureRect& picture, bool playing) {
    WatermarkDrawn& drawn = WatermarkDrawnState();
    // Reset before the early returns, so a frame that draws nothing is not reported with the
    // previous frame's mark.
    drawn.drawn = false;
    drawn.tiles = 0;
    drawn.truncated = false;
    const LivePreferences& p = Preferences();
    if (!p.show_watermark || picture.width <= 0.0f || picture.height <= 0.0f) return;
    // Picture logos are not drawn yet: a logo watermark shows as its text.
    const std::string text = ComposeWatermarkText();
    if (text.empty()) return;
    ImFont* font = WatermarkFont() != nullptr ? WatermarkFont() : ImGui::GetFont();
    // A NaN or infinite scale counts as 1, keeping the text size finite.
    const float size = ImGui::GetFontSize() * (std::isfinite(p.watermark_scale) ? p.watermark_scale : 1.0f);
    const uint32_t colour = WhiteAt(p.watermark_opacity);
    WakeForTheNextSecond();
    drawn.text = text;
    drawn.frame = ImGui::GetFrameCount();
    // Set before the mark is placed: a floating mark that hides this frame counts as drawn, with 0
    // tiles.
    drawn.drawn = true;
    if (p.watermark_pos_mode == 2) {
        DrawTiles(picture, font, size, text, colour);
        return;
    }
    const ImVec2 mark = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    ImVec2 at;
    if (!SingleMarkPlace(picture, p.watermark_pos_mode, mark, playing, at)) return;
    DrawMark(ImGui::GetWindowDrawList(), font, size, at, text, colour);
    drawn.tiles = 1;
    drawn.area[0] = at.x;
    drawn.area[1] = at.y;
    drawn.area[2] = at.x + mark.x;
    drawn.area[3] = at.y + mark.y;
}

json ViewerWatermarkStateJson() {
    const WatermarkDrawn& drawn = WatermarkDrawnState();
    const LivePreferences& p = Preferences();
    // ImGui's frame count cannot be read without a context, so 0 stands in when the state is asked
    // for outside one.
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    const bool fresh = drawn.drawn && frame - drawn.frame <= kWatermarkFreshFrames;
    static constexpr const char* kModes[] = {"fixed", "floating", "tiled"};
    // Clamped so that a stored value out of range cannot index past the mode names.
    const int32_t mode = std::clamp(p.watermark_pos_mode, 0, 2);
    json out{{"enabled", p.show_watermark},
             {"mode", kModes[mode]},
             {"cell", p.watermark_layout.cell},
             {"drawn", fresh},
             {"text", fresh ? drawn.text : std::string()},
             {"tiles", fresh ? drawn.tiles : 0},
             {"truncated", fresh && drawn.truncated},
             {"area", fresh ? json::array({drawn.area[0], drawn.area[1], drawn.area[2], drawn.area[3]}) : json()},
             {"measures", TileCache().Measures()},
             {"layouts", TileCache().Layouts()}};
    // The button has its own stamp, as the toolbar can be drawn while the watermark is off; a
    // stale button reports null.
    const bool button_fresh = drawn.button.drawn && frame - drawn.button_frame <= kWatermarkFreshFrames;
    out["popover"] = WatermarkPopoverJson();
    out["button"] = button_fresh ? json::array({drawn.button.x0, drawn.button.y0, drawn.button.x1, drawn.button.y1})
                                 : json();
    return out;
}
