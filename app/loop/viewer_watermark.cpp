#include "app/loop/viewer_watermark.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/main_loop_state.h"
#include "app/loop/playback_toolbar_actions.h"
#include "app/loop/preferences_window.h"
#include "app/loop/viewer_watermark_popover.h"
#include "platform/local_addresses.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/preferences/preferences_sections.h"
#include "viewer/watermark_text.h"
#include "viewer/watermark_tile_layout.h"

namespace {

using nlohmann::json;

constexpr float kFixedMargin = 15.0f;
constexpr double kFloatShownSeconds = 2.0;
constexpr double kFloatCycleSeconds = 3.0;
constexpr int kWatermarkFreshFrames = 2;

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

struct FloatingMark {
    double clock = 0.0;  // playback seconds; stands still while paused
    int64_t cycle = -1;
    float fx = 0.5f, fy = 0.5f;  // where in the free room of the picture
    std::minstd_rand random{20251219u};
};

WatermarkDrawn& WatermarkDrawnState() {
    static WatermarkDrawn drawn;
    return drawn;
}

FloatingMark& FloatingMarkState() {
    static FloatingMark floating;
    return floating;
}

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

std::string ComposeWatermarkText() {
    const LivePreferences& p = Preferences();
    if (p.watermark_source == 1) return p.watermark_custom_text;
    const UserIdentity& typed = InterfaceState().typed_identity;
    std::vector<std::string> parts;
    if (p.watermark_show_name) parts.push_back(typed.name);
    if (p.watermark_show_email) parts.push_back(typed.email);
    if (p.watermark_show_ip) {
        const std::vector<std::string> addresses = LocalIPv4Addresses();
        if (!addresses.empty()) parts.push_back("IP: " + addresses.front());
    }
    if (p.watermark_show_time) parts.push_back(LocalTimeText());
    const std::string joined = JoinTrimmedNonEmpty(parts, " | ");
    return joined.empty() ? "CONFIDENTIAL" : joined;
}

uint32_t WhiteAt(float opacity) {
    const float limited = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
    return (static_cast<uint32_t>(limited * 255.0f) << 24) | 0x00FFFFFFu;
}

void DrawMark(ImDrawList* draw, ImFont* font, float size, const ImVec2& at, const std::string& text, uint32_t colour) {
    DrawWatermarkText(draw, font, size, at, text);
    draw->AddText(font, size, at, colour, text.c_str());
}

// Rotates the vertices added since `first` about the centre.
void RotateVertices(ImDrawList* draw, int first, const ImVec2& centre, float c, float s) {
    for (int i = first; i < draw->VtxBuffer.Size; ++i) {
        ImVec2& p = draw->VtxBuffer[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        p = ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
    }
}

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
    if (layout.tiles.empty()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(drawn.area[0], drawn.area[1]), ImVec2(drawn.area[2], drawn.area[3]), true);
    for (const WatermarkTile& tile : layout.tiles) {
        const int first = draw->VtxBuffer.Size;
        const ImVec2 at(tile.x - layout.cell_width / 2.0f, tile.y - layout.cell_height / 2.0f);
        // No glyph is culled before the rotation brings it into view.
        const ImVec4 everywhere(-1e9f, -1e9f, 1e9f, 1e9f);
        for (const WatermarkShadowPass& pass :
             WatermarkShadowOffsets(p.watermark_layout.legibility, p.watermark_opacity, size, 0xFFFFFFFFu, true))
            draw->AddText(font, size, ImVec2(at.x + pass.dx, at.y + pass.dy), pass.colour, text.c_str(), nullptr, 0.0f,
                          &everywhere);
        draw->AddText(font, size, at, colour, text.c_str(), nullptr, 0.0f, &everywhere);
        RotateVertices(draw, first, ImVec2(tile.x, tile.y), layout.cos_angle, layout.sin_angle);
    }
    draw->PopClipRect();
}

// The mark's top-left in its grid cell, 15 px from the picture's edges.
ImVec2 CellPlace(const PictureRect& picture, int32_t cell, const ImVec2& size) {
    const int32_t column = std::clamp(cell, 0, 8) % 3;
    const int32_t row = std::clamp(cell, 0, 8) / 3;
    const float xs[3] = {picture.x + kFixedMargin, picture.x + (picture.width - size.x) / 2.0f,
                         picture.x + picture.width - size.x - kFixedMargin};
    const float ys[3] = {picture.y + kFixedMargin, picture.y + (picture.height - size.y) / 2.0f,
                         picture.y + picture.height - size.y - kFixedMargin};
    return ImVec2(std::round(xs[column]), std::round(ys[row]));
}

// Shown 2 s out of every 3 s of playback, each time somewhere else.
bool FloatingPlace(const PictureRect& picture, const ImVec2& size, bool playing, ImVec2& at) {
    FloatingMark& floating = FloatingMarkState();
    if (playing) floating.clock += ImGui::GetIO().DeltaTime;
    const auto cycle = static_cast<int64_t>(floating.clock / kFloatCycleSeconds);
    if (cycle != floating.cycle) {
        floating.cycle = cycle;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        floating.fx = unit(floating.random);
        floating.fy = unit(floating.random);
    }
    if (floating.clock - static_cast<double>(cycle) * kFloatCycleSeconds >= kFloatShownSeconds) return false;
    at = ImVec2(std::round(picture.x + std::max(0.0f, picture.width - size.x) * floating.fx),
                std::round(picture.y + std::max(0.0f, picture.height - size.y) * floating.fy));
    return true;
}

}  // namespace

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
    drawn.drawn = false;
    drawn.tiles = 0;
    drawn.truncated = false;
    const LivePreferences& p = Preferences();
    if (!p.show_watermark || picture.width <= 0.0f || picture.height <= 0.0f) return;
    // Picture logos are not drawn yet: a logo watermark shows as its text.
    const std::string text = ComposeWatermarkText();
    if (text.empty()) return;
    ImFont* font = WatermarkFont() != nullptr ? WatermarkFont() : ImGui::GetFont();
    const float size = ImGui::GetFontSize() * (std::isfinite(p.watermark_scale) ? p.watermark_scale : 1.0f);
    const uint32_t colour = WhiteAt(p.watermark_opacity);
    drawn.text = text;
    drawn.frame = ImGui::GetFrameCount();
    drawn.drawn = true;
    if (p.watermark_pos_mode == 2) {
        DrawTiles(picture, font, size, text, colour);
        return;
    }
    const ImVec2 mark = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    ImVec2 at;
    if (p.watermark_pos_mode == 1) {
        if (!FloatingPlace(picture, mark, playing, at)) return;
    } else {
        at = CellPlace(picture, p.watermark_layout.cell, mark);
    }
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
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    const bool fresh = drawn.drawn && frame - drawn.frame <= kWatermarkFreshFrames;
    static constexpr const char* kModes[] = {"fixed", "floating", "tiled"};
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
    const bool button_fresh = drawn.button.drawn && frame - drawn.button_frame <= kWatermarkFreshFrames;
    out["popover"] = WatermarkPopoverJson();
    out["button"] = button_fresh ? json::array({drawn.button.x0, drawn.button.y0, drawn.button.x1, drawn.button.y1})
                                 : json();
    return out;
}
