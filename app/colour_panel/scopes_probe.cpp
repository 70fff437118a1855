/*
 * Turns the pointer's place over a scope plot into a crosshair, a reading with its label and a
 * marker that can be frozen, and marks the viewer's current pixel in the same plot.
 * UpdateProbeHost is the entry for each frame: it decides whether there is anything to do,
 * computes layout and scale once, and passes them to the pixel markers and then to
 * DrawProbeReadout. That step builds a fresh view, lets ApplyProbeFreeze settle the frozen state,
 * and draws from the result. The JSON functions and ProbeConsumesEscape read what the last run
 * left in the hosts, so they compare frame numbers before trusting it.
 */
#include "app/colour_panel/scopes_probe.h"
#include "playback/toolbar/toolbar_measures.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/colour_panel/scopes_window.h"
#include "platform/main_thread.h"
#include "playback/timecode/timecode_texts.h"
#include "ui/scopes/scope_plots.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "viewer/scopes_engine.h"

using json = nlohmann::json;

namespace {

// Indexed by ProbeHostIndex. The entries live across frames, which is what keeps a frozen reading
// and an open menu's text.
ProbeHost g_hosts[2];

int32_t FrameNow() { return ImGui::GetFrameCount(); }

// The previous frame counts too, because a reader may ask before this frame's drawing has come
// round. At frame 50, stamps 49 and 50 pass and 48 fails; the initial -1000 never passes.
bool RanLately(int32_t frame) { return frame >= FrameNow() - 1; }

ImVec2 ProbeVec(float x, float y) { return ImVec2(x, y); }

// Goes from a reading back to a screen point. A frozen marker is placed from its stored values on
// each run, so it stays on its value when the plot is moved or resized.
ScopePoint MarkerPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, const ProbeReading& r) {
    const ScopeRect& in = layout.inner;
    switch (r.kind) {
        // Height is measured up from the bottom edge. With an inner plot from x 100 to 300, level
        // 0.25 lands on x 150; a level above 1 stays on the right edge.
        case kScopeHistogram:
            return {in.x0 + std::clamp(r.level, 0.0f, 1.0f) * in.Width(),
                    in.y1 - std::clamp(r.height, 0.0f, 1.0f) * in.Height()};
        case kScopeParade: return ParadeSampleToPoint(layout, sizes, r.channel, r.column, r.level);
        case kScopeWaveform: return WaveformSampleToPoint(layout, sizes, r.column, r.level);
        default: return VectorscopeSampleToPoint(layout, sizes, r.cb, r.cr);
    }
}

void DrawMarkerCross(ImDrawList* list, const ScopePlotLayout& layout, ScopePoint p, int32_t kind, float s) {
    const uint32_t accent = ThemeStyleColorU32(kThemeAccent, 1.0f);
    const float thick = HairlineWidth(s), arm = std::round(4.0f * s);
    // The histogram marker also gets a line over the full plot height, since its level is read
    // along the horizontal axis.
    if (kind == kScopeHistogram) {
        // Rounding and adding a half puts the line on a pixel's centre, so 120.3 becomes 120.5 and
        // a thin line stays sharp.
        const float x = std::round(p.x) + 0.5f;
        list->AddLine(ProbeVec(x, layout.inner.y0), ProbeVec(x, layout.inner.y1), accent, thick);
    }
    list->AddLine(ProbeVec(p.x - arm, p.y), ProbeVec(p.x + arm, p.y), accent, thick);
    list->AddLine(ProbeVec(p.x, p.y - arm), ProbeVec(p.x, p.y + arm), accent, thick);
    list->AddCircle(ProbeVec(p.x, p.y), 0.75f * arm, accent, 12, thick);
}

void DrawProbeMarkers(ImDrawList* list, const ScopePlotLayout& layout, const ProbeMarkers& markers, float s) {
    const uint32_t line = ThemeStyleColorU32(kThemeAccent, 0.7f), point = ThemeStyleColorU32(kThemeAccent, 1.0f);
    const float thick = HairlineWidth(s), radius = std::round(3.0f * s);
    for (int32_t i = 0; i < markers.line_count; ++i) {
        const float x = std::round(markers.lines[i]) + 0.5f;
        // In the parade, line i belongs to panel i and spans only that panel; the min keeps the
        // index at 2 or below.
        const ScopeRect& span = markers.kind == kScopeParade ? layout.panels[std::min(i, 2)] : layout.inner;
        list->AddLine(ProbeVec(x, span.y0), ProbeVec(x, span.y1), line, thick);
    }
    for (int32_t i = 0; i < markers.point_count; ++i) {
        list->AddCircleFilled(ProbeVec(markers.points[i].x, markers.points[i].y), radius, point, 12);
        // The flag covers the whole set of markers, so either each dot gets the outer ring or none
        // does.
        if (markers.clamped)
            list->AddCircle(ProbeVec(markers.points[i].x, markers.points[i].y), 1.8f * radius, point, 12);
    }
}

void DrawLabel(ImDrawList* list, ScopeReadoutView& view, ScopePoint anchor, const ScopePlotLayout& layout, float s,
               int32_t kind, const ProbeReading& reading) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 0.6875f;
    const float pad = std::round(4.0f * s), offset = std::round(8.0f * s), edge = std::round(2.0f * s);
    // The label's room is the inner plot less a small margin on each side, so the box does not
    // touch the plot's edge.
    const ScopeRect room{layout.inner.x0 + edge, layout.inner.y0 + edge, layout.inner.x1 - edge,
                         layout.inner.y1 - edge};
    std::string text = ProbeReadoutText(reading, false);
    ImVec2 text_size = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    // Only the histogram falls back to the other form of its text, when the padded box would be
    // wider than the room. The size has to be measured again, because the box is built from it.
    if (kind == kScopeHistogram && std::round(2.0f * pad + text_size.x) > room.Width()) {
        text = ProbeReadoutText(reading, true);
        text_size = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
    }
    const ScopeRect box = PlaceProbeLabel(anchor, std::round(2.0f * pad + text_size.x),
                                          std::round(2.0f * pad + text_size.y), offset, room);
    list->AddRectFilled(ProbeVec(box.x0, box.y0), ProbeVec(box.x1, box.y1), ScopeColour(kScopeBg, 0.88f),
                        std::round(4.0f * s));
    list->AddRect(ProbeVec(box.x0, box.y0), ProbeVec(box.x1, box.y1), ScopeColour(kScopeGridMajor),
                  std::round(4.0f * s), 0, 1.0f);
    list->AddText(font, size, ProbeVec(box.x0 + pad, box.y0 + pad), ScopeColour(kScopeLabel), text.c_str());
    // The view keeps the full text even when the shorter one was drawn, so the JSON does not
    // depend on the plot's width.
    view.label_text = ProbeReadoutText(reading, false);
    view.label_rect = box;
    view.label_present = true;
}

// Input is settled before anything is drawn, so a click or Escape shows its effect in the same
// frame.
void DrawProbeReadout(ImDrawList* list, const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t kind,
                      ProbeHost& host, float s, bool kind_changed) {
    ScopeReadoutView view;
    // Read before the menu can be opened below. While the menu is up the plot does not count as
    // hovered, so a click meant for the menu neither freezes nor releases the reading.
    const bool menu_was_open = ImGui::IsPopupOpen("##scope_readout_menu");
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ScopeRect& plot = layout.outer;
    // Pressing the mouse makes the plot's own button the active item, and ImGui then reports the
    // window as not hovered unless this flag is given; the click would be lost. The right and
    // bottom edges are exclusive.
    view.hovered = !menu_was_open && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                   mouse.x >= plot.x0 && mouse.x < plot.x1 && mouse.y >= plot.y0 && mouse.y < plot.y1;
    // Wider than view.hovered: pointing anywhere in the window, or its having the focus, is enough
    // for Escape to belong to this host.
    const bool focused = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) ||
                         ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows);
    ProbeFreezeStep step;
    step.clicked = view.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // The last argument turns key repeat off, so holding Escape counts once.
    step.escape = host.frozen && focused && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    step.kind_changed = kind_changed;
    if (view.hovered) step.live = ProbeAt(layout, sizes, kind, {mouse.x, mouse.y});
    ApplyProbeFreeze(host, step, view);

    if (view.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        // The text is fixed when the menu opens and kept in the host, because the menu stays up
        // over later frames while the live reading moves on. A frozen reading goes before the live
        // one.
        host.menu_text = ProbeReadoutText(host.frozen ? host.frozen_reading : step.live, false);
        if (!host.menu_text.empty()) ImGui::OpenPopup("##scope_readout_menu");
    }
    if (ImGui::BeginPopup("##scope_readout_menu")) {
        view.menu_open = true;
        if (ImGui::MenuItem("Copy Value", nullptr, false, !host.menu_text.empty())) {
            view.copy_requested = true;
            view.copy_text = host.menu_text;
        }
        ImGui::EndPopup();
    }

    // Intersected with the clip already in force, so crosshair, marker and label stay inside the
    // plot. Each push needs the pop at the end.
    list->PushClipRect(ProbeVec(plot.x0, plot.y0), ProbeVec(plot.x1, plot.y1), true);
    const float thick = HairlineWidth(s);
    if (view.hovered) {
        view.crosshair = true;
        const uint32_t colour = ScopeColour(kScopeLabel, 0.5f);
        const float x = std::round(mouse.x) + 0.5f, y = std::round(mouse.y) + 0.5f;
        list->AddLine(ProbeVec(x, layout.inner.y0), ProbeVec(x, layout.inner.y1), colour, thick);
        list->AddLine(ProbeVec(layout.inner.x0, y), ProbeVec(layout.inner.x1, y), colour, thick);
    }
    // The crosshair goes on following the pointer, but while frozen the label and the reported
    // reading are the frozen ones.
    if (host.frozen) {
        const ScopePoint p = MarkerPoint(layout, sizes, host.frozen_reading);
        DrawMarkerCross(list, layout, p, kind, s);
        view.marker_shown = true;
        view.reading = host.frozen_reading;
        DrawLabel(list, view, p, layout, s, kind, host.frozen_reading);
    } else if (view.hovered && step.live.valid) {
        view.reading = step.live;
        DrawLabel(list, view, {mouse.x, mouse.y}, layout, s, kind, step.live);
    }
    list->PopClipRect();
    host.window_hovered = focused;
    host.view = view;
}

// The frozen state is reported however old it is. The fields taken from the view are reported only
// after a recent run, because a host that is no longer drawn keeps its last view.
json HostReadoutJson(const ProbeHost& host) {
    const bool ran = RanLately(host.last_run);
    json out = {{"frozen", host.frozen}, {"probe", ProbeReadingJson(host.frozen, host.frozen_reading)}, {"ran", ran}};
    const ScopeReadoutView& v = host.view;
    out["hovered"] = ran && v.hovered;
    out["crosshair"] = ran && v.crosshair;
    out["marker"] = ran && v.marker_shown;
    out["menu_open"] = ran && v.menu_open;
    out["label"] = ran && !v.label_text.empty() ? json(v.label_text) : json(nullptr);
    out["label_rect"] = ran && v.label_present
                            ? json::array({v.label_rect.x0, v.label_rect.y0, v.label_rect.x1, v.label_rect.y1})
                            : json(nullptr);
    out["runs"] = host.runs;
    out["measures"] = host.measures;
    return out;
}

}  // namespace

ViewerProbeState& ViewerProbe() {
    static ViewerProbeState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// An index out of range falls to the nearer host: -1 gives 0 and 7 gives 1.
ProbeHost& ProbeHostAt(int32_t index) { return g_hosts[std::clamp(index, 0, 1)]; }

// Screen y grows downward, so above means a smaller y. For an anchor at (100, 100), a 60 by 20
// label and offset 8, the first try spans x 108 to 168 and y 72 to 92. If the room ends at x 150,
// the second try, x 32 to 92, is taken.
ScopeRect PlaceProbeLabel(ScopePoint a, float w, float h, float o, const ScopeRect& room) {
    const ScopeRect tries[4] = {{a.x + o, a.y - o - h, a.x + o + w, a.y - o},
                                {a.x - o - w, a.y - o - h, a.x - o, a.y - o},
                                {a.x + o, a.y + o, a.x + o + w, a.y + o + h},
                                {a.x - o - w, a.y + o, a.x - o, a.y + o + h}};
    for (const ScopeRect& r : tries)
        if (r.x0 >= room.x0 && r.x1 <= room.x1 && r.y0 >= room.y0 && r.y1 <= room.y1)
            return {std::round(r.x0), std::round(r.y0), std::round(r.x0) + w, std::round(r.y0) + h};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A label wider than the room then starts at the room's left edge.
    float x = std::clamp(a.x - w / 2.0f, room.x0, std::max(room.x0, room.x1 - w));
    float y;
    // The label goes to the side with more height, above on a tie. In a room from y 0 to 100 with
    // the anchor at 60, above has 60 against 40.
    if (a.y - room.y0 >= room.y1 - a.y) y = std::max(a.y - o - h, room.y0);
    else
        y = std::min(a.y + o, room.y1 - h);
    x = std::round(x);
    y = std::round(y);
    return {x, y, x + w, y + h};
}

// At most one change happens per frame, and the order of the branches is the priority. A change of
// scope comes first, since the frozen reading belongs to the scope just left.
void ApplyProbeFreeze(ProbeHost& host, const ProbeFreezeStep& step, ScopeReadoutView& view) {
    if (host.frozen && step.kind_changed) {
        host.frozen = false;
        view.unfroze = true;
    } else if (step.escape) {
        host.frozen = false;
        view.unfroze = view.unfroze_by_escape = true;
    } else if (step.clicked && host.frozen) {
        host.frozen = false;
        // A click on a frozen plot only releases it, so freezing a new value takes another click.
        // Nothing is frozen without a valid reading or in the frame where the scope changed.
        view.unfroze = true;
    } else if (step.clicked && step.live.valid && !step.kind_changed) {
        host.frozen = true;
        host.frozen_reading = step.live;
        view.froze = true;
    }
}

void UpdateProbeHost(int32_t index, ImDrawList* list, const ScopeRect& plot, int32_t kind, const ScopeResults* results,
                     float scale) {
    ProbeHost& host = ProbeHostAt(index);
    // The initial -1 means no scope seen yet, so a host's first call is not taken for a change.
    const bool kind_changed = host.last_kind >= 0 && host.last_kind != kind;
    host.last_kind = kind;
    const ViewerProbeState& pixel = ViewerProbe();
    const bool pixel_live = pixel.valid && RanLately(pixel.frame);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool over = mouse.x >= plot.x0 && mouse.x < plot.x1 && mouse.y >= plot.y0 && mouse.y < plot.y1;
    // Without samples there is nothing to read. The open menu is on the list because the pointer
    // leaves the plot to reach it, and a popup that is not submitted again disappears.
    const bool runs = results != nullptr && results->samples > 0 &&
                      (over || ImGui::IsPopupOpen("##scope_readout_menu") || pixel_live || host.frozen);
    // Clearing the view drops old hover and label flags, while the frozen reading stays for when
    // results return.
    if (!runs) {
        host.view = ScopeReadoutView{};
        return;
    }
    ++host.runs;
    host.last_run = FrameNow();
    const ScopePlotLayout layout = ComputeScopePlotLayout(plot, scale);
    const ScopePlotScale sizes =
        ScopePlotScaleOf(*results, pixel.first_column.load(), pixel.last_column.load(), pixel.picture_width.load());
    const int32_t shown = std::clamp(kind, 0, 3);
    // Drawn first, so the crosshair and label lie over the pixel's markers.
    if (pixel_live)
        DrawProbeMarkers(list, layout,
                         ComputeProbeMarkers(layout, sizes, shown, pixel.column, pixel.red, pixel.green, pixel.blue),
                         scale);
    DrawProbeReadout(list, layout, sizes, shown, host, scale, kind_changed);
    if (host.view.hovered) ++host.measures;
    // By now the host is no longer frozen, so this stamp is what tells ProbeConsumesEscape that
    // the key was used here.
    if (host.view.unfroze_by_escape) host.escape_frame = FrameNow();
    if (host.view.copy_requested) ImGui::SetClipboardText(host.view.copy_text.c_str());
}

// Levels are fractions and are written as percentages, 0.5 as 50. Saturation is written as it is
// held, without that factor.
json ProbeReadingJson(bool frozen, const ProbeReading& r) {
    if (!frozen || !r.valid) return nullptr;
    json out = {{"scope", ScopeKindWord(r.kind)}};
    switch (r.kind) {
        case kScopeHistogram:
            out["level_pct"] = r.level * 100.0f;
            out["bin"] = r.bin;
            out["pixels_pct"] =
                r.has_pixel_shares
                    ? json{{"r", r.shares[0]}, {"g", r.shares[1]}, {"b", r.shares[2]}, {"luma", r.shares[3]}}
                    : json(nullptr);
            break;
        case kScopeParade:
            out["channel"] = std::string(1, "RGB"[std::clamp(r.channel, 0, 2)]);
            out["column"] = r.column;
            out["level_pct"] = r.level * 100.0f;
            break;
        case kScopeWaveform:
            out["column"] = r.column;
            out["level_pct"] = r.level * 100.0f;
            break;
        default:
            out["hue_deg"] = r.hue;
            out["sat_pct"] = r.saturation;
            out["cb"] = r.cb;
            out["cr"] = r.cr;
            out["near"] = r.near ? json(VectorscopeTargetName(r.nearest_target)) : json(nullptr);
            break;
    }
    out["label"] = ProbeReadoutText(r, false);
    return out;
}

// When both hosts are frozen the window's reading is the one given; the long form lists both hosts
// under "readout".
void ProbeStateJson(json& object, bool long_form) {
    const ProbeHost& window = g_hosts[kProbeHostWindow];
    const ProbeHost& panel = g_hosts[kProbeHostPanel];
    if (window.frozen) {
        object["probe"] = ProbeReadingJson(true, window.frozen_reading);
        object["probe_host"] = "window";
    } else if (panel.frozen) {
        object["probe"] = ProbeReadingJson(true, panel.frozen_reading);
        object["probe_host"] = "panel";
    } else {
        object["probe"] = nullptr;
        object["probe_host"] = nullptr;
    }
    if (!long_form) return;
    const ViewerProbeState& pixel = ViewerProbe();
    const bool live = pixel.valid && RanLately(pixel.frame);
    json readout = {{"window", HostReadoutJson(window)}, {"panel", HostReadoutJson(panel)}};
    // An outdated pixel gives nulls, while the count of reads is written either way.
    readout["image_pixel"] = {{"valid", live},
                              {"column", live ? json(pixel.column) : json(nullptr)},
                              {"rgb", live ? json::array({pixel.red, pixel.green, pixel.blue}) : json(nullptr)},
                              {"reads", pixel.reads}};
    readout["columns"] = {{"first", pixel.first_column.load()},
                          {"last", pixel.last_column.load()},
                          {"image_width", pixel.picture_width.load()}};
    object["readout"] = std::move(readout);
    object["block"] = ScopesBlockStateJson();
}

// Works on either side of the frame's drawing. After it, the host has already let go and only its
// escape_frame shows that; before it, the host is still frozen and its last hover or focus
// decides, provided that run was recent.
bool ProbeConsumesEscape(bool escape) {
    for (const ProbeHost& host : g_hosts) {
        if (escape && host.escape_frame >= FrameNow() - 1) return true;
        if (escape && host.frozen && host.window_hovered && RanLately(host.last_run)) return true;
    }
    return false;
}

std::string PipetteText(float red, float green, float blue, float picture_scale, bool read_ok) {
    if (!read_ok) return "";
    char text[160];
    const char* tail = "";
    // All three channels have to agree. The tests are one-sided, so negative values read as black
    // and values far above 1 as white.
    if (red < 0.001f && green < 0.001f && blue < 0.001f) tail = "Black (0.0)";
    else if (red > 0.999f && green > 0.999f && blue > 0.999f)
        tail = "White (1.0)";
    std::snprintf(text, sizeof text, "R: %.4f\nG: %.4f\nB: %.4f\n%s", red, green, blue, tail);
    std::string out = text;
    // A scale of zero or less is taken as full size and gets no preview line.
    const float scale = picture_scale > 0.0f ? picture_scale : 1.0f;
    if (scale < 0.999999f) {
        // Without a tail the text already ends in a line break; after "Black (0.0)" one has to be
        // added.
        if (out.empty() || out.back() != '\n') out += "\n";
        out += "preview (" + ScaleFractionLabel(scale) + ")";
    }
    return out;
}
