/*
 * Fills the preference's template texts for the picture on screen and draws them as a bar of one
 * or two rows near it. DrawViewportInfoBar clears the static record, expands the texts, measures
 * and places each row, takes the union of the rows as the bar's box, and only then draws.
 * InfoBarRect and InfoBarJson read that record, so they describe the current frame only once the
 * draw call has run in it.
 */
#include "app/viewport/viewport_info_bar.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/playback/playback_clock_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/viewport/screen_token_values.h"
#include "platform/main_thread.h"
#include "viewer/presentation_mode.h"
#include "export/burnin/burn_in_text.h"
#include "export/export_job.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/title_line_text.h"
#include "ui/viewport/info_bar_layout.h"

namespace {

// The rectangle can be filled while `shown` is false: a bar too narrow to read still records where
// it would have been.
struct DrawnBar {
    bool shown = false;
    std::array<std::string, kBurnInSlotCount> texts;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

DrawnBar& InfoBarDrawn() {
    static DrawnBar drawn;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

constexpr HudAlign kRowAligns[3] = {HudAlign::Left, HudAlign::Centre, HudAlign::Right};

// The pointers refer to the strings in the static DrawnBar, so those texts must not be reassigned
// while rows are in use.
struct BarRow {
    const std::string* texts[3];
    InfoBarRowPlace place;
};

float Width(ImFont* font, float size, const std::string& text) {
    return text.empty() ? 0.0f : font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
}

// Moves `y` on for the next row. Stacked, each non-empty text takes a line of its own; otherwise
// the three share one line. With a line of 20 and two texts filled, `y` grows by 40 stacked and by
// 20 side by side.
void DrawRow(ImDrawList* list, ImFont* font, float size, const BarRow& row, float pad, float line, float& y) {
    const float x_left = row.place.left + pad;
    const ImU32 ink = ThemeColor(kThemeText, 255);
    for (int i = 0; i < 3; ++i) {
        const std::string& text = *row.texts[i];
        if (text.empty()) continue;
        const float w = Width(font, size, text);
        float x = HudTextX(kRowAligns[i], row.place.left, row.place.right, pad, w);
        // Keeps the start of a stacked text inside the row's left padding, so a text too long for
        // the row runs over on the right.
        if (row.place.stacked) x = std::max(x, x_left);
        list->AddText(font, size, ImVec2(x, y), ink, text.c_str());
        if (row.place.stacked) y += line;
    }
    if (!row.place.stacked) y += line;
}

}  // namespace

void DrawViewportInfoBar(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                         const PlaybackClockStepState& clock, const ScreenRect& info_line) {
    DrawnBar& drawn = InfoBarDrawn();
    // Cleared before the early returns, so a hidden bar does not report the last frame's texts or
    // box.
    drawn = DrawnBar{};
    const PreferenceValues& prefs = Preferences();
    const int32_t w = shown.shown_width_a, h = shown.shown_height_a;
    if (PresentationModeOn() || !prefs.info_bar_enabled || w < 2 || h < 2) return;
    drawn.texts = ExpandBurnInSlots(prefs.info_bar, BurnInValuesOnScreen(state, facts, clock, w, h));
    ImFont* font = ImGui::GetFont();
    // The floor keeps a zero or tiny scale from making the text vanish: a 16 px font never goes
    // below 4 px.
    const float size = ImGui::GetFontSize() * std::max(0.25f, prefs.info_bar.scale);
    const float pad = 6.0f * state.ui_scale, line = size + pad;
    const PictureRect& p = state.picture_rect;
    const ImVec2 window = ImGui::GetWindowPos(), window_size = ImGui::GetWindowSize();
    const InfoBarSpan picture{p.x, p.x + p.width}, window_span{window.x, window.x + window_size.x};
    std::vector<BarRow> rows;
    // Slots 0 to 2 form the first row and 3 to 5 the second. A row with three empty texts is left
    // out and takes no height.
    for (int first : {0, 3}) {
        BarRow row{{&drawn.texts[first], &drawn.texts[first + 1], &drawn.texts[first + 2]}, {}};
        if (row.texts[0]->empty() && row.texts[1]->empty() && row.texts[2]->empty()) continue;
        const float widths[3] = {Width(font, size, *row.texts[0]), Width(font, size, *row.texts[1]),
                                 Width(font, size, *row.texts[2])};
        row.place = PlaceInfoBarRow(widths, pad, picture, window_span);
        rows.push_back(row);
    }
    if (rows.empty()) return;
    // Starts inside out, so the first row sets both sides and a second can only widen them.
    float left = FLT_MAX, right = -FLT_MAX;
    int lines = 0;
    for (const BarRow& row : rows) {
        left = std::min(left, row.place.left);
        right = std::max(right, row.place.right);
        lines += row.place.lines;
    }
    // With size 14 and pad 6 a line is 20, so two lines make 46. The text begins half a pad below
    // the top, which leaves the other half under the last line.
    const float height = static_cast<float>(lines) * line + pad;
    InfoBarSurroundings around;
    around.picture = {p.y, p.y + p.height};
    around.window = {window.y, window.y + window_size.y};
    around.line_x0 = info_line.x0, around.line_y0 = info_line.y0;
    around.line_x1 = info_line.x1, around.line_y1 = info_line.y1;
    const float top = InfoBarTop(prefs.info_bar_on_top, height, pad, left, right, around);
    // Recorded before the width test, so InfoBarJson gives the box of a bar too narrow to draw,
    // while InfoBarRect returns an empty one.
    drawn.x0 = left, drawn.y0 = top, drawn.x1 = right, drawn.y1 = top + height;
    // Too narrow to read: nothing is drawn.
    if (right - left <= 40.0f) return;
    drawn.shown = true;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Goes into the draw list before the texts, which would otherwise lie under it.
    if (prefs.info_bar.background)
        list->AddRectFilled(ImVec2(left, top), ImVec2(right, top + height), ThemeColor(kThemeDeepestBackground, 190),
                            4.0f * state.ui_scale);
    float y = top + 0.5f * pad;
    for (const BarRow& row : rows) DrawRow(list, font, size, row, pad, line, y);
}

ScreenRect InfoBarRect() {
    const DrawnBar& drawn = InfoBarDrawn();
    return drawn.shown ? ScreenRect{drawn.x0, drawn.y0, drawn.x1, drawn.y1} : ScreenRect{};
}

nlohmann::json InfoBarJson() {
    const DrawnBar& drawn = InfoBarDrawn();
    return {{"shown", drawn.shown}, {"texts", drawn.texts}, {"rect", {drawn.x0, drawn.y0, drawn.x1, drawn.y1}}};
}
