#include "app/viewport/viewport_overlays.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/diagnostics/playback_health_report.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/playback/playback_clock_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "media/cache/ram_cache.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/playback/displayed_frames.h"
#include "app/viewport/viewport_info_bar.h"
#include "app/viewport/viewport_menu_model.h"
#include "app/viewport/missing_row_notice.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "platform/main_thread.h"
#include "ui/toolkit/caption_text.h"
#include "media/cache/ram_cache.h"
#include "settings/interface_state_level.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/decode_health.h"
#include "app/clip_switch/row_switch.h"
#include "app/clip_switch/switch_hold.h"
#include "app/compare/ab_labels.h"
#include "app/viewport/viewport_edge_tabs.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "settings/preference_store.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "media/readers/file_kind.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_bar.h"
#include "ui/layout/full_screen.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/brand_lockup.h"
#include "ui/viewport/viewport_overlay_texts.h"
#include "foundation/interface_helpers.h"
#include "viewer/presentation_mode.h"

namespace {

struct ViewerInfoLine {
    std::string text, decode, banner;
    int64_t split = -1;  // the length of the text's brighter first part; -1 none
    bool warning = false;
    ScreenRect box;
};

ViewerInfoLine& InfoLine() {
    static ViewerInfoLine line;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(line);
    return line;
}

std::string& LoadingBText() {
    static std::string text;
    DOVRANE_MAIN_THREAD_STATIC(text);
    return text;
}

// What the held picture of a shot switch means for this frame's overlays.
struct HoldFacts {
    bool loading = false;     // no picture yet, or only the background while holding
    bool hold_quiet = false;  // the held picture is up and its first second not over
};

// Track A has nothing to show until its texture holds a picture over 1 x 1.
bool HasNoUsablePicture(uint32_t texture, int32_t width, int32_t height) {
    return texture == 0 || width <= 1 || height <= 1;
}

// Counts the frame into the switch hold (logging the hold once it ends) and
// keeps the loop drawing while the held picture is up.
HoldFacts CountHeldPicture(const ViewportOverlayInputs& parts) {
    PictureSwitchHold& hold = RowSwitch().hold;
    const int32_t kind = static_cast<int32_t>(parts.picture.present_kind);
    const bool on_a = parts.state.shown_frame_a >= 0;
    const double now = SecondsSinceStart();
    HoldFacts facts;
    const bool no_picture =
        HasNoUsablePicture(ShownTextureA(parts.shown), parts.shown.shown_width_a, parts.shown.shown_height_a);
    facts.loading = no_picture || (kind == 2 && hold.held && !on_a);
    facts.hold_quiet = kind == 1 && !SwitchHoldExpired(hold, now);
    if (kind == 1) RequestAnimation("switch hold");
    SwitchHoldFrame frame;
    frame.kind = kind;
    frame.frame_on_a = on_a;
    frame.playing = parts.state.playing;
    frame.wanted_frame = parts.state.current_frame;
    frame.clock_holds = parts.clock.hold;
    frame.a_valid = !no_picture;
    if (StepSwitchHold(hold, frame)) WriteInfoLog(SwitchHoldLogLine(hold, now));
    return facts;
}

// A missing file never arrives, so in place of the spinner the viewer says
// what its row and its notice say.
void DrawMissingMedia(const std::string& path) {
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 centre(window.x + size.x * 0.5f, window.y + size.y * 0.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const char* heading = "FILE MISSING";
    const ImVec2 heading_size = ImGui::CalcTextSize(heading);
    list->AddText(ImVec2(centre.x - heading_size.x * 0.5f, centre.y - heading_size.y), ThemeColor(kThemeOrange, 255),
                  heading);
    const std::string notice = MissingFileText(path);
    const ImVec2 notice_size = ImGui::CalcTextSize(notice.c_str());
    list->AddText(ImVec2(centre.x - notice_size.x * 0.5f, centre.y + 6.0f), ThemeColor(kThemeSecondaryText, 255),
                  notice.c_str());
}

// True when it drew: the empty viewer's wordmark and hint then stay away, as
// the spinner (or the missing file's text) sits where they would.
bool DrawSpinner(const ViewportOverlayInputs& parts, const HoldFacts& hold) {
    if (!parts.picture.picture_drawn) {
        if (const std::string missing = CurrentRowMissingPath(); !missing.empty()) {
            DrawMissingMedia(missing);
            return true;
        }
    }
    const bool something = Playlist().size() > 0 || parts.facts.playable_count > 0;
    if (!LoadingSpinnerShown(something, parts.picture.picture_drawn,
                             parts.state.playlist_transitioning || parts.state.awaiting_first_picture, hold.loading,
                             hold.hold_quiet))
        return false;
    RequestAnimation("spinner");
    const PictureRect& rect = parts.state.picture_rect;
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 centre = ShownTextureA(parts.shown) == 0
                              ? ImVec2(window.x + size.x * 0.5f, window.y + size.y * 0.5f)
                              : ImVec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    constexpr float kRadius = 35.0f;
    list->AddCircle(centre, kRadius, ThemeColor(kThemeSeparator, 255), 32, 4.0f);
    const double t = ImGui::GetTime();
    list->PathClear();
    for (int i = 0; i <= 32; ++i) {
        const double a = 6.0 * t + 1.8 * i / 32.0;
        list->PathLineTo(ImVec2(centre.x + kRadius * static_cast<float>(std::cos(a)),
                                centre.y + kRadius * static_cast<float>(std::sin(a))));
    }
    list->PathStroke(ThemeColor(kThemeAccent, 255), 0, 4.0f);
    const char* text = "LOADING MEDIA...";
    const ImVec2 measured = ImGui::CalcTextSize(text);
    list->AddText(ImVec2(centre.x - measured.x * 0.5f, centre.y + kRadius + 15.0f),
                  ThemeColor(kThemeSecondaryText, 255), text);
    return true;
}

// What the frame locks add to the line: only while comparing.
std::string LockTextOf(const ViewportOverlayInputs& parts) {
    if (!parts.state.ab_compare_on || !parts.cache) return "";
    const LockedFrame a = parts.cache->LockedFrameOf(ScreenSlot::A);
    const LockedFrame b = parts.cache->LockedFrameOf(ScreenSlot::B);
    return FrameLockText(true, a.set, a.frame, b.set, b.frame);
}

// The line's texts for this frame, before they are measured.
InfoLineTexts InfoLineTextsOf(const ViewportOverlayInputs& parts, ResolutionLine& resolution) {
    InfoLineTexts texts;
    const int32_t w = parts.shown.shown_width_a, h = parts.shown.shown_height_a;
    const InfoLineText size = PictureSizeText(w, h, parts.shown.shown_scale_a, 0, 0);
    if (size.text.empty()) return texts;
    resolution = ResolutionLineText(w, h, size, LockTextOf(parts));
    texts.info = JoinResolutionLine(resolution);
    const DecodeHealth health = CaptureDecodeHealth(parts.state, parts.facts, parts.clock);
    texts.decode = DecodeHudText(health, texts.warning);
    SimplifyInfoLineForEssential(IsEssentialInterface(), DecodeTierLowered(health), health.frames_skipped, texts);
    return texts;
}

// The info line's size part; its detail and decode text are dimmed unless
// the decode text warns.
ImU32 InfoLineLeftColor() { return ThemeColor(kThemeText, 255); }
ImU32 InfoLineRightColor(bool warning) { return warning ? ThemeColor(kThemeOrange, 255) : ThemeColor(kThemeText, 158); }

// The info text, cut to its slot: the size part bright, the rest dimmed.
void DrawInfoLineText(ImDrawList* list, ImFont* font, float size, const InfoLineSlot& slot, const std::string& text,
                      const std::string& main) {
    const std::string shown = TextCutToWidth(font, size, text, slot.right - slot.x);
    const ImU32 bright = InfoLineLeftColor(), dim = InfoLineRightColor(false);
    const bool split = shown.size() > main.size() && shown.compare(0, main.size(), main) == 0;
    const std::string head = split ? main : shown;
    AddTextSnapped(list, font, size, ImVec2(slot.x, slot.y), bright, head.c_str());
    if (!split) return;
    const float head_w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, head.c_str()).x;
    AddTextSnapped(list, font, size, ImVec2(slot.x + head_w, slot.y), dim, shown.c_str() + head.size());
}

// In the windowed player the mode banner joins the info line; full screen
// has its own banner at the window's top.
ModeBanner WindowedModeBanner(const ViewportOverlayInputs& parts) {
    if (parts.full_screen) return {};
    const GradeDragModes& modes = parts.keys.drag_modes;
    const ModeBanner banner =
        InfoLineBannerText(parts.state.paint_tool, {modes.exposure, modes.gamma, modes.contrast, modes.brightness});
    if (!banner.text.empty()) return banner;
    return ChannelViewBannerText(ChannelChoices().channel_a, ChannelChoices().channel_b, parts.state.ab_compare_on);
}

// The picture's size just above it at its right edge, the decode text to its
// left; one above the other at the picture's left edge when they do not fit.
// It moves down past the A/B labels and, at the Essential level, the overlays
// drawn over the viewer.
void DrawInfoLine(const ViewportOverlayInputs& parts) {
    InfoLine() = {};
    if (PresentationModeOn()) return;
    ResolutionLine resolution;
    const InfoLineTexts texts = InfoLineTextsOf(parts, resolution);
    InfoLine().text = texts.info;
    InfoLine().decode = texts.decode;
    InfoLine().warning = texts.warning;
    InfoLine().split = texts.info.empty() ? -1 : static_cast<int64_t>(resolution.main.size());
    const ModeBanner banner = WindowedModeBanner(parts);
    InfoLine().banner = banner.text;
    if (texts.info.empty() && banner.text.empty()) return;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 0.75f;
    const auto width = [&](const std::string& text) {
        return text.empty() ? 0.0f : font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
    };
    const PictureRect& rect = parts.state.picture_rect;
    const ImVec2 window = ImGui::GetWindowPos(), window_size = ImGui::GetWindowSize();
    // Each text stands on its card with the pad around its letters inside
    // the window: at the window's top the card's upper pad was cut off.
    const float pad = std::round(4.0f * parts.state.ui_scale);
    const InfoLineEdges edges{rect.x, rect.x + rect.width, rect.y, window.x, window.x + window_size.x, window.y + pad};
    InfoLinePlacement placed = PlaceInfoLine(edges, size, width(texts.info), width(texts.decode), width(banner.text));
    const float gap = std::round(4.0f * parts.state.ui_scale);
    LowerInfoLine(placed, InfoLineLift({placed.x0, placed.y0, placed.x1, placed.y1}, InfoLineObstacles(), gap));
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Each text on an opaque card of its own: straight on the picture the
    // orange banner could not be read on a red or yellow one, nor the light
    // size label on a bright one.
    const auto card = [&](const auto& slot, const std::string& text) {
        if (!slot.placed || text.empty()) return;
        const float right = std::min(slot.x + width(text), slot.right);
        const ImVec2 from(slot.x - pad, slot.y - pad), to(right + pad, slot.y + size + pad);
        list->AddRectFilled(from, to, IM_COL32(14, 14, 16, 255), pad);
        // Its edge, as the windows over the viewer draw theirs: on the black
        // band round the picture the card alone does not show. It stands just
        // outside the fill, so the pad round the letters stays whole.
        list->AddRect(ImVec2(from.x - 1.0f, from.y - 1.0f), ImVec2(to.x + 1.0f, to.y + 1.0f),
                      ThemeColor(kThemeBorder, 255), pad + 1.0f);
    };
    card(placed.banner, banner.text);
    card(placed.info, texts.info);
    card(placed.decode, texts.decode);
    if (placed.banner.placed)
        DrawTextEllipsized(list, font, size, ImVec2(placed.banner.x, placed.banner.y),
                           ThemeColor(banner.alert ? kThemeOrange : kThemeText, 255), banner.text, placed.banner.right);
    if (placed.info.placed) DrawInfoLineText(list, font, size, placed.info, texts.info, resolution.main);
    if (placed.decode.placed)
        DrawTextEllipsized(list, font, size, ImVec2(placed.decode.x, placed.decode.y),
                           InfoLineRightColor(texts.warning), texts.decode, placed.decode.right);
    InfoLine().box = {placed.x0, placed.y0, placed.x1, placed.y1};
}

struct EmptyViewerDrawn {
    float bottom = 0.0f;
    int64_t frame = -1;
};

EmptyViewerDrawn& EmptyViewer() {
    static EmptyViewerDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

void DrawEmptyViewer(const ViewportOverlayInputs& parts) {
    const float scale = parts.state.ui_scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos(), avail = ImGui::GetContentRegionAvail();
    const ImVec2 centre(origin.x + avail.x * 0.5f, origin.y + avail.y * 0.5f);
    const float mark_height = 56.0f * scale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The viewer stays dark in every theme: the dark lockup.
    const BrandLockupLayout mark =
        DrawBrandLockup(list, centre.x, centre.y, mark_height, 0.35f, BrandFontSlot(), avail.x * 0.9f, 1);
    const ImU32 dim = ThemeColor(kThemeDisabledText, 255);
    const char* hint = "Drag & drop media, folders or playlists here";
    const ImVec2 hint_size = ImGui::CalcTextSize(hint);
    const float hint_y = centre.y + mark.box_height * 0.5f + 20.0f * scale;
    list->AddText(ImVec2(centre.x - hint_size.x * 0.5f, hint_y), dim, hint);
    EmptyViewer() = {hint_y + hint_size.y, ImGui::GetFrameCount()};
    if (!Preferences().auto_hide_panels && !parts.full_screen) return;
    const std::string panels = "Move mouse to edges or press " + ShortcutLabelForCommand(7) + "/" +
                               ShortcutLabelForCommand(6) + "/" + ShortcutLabelForCommand(8) + " to show panels";
    const ImVec2 panels_size = ImGui::CalcTextSize(panels.c_str());
    const float panels_y = hint_y + hint_size.y + 10.0f;
    list->AddText(ImVec2(centre.x - panels_size.x * 0.5f, panels_y), dim, panels.c_str());
    EmptyViewer().bottom = panels_y + panels_size.y;
}

// While a track-B chooser is open, a notice at the window's bottom left: the
// picker may open behind the player, and a second click would be refused.
void DrawTrackBChooserNotice() {
    LoadingBText().clear();
    if (!IsVersionBChooserOpen()) return;
    LoadingBText() = "Loading Track B / Version B...";
    const char* text = LoadingBText().c_str();
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 measured = ImGui::CalcTextSize(text);
    const float bottom = window.y + size.y;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(window.x + 10.0f, bottom - measured.y - 20.0f),
                        ImVec2(window.x + measured.x + 30.0f, bottom - 5.0f), ThemeColor(kThemeDeepestBackground, 210),
                        4.0f);
    list->AddText(ImVec2(window.x + 20.0f, bottom - measured.y - 15.0f), ThemeColor(kThemeAccent, 255), text);
}

}  // namespace

void DrawViewportOverlays(const ViewportOverlayInputs& parts) {
    const HoldFacts hold = CountHeldPicture(parts);
    KeepMissingRowNotice();
    DrawTrackBChooserNotice();
    if (parts.facts.playable_count <= 0) {
        InfoLine() = {};
        if (!DrawSpinner(parts, hold)) DrawEmptyViewer(parts);
        return;
    }
    DrawSpinner(parts, hold);
    DrawInfoLine(parts);
    DrawViewportInfoBar(parts.state, parts.facts, parts.shown, parts.clock, InfoLine().box);
    DrawViewportEdgeTabs(parts.state.paint_tool, parts.panels);
}

std::vector<ScreenRect> InfoLineObstacles() {
    std::vector<ScreenRect> rects;
    for (const int32_t track : {0, 1})
        if (const ScreenRect label = AbLabelDrawnRect(track); !label.IsEmpty()) rects.push_back(label);
    if (!IsEssentialInterface()) return rects;
    const EssentialDrawn& drawn = EssentialLastDrawn();
    const int64_t recent = ImGui::GetFrameCount() - 1;
    const auto take = [&rects](const ItemRect& r, int64_t frame, int64_t since) {
        if (r.drawn && frame >= since) rects.push_back({r.min_x, r.min_y, r.max_x, r.max_y});
    };
    take(drawn.context_line.line, drawn.context_frame, recent);
    take(drawn.toolbar.bar, drawn.toolbar_frame, recent);
    // The paint row hangs under the toolbar while a tool is in hand; the
    // banner that says so must not sit under it.
    const EssentialPaintRowReport& paint_row = LastEssentialPaintRow();
    take(paint_row.rect, paint_row.frame, recent);
    return rects;
}

const std::string& ViewerInfoText() { return InfoLine().text; }

ScreenRect InfoLineBox() { return InfoLine().box; }

float EmptyViewerBottom() {
    const EmptyViewerDrawn& drawn = EmptyViewer();
    return drawn.frame >= ImGui::GetFrameCount() - 1 ? drawn.bottom : 0.0f;
}

nlohmann::json ViewerInfoLineJson() {
    const ViewerInfoLine& line = InfoLine();
    return {{"text", line.text},       {"decode", line.decode},
            {"banner", line.banner},   {"split", line.split},
            {"warning", line.warning}, {"box", {line.box.x0, line.box.y0, line.box.x1, line.box.y1}}};
}

const std::string& ViewerLoadingBText() { return LoadingBText(); }
