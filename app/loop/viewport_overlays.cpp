/*
 * Draws what lies over the viewer's picture: watermark, A/B labels, loading spinner and size line,
 * or the empty viewer's mark and hints when nothing is playable. DrawViewportOverlays runs inside
 * the viewer's ImGui window, and each part adds to that window's draw list, so later parts cover
 * earlier ones. Places derive mainly from the loop's picture rectangle, which must be current by
 * then. The label records and the info text are kept in statics that the draws rewrite and the
 * accessors at the end read, so reports describe the last draw.
 */
#include "app/loop/viewport_overlays.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>
#include <random>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "playback/ab_view.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/wipe_divider.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/brand_lockup.h"
#include "ui/viewport/viewport_overlay_texts.h"
#include "ui/viewport/watermark_place.h"
#include "viewer/watermark_text.h"
#include "foundation/interface_helpers.h"
#include "app/loop/presentation_step.h"
#include "viewer/viewer_draw_state.h"

namespace {

// A mode that is neither of these two values is treated as "on interaction".
constexpr int32_t kAbLabelsNever = 2;
constexpr int32_t kAbLabelsAlways = 0;
constexpr double kLabelRestSeconds = 1.5;  // "on interaction": shown this long after the pointer last moved
constexpr double kLabelFadeSeconds = 0.5;

// Index 0 is track A and 1 is track B, in the drawing and in the report alike.
std::array<AbLabelRecord, 2>& Labels() {
    static std::array<AbLabelRecord, 2> labels;
    return labels;
}

std::string& InfoText() {
    static std::string text;
    return text;
}

// Turns the time since the pointer last moved over the window into an opacity: full up to 1.5 s,
// 0.5 at 1.75 s, 0 from 2 s on. The statics carry the pointer's history from frame to frame, so
// one frame needs one call.
float LabelOpacity(int32_t mode) {
    if (mode == kAbLabelsAlways) return 1.0f;
    static ImVec2 last_pos(-1.0f, -1.0f);
    // Far enough back that the labels start hidden: at time 0 the rest is already 8.5 s, until a
    // first move over the window.
    static double last_move = -10.0;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const double now = glfwGetTime();
    if (pointer.x != last_pos.x || pointer.y != last_pos.y) {
        // Followed outside the window too, so a move made elsewhere is not counted later, when the
        // pointer is resting over the viewer.
        last_pos = pointer;
        if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) last_move = now;
    }
    const double rest = now - last_move - kLabelRestSeconds;
    // Asked for during the full-opacity time as well, since rest is negative then; otherwise a
    // sleeping loop might not draw the fade when it is due.
    if (rest < kLabelFadeSeconds) RequestAnimation("ab-label-fade");
    if (rest <= 0.0) return 1.0f;
    return static_cast<float>(std::clamp(1.0 - rest / kLabelFadeSeconds, 0.0, 1.0));
}

// Index, bounds check and row are read under one lock, and the name leaves as a copy, so no
// reference into the playlist outlives it. With no valid current row the name is empty.
std::string TrackAName() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    return item.display_name.empty() ? FileNameOf(item.path) : item.display_name;
}

// The corner of the picture on a track's side of the wipe, in the order of
// preference: A's from the top left, B's from the top right.
ImVec2 LabelCorner(const PlayerLoop& loop, int32_t track, ImVec2 box, float margin) {
    const PictureRect& rect = loop.state.picture_rect;
    // Numbered top left, top right, bottom left, bottom right; the preference orders below use
    // these indices. The box's size is taken off at the right and bottom so that the label stays
    // inside the picture.
    const ImVec2 corners[4] = {{rect.x + margin, rect.y + margin},
                               {rect.x + rect.width - box.x - margin, rect.y + margin},
                               {rect.x + margin, rect.y + rect.height - box.y - margin},
                               {rect.x + rect.width - box.x - margin, rect.y + rect.height - box.y - margin}};
    // Without a wipe there are no sides to keep to, so B shown alone also has its label at the top
    // left.
    if (!loop.state.ab_compare_on || loop.state.ab_view != 1) return corners[0];
    const ViewerDrawState& viewer = MainViewerDrawState();
    const WipeViewGeometry view{rect.x, rect.y, rect.width, rect.height, viewer.flip_h, viewer.flip_v, viewer.rotation};
    // A tries both left corners before the right ones, B the reverse, so the labels part
    // horizontally for as long as the line allows.
    static constexpr int kOrderA[4] = {0, 2, 1, 3}, kOrderB[4] = {1, 3, 2, 0};
    for (int k : track == 1 ? kOrderB : kOrderA) {
        const ImVec2 centre(corners[k].x + box.x * 0.5f, corners[k].y + box.y * 0.5f);
        // The label's centre decides, not its corner, and a fraction above the wipe position is
        // B's side: with the wipe at 0.5, a centre at 0.3 suits A and one at 0.7 suits B.
        const bool on_b = WipeFractionAtScreenPoint(centre.x, centre.y, loop.state.wipe_angle, view) > loop.state.wipe_position;
        if (on_b == (track == 1)) return corners[k];
    }
    // Reached when the line leaves a track no corner, as with the wipe pushed to one end; the
    // first preference then serves.
    return corners[track == 1 ? 1 : 0];
}

// Draws a box with the track letter in the track's colour and the rest of the text in light grey.
// The text must begin with a one-byte letter, because the first byte is split off and drawn
// separately.
void DrawAbLabel(const PlayerLoop& loop, int32_t track, const std::string& text, float opacity, AbLabelRecord& record) {
    const float scale = loop.state.ui_scale;
    const bool wipe = loop.state.ab_view == 1;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * (wipe ? 1.25f : 1.6f);
    const float padding = 5.0f * scale;
    const ImVec2 measured = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    // Height gets one padding in all, half above and half below, which is why the text starts half
    // a padding down.
    const ImVec2 box(measured.x + 2.0f * padding, measured.y + padding);
    const ImVec2 at = LabelCorner(loop, track, box, 10.0f * scale);
    // Recorded before the early return, so a fully faded label still reports its text and place,
    // with shown false.
    record = {opacity > 0.0f, true, opacity, at.x, at.y, box.x, box.y, text};
    if (opacity <= 0.0f) return;
    const AbLetterColour letter = AbTrackColor(track);
    // Scales each part's own alpha by the fade: the background's 190 becomes 95 at half opacity.
    const auto alpha = [opacity](float a) { return static_cast<int>(std::lround(a * opacity)); };
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = 4.0f * scale;
    list->AddRectFilled(at, ImVec2(at.x + box.x, at.y + box.y), IM_COL32(16, 16, 18, alpha(190)), rounding);
    const ImU32 accent = IM_COL32(letter.r, letter.g, letter.b, alpha(255));
    list->AddRect(at, ImVec2(at.x + box.x, at.y + box.y), accent, rounding, 0, 1.5f * scale);
    const ImVec2 text_at(at.x + padding, at.y + 0.5f * padding);
    list->AddText(font, size, text_at, accent, text.c_str(), text.c_str() + 1);
    if (text.size() > 1) {
        // The rest of the text starts where the letter ends, so the two calls read as one word.
        const float letter_width = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str(), text.c_str() + 1).x;
        list->AddText(font, size, ImVec2(text_at.x + letter_width, text_at.y), IM_COL32(235, 235, 235, alpha(255)),
                      text.c_str() + 1);
    }
}

void DrawAbLabels(const PlayerLoop& loop) {
    std::array<AbLabelRecord, 2>& labels = Labels();
    // Cleared first, so each early return leaves both records empty and the report lists no label.
    labels = {};
    const int32_t mode = InterfaceState().ab_label_mode;
    const PictureRect& rect = loop.state.picture_rect;
    if (PresentationModeOn() || !loop.state.ab_compare_on || mode == kAbLabelsNever || rect.width <= 1.0f ||
        rect.height <= 1.0f)
        return;
    const bool names = Preferences().ab_label_show_clip_name;
    // One value for both labels, so they fade together.
    const float opacity = LabelOpacity(mode);
    const std::string b_name = loop.facts.key_path_b.empty() ? std::string() : FileNameOf(loop.facts.key_path_b);
    const int32_t view = loop.state.ab_view;
    // View 2 leaves A out, while B needs view 1 or 2; so view 1 shows both labels and view 0 shows
    // A's alone.
    if (view != 2) DrawAbLabel(loop, 0, AbLabelText('A', "", TrackAName(), names), opacity, labels[0]);
    if (view == 1 || view == 2) DrawAbLabel(loop, 1, AbLabelText('B', "", b_name, names), opacity, labels[1]);
}

void DrawSpinner(const PlayerLoop& loop) {
    const bool something = Playlist().size() > 0 || loop.facts.playable_count > 0;
    // A picture of one pixel or less on either side counts as not loaded, the same as a missing
    // texture.
    const bool loading = loop.shown.track_a.texture == 0 || loop.shown.shown_width_a <= 1 || loop.shown.shown_height_a <= 1;
    const bool hold_quiet = loop.picture.present_kind == PresentKind::HeldPicture;
    if (!LoadingSpinnerShown(something, loop.picture.picture_drawn,
                             loop.state.playlist_transitioning || loop.state.awaiting_first_picture, loading, hold_quiet))
        return;
    // Keeps frames coming while the spinner shows; the arc's angle comes from the clock and moves
    // only when redrawn.
    RequestAnimation("spinner");
    const PictureRect& rect = loop.state.picture_rect;
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // With no texture for track A the picture rectangle is passed over and the window's middle is
    // used.
    const ImVec2 centre = loop.shown.track_a.texture == 0
                              ? ImVec2(window.x + size.x * 0.5f, window.y + size.y * 0.5f)
                              : ImVec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    constexpr float kRadius = 35.0f;
    list->AddCircle(centre, kRadius, ThemeColor(kThemeSeparator, 255), 32, 4.0f);
    const double t = ImGui::GetTime();
    list->PathClear();
    for (int i = 0; i <= 32; ++i) {
        // The arc spans 1.8 radians, about 103 degrees, and turns at 6 radians a second, roughly
        // one round per second. The 33 points make 32 short segments.
        const double a = 6.0 * t + 1.8 * i / 32.0;
        list->PathLineTo(ImVec2(centre.x + kRadius * static_cast<float>(std::cos(a)),
                                centre.y + kRadius * static_cast<float>(std::sin(a))));
    }
    list->PathStroke(ThemeColor(kThemeAccent, 255), 0, 4.0f);
    const char* text = "LOADING MEDIA...";
    const ImVec2 measured = ImGui::CalcTextSize(text);
    list->AddText(ImVec2(centre.x - measured.x * 0.5f, centre.y + kRadius + 15.0f), ThemeColor(kThemeSecondaryText, 255),
                  text);
}

// The picture's size just above it, at its right edge, kept inside the window.
void DrawInfoLine(const PlayerLoop& loop) {
    // Cleared before the returns, so ViewerInfoText is empty whenever the line is not drawn.
    InfoText().clear();
    if (PresentationModeOn()) return;
    const float scale = loop.shown.shown_scale_a;
    const InfoLineText line = PictureSizeText(loop.shown.shown_width_a, loop.shown.shown_height_a, scale, 0, 0);
    if (line.text.empty()) return;
    InfoText() = line.text;
    const PictureRect& rect = loop.state.picture_rect;
    const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const float font = ImGui::GetFontSize();
    const ImVec2 measured = ImGui::CalcTextSize(line.text.c_str());
    // The right edge stops 5 pixels inside the window: a picture ending at 2000 in a window from 0
    // to 1280 gives 1275, and a text 200 wide starts at 1075. The left limit comes after and wins,
    // so a text too wide for the window runs over on the right.
    const float right = std::min(rect.x + rect.width, window.x + size.x - 5.0f);
    const float x = std::max(right - measured.x, window.x + 5.0f);
    // Once the picture reaches the window's top the line moves down onto it rather than out of
    // view.
    const float y = std::max(rect.y - font - 5.0f, window.y + 5.0f);
    ImGui::GetWindowDrawList()->AddText(ImVec2(x, y), ThemeColor(kThemeSecondaryText, 255), line.text.c_str());
}

// Seeded once per run from the system, so the floating path differs between runs.
uint32_t WatermarkDraw() {
    static std::minstd_rand draws(std::random_device{}());
    return static_cast<uint32_t>(draws());
}

// Custom text replaces all other parts. Either way the result is non-empty, because a fallback
// word stands in when nothing is left to show.
std::string WatermarkTextNow() {
    const auto& prefs = Preferences();
    if (prefs.watermark_source == 1) return prefs.watermark_custom_text.empty() ? "CONFIDENTIAL" : prefs.watermark_custom_text;
    std::string text;
    const auto join = [&text](const std::string& part) {
        // The separator goes in front of a part, and only when text is there already, so a lone
        // part has none.
        if (!part.empty()) text += (text.empty() ? "" : " | ") + part;
    };
    if (prefs.watermark_show_name) join(LocalUserName());
    if (prefs.watermark_show_time) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        join(stamp);
    }
    return text.empty() ? "CONFIDENTIAL" : text;
}

// The text watermark in a fixed place or floating; the tiled one and the
// logo are drawn by the watermark's own layer.
void DrawWatermark(const PlayerLoop& loop) {
    const auto& prefs = Preferences();
    if (!prefs.show_watermark || prefs.watermark_type != 0 || prefs.watermark_pos_mode == 2) return;
    // A time stamp in the text stays current: the next whole second wakes the loop.
    const double now = glfwGetTime();
    ScheduleRedrawAt(now + (1.0 - std::fmod(now, 1.0)) + 0.002);
    const std::string text = WatermarkTextNow();
    // The floor keeps a zero or negative scale from giving a text size that cannot be drawn.
    const float size = ImGui::GetFontSize() * std::max(prefs.watermark_scale, 0.1f);
    const ImVec2 measured = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    const PictureRect& rect = loop.state.picture_rect;
    // Kept between frames because each step continues from the last place; it does not advance
    // while the mark is fixed or switched off.
    static FloatingWatermark floating;
    const WatermarkBox box =
        prefs.watermark_pos_mode == 0
            ? FixedWatermarkPlace(prefs.watermark_layout.cell, rect.x, rect.y, rect.width, rect.height, measured.x,
                                  measured.y)
            : StepFloatingWatermark(floating, ImGui::GetIO().DeltaTime, loop.state.playing, WatermarkDraw, rect.x,
                                    rect.y, rect.width, rect.height, measured.x, measured.y);
    if (!box.shown) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawWatermarkText(list, ImGui::GetFont(), size, ImVec2(box.x, box.y), text);
    // Clamped before the conversion, so the alpha stays within its byte.
    const int alpha = static_cast<int>(std::clamp(prefs.watermark_opacity, 0.0f, 1.0f) * 255.0f);
    list->AddText(ImGui::GetFont(), size, ImVec2(box.x, box.y), IM_COL32(255, 255, 255, alpha), text.c_str());
}

// Centres on the content area left at the cursor, so it has to run before other items move the
// cursor. It adds to the draw list alone and takes up no layout space.
void DrawEmptyViewer(const PlayerLoop& loop) {
    const float scale = loop.state.ui_scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos(), avail = ImGui::GetContentRegionAvail();
    const ImVec2 centre(origin.x + avail.x * 0.5f, origin.y + avail.y * 0.5f);
    const float mark_height = 56.0f * scale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The viewer stays dark in every theme: the dark lockup.
    const BrandLockupLayout mark =
        DrawBrandLockup(list, centre.x, centre.y, mark_height, 0.35f, CurrentBrandLockupFonts(), avail.x * 0.9f, 1);
    const ImU32 dim = ThemeColor(kThemeDisabledText, 255);
    const char* hint = "Drag & drop media, folders or playlists here";
    const ImVec2 hint_size = ImGui::CalcTextSize(hint);
    // Measured from the drawn lockup's own height: a box 56 high at scale 1 puts the hint 28 + 20
    // = 48 pixels below the centre.
    const float hint_y = centre.y + mark.box_height * 0.5f + 20.0f * scale;
    list->AddText(ImVec2(centre.x - hint_size.x * 0.5f, hint_y), dim, hint);
    // The second hint helps only where panels can be out of sight: with auto-hide on or in full
    // screen.
    if (!loop.chrome.auto_hide_panels && !WindowFullScreen().on) return;
    const std::string panels = "Move mouse to edges or press " + ShortcutLabelForCommand(7) + "/" +
                               ShortcutLabelForCommand(6) + "/" + ShortcutLabelForCommand(8) + " to show panels";
    const ImVec2 panels_size = ImGui::CalcTextSize(panels.c_str());
    list->AddText(ImVec2(centre.x - panels_size.x * 0.5f, hint_y + hint_size.y + 10.0f), dim, panels.c_str());
}

}  // namespace

void DrawViewportOverlays(PlayerLoop& loop) {
    if (loop.facts.playable_count <= 0) {
        // The functions that normally clear these do not run on this path, so the last picture's
        // labels and size would otherwise stay in the reports.
        Labels() = {};
        InfoText().clear();
        DrawEmptyViewer(loop);
        // Still drawn here, since the playlist can hold rows before any of them is playable.
        DrawSpinner(loop);
        return;
    }
    DrawWatermark(loop);
    DrawAbLabels(loop);
    DrawSpinner(loop);
    DrawInfoLine(loop);
}

// The reference is to the live records, which the next draw overwrites; copy them to keep a
// frame's values.
const std::array<AbLabelRecord, 2>& AbLabelRecords() { return Labels(); }

const std::string& ViewerInfoText() { return InfoText(); }

nlohmann::json AbLabelsJson() {
    nlohmann::json labels = nlohmann::json::array();
    for (std::size_t track = 0; track < 2; ++track) {
        const AbLabelRecord& label = Labels()[track];
        // An empty text marks a track that got no label in the last draw, so the array holds from
        // 0 to 2 entries. A faded label is still listed, with shown false.
        if (label.text.empty()) continue;
        labels.push_back({{"track", track == 1 ? "B" : "A"},
                          {"shown", label.shown},
                          {"interactive", label.interactive},
                          {"opacity", label.opacity},
                          {"rect", {label.x, label.y, label.width, label.height}},
                          {"text", label.text}});
    }
    return labels;
}
