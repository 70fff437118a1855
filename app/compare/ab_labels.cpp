/*
 * Draws the A and B labels over the compared picture, each with a menu of the shot's versions, and
 * reports what was drawn. DrawAbPictureLabels is the way in: it works out the fade, builds and
 * measures the texts, asks AbLabelPlacement for spots and hands each placed label to DrawAbLabels,
 * which paints it, runs its menu and records its rectangle. A picked entry goes to
 * ApplyAbVersionEntry. The records, the last activity time and the event sender are main-thread
 * statics, and each record carries its frame number so that the report functions can drop stale
 * ones.
 */
#include "app/compare/ab_labels.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/clip_switch/version_switch_hooks.h"
#include "app/compare/ab_label_placement.h"
#include "app/compare/compare_commands.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/compare_selection.h"
#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/compare/wipe_divider_layer.h"
#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/utf8_prefix.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/ab_view.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/add_media_rows_versions.h"
#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "ui/toolkit/packed_colour_math.h"
#include "viewer/viewer_draw_state.h"
#include "versions/pipeline_version_request.h"

namespace {

constexpr size_t kLabelNameCharacters = 40;
constexpr int32_t kLabelAlways = 0, kLabelNever = 2;
// After the last activity a label stays full for 1.5 seconds, then fades over 0.4 seconds and is
// gone at 1.9.
constexpr double kLabelFullSeconds = 1.5;
constexpr double kLabelGoneSeconds = 1.9;

// Each track's label as drawn, for the label's own menu and the report.
struct AbLabelRecord {
    std::string text;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float opacity = 0.0f;
    // Nothing clears a record when its label stops being drawn; readers compare this frame with
    // the current one instead. -1 means never drawn.
    int64_t frame = -1;
    bool shown = false;        // drawn with some opacity
    bool interactive = false;  // the label mode is not "never"
};

AbLabelRecord& DrawnOf(int32_t track) {
    static AbLabelRecord drawn[2];
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    // A track other than 1 falls to A's slot, so the index stays inside the array.
    return drawn[track == 1 ? 1 : 0];
}

// A row outside the playlist, -1 included, gives an empty path, which SamePath matches with
// nothing.
std::string RowPath(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    return playlist.PathAt(static_cast<uint64_t>(row));
}

// Both paths go through FrameID, so they are compared in the form it keeps. Two empty paths are
// not the same, or an entry in no row would match an empty track B.
bool SamePath(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && FrameID(a).path == FrameID(b).path;
}

// The version of the shot that B shows, when it is one of them.
std::string BVersionText(const ShotGroup* group) {
    if (group == nullptr) return {};
    const std::string b = TrackBSourcePath();
    // Bounded by both lists, as a version without a label cannot be named.
    for (size_t i = 0; i < group->paths.size() && i < group->labels.size(); ++i)
        if (SamePath(group->paths[i], b)) return group->labels[i];
    return {};
}

// The state AbLabelOpacity watches: a change in any of these four brings the labels back to full.
struct AbSetUp {
    bool on = false;
    int32_t view = 0;
    std::string row_path;
    std::string b_source;
    bool operator==(const AbSetUp& other) const {
        return on == other.on && view == other.view && row_path == other.row_path && b_source == other.b_source;
    }
};

bool VersionMenuOpen() {
    return ImGui::IsPopupOpen("##ab_label_versions_a") || ImGui::IsPopupOpen("##ab_label_versions_b");
}

// Scales the colour's own alpha rather than replacing it: alpha 128 at opacity 0.5 gives 64. The
// clamp keeps the result within the eight bits it is shifted into.
ImU32 WithOpacity(ImU32 colour, float opacity) {
    const ImU32 alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    const ImU32 faded = static_cast<ImU32>(std::lround(static_cast<float>(alpha) * std::clamp(opacity, 0.0f, 1.0f)));
    return (colour & ~IM_COL32_A_MASK) | (faded << IM_COL32_A_SHIFT);
}

// Empty until SetAbLabelEventSender fills it; while it is, DrawVersionMenu offers the pipeline
// entries disabled.
std::function<void(const std::string& line)>& AbLabelEventSender() {
    static std::function<void(const std::string& line)> sender;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(sender);
    return sender;
}

// Where each entry of a label's open version menu was drawn, for the
// automation's interface report.
struct VersionMenuRecord {
    nlohmann::json entries = nlohmann::json::array();
    int64_t frame = -1;
};

VersionMenuRecord& VersionMenuDrawn(int32_t track) {
    static VersionMenuRecord records[2];  // main thread
    DOVRANE_MAIN_THREAD_STATIC(records);
    return records[track == 1 ? 1 : 0];
}

const char* VersionActionWord(AbVersionAction action) {
    switch (action) {
        case AbVersionAction::kOpenOnA: return "open_on_a";
        case AbVersionAction::kCompareRowOnB: return "compare_row_on_b";
        case AbVersionAction::kLoadPathOnB: return "load_path_on_b";
        case AbVersionAction::kAskPipelineForB: return "ask_pipeline_for_b";
        default: return "none";
    }
}

// Has to run under the same PushID(track) as the OpenPopup call in DrawAbLabels, since ImGui makes
// a popup's id from its name and the id stack.
void DrawVersionMenu(MainLoopState& state, int32_t track, const std::vector<AbVersionMenuEntry>& entries) {
    const char* popup = track == 1 ? "##ab_label_versions_b" : "##ab_label_versions_a";
    if (!ImGui::BeginPopup(popup)) return;
    VersionMenuRecord& record = VersionMenuDrawn(track);
    // Started afresh on each draw, or the entries of earlier frames would pile up in the report.
    record.entries = nlohmann::json::array();
    record.frame = ImGui::GetFrameCount();
    const std::string b = TrackBSourcePath();
    const AbVersionMenuEntry* picked = nullptr;
    if (entries.empty()) ImGui::TextDisabled("No other version of this shot here");
    for (const AbVersionMenuEntry& entry : entries) {
        // On A the tick marks the current row's version, on B the entry whose row holds B's file.
        // An entry in no row has row -1, hence an empty path, and is not ticked on B.
        const bool ticked = track == 0 ? entry.current : SamePath(RowPath(entry.row), b);
        const bool ask = entry.action == AbVersionAction::kAskPipelineForB;
        const bool enabled = entry.action == AbVersionAction::kOpenOnA ||
                             entry.action == AbVersionAction::kCompareRowOnB ||
                             entry.action == AbVersionAction::kLoadPathOnB || (ask && AbLabelEventSender());
        // A ticked entry is passed as enabled so that it is not greyed out, but clicking it picks
        // nothing.
        if (ImGui::MenuItem(entry.label.c_str(), nullptr, ticked, enabled || ticked) && !ticked && enabled)
            picked = &entry;
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        record.entries.push_back({{"label", entry.label},
                                  {"action", VersionActionWord(entry.action)},
                                  {"enabled", enabled},
                                  {"rect", nlohmann::json::array({min.x, min.y, max.x, max.y})}});
        // Disabled items do not count as hovered by default, and the disabled entry is the one
        // whose tooltip says where to ask instead.
        if (ask && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", enabled ? "Not in the playlist: asks the pipeline for it for B"
                                            : "Not on this computer: ask the pipeline for it on the Version Board");
    }
    ImGui::EndPopup();
    // Applied once the popup is closed off, so a clip change does not start in the middle of
    // drawing the menu. `picked` points into `entries`, which the caller's temporary keeps alive
    // until this call returns.
    if (picked != nullptr) ApplyAbVersionEntry(state, *picked);
}

// Body-text contrast (4.5) with room for a glyph's softened strokes.
constexpr float kAbLetterContrast = 5.0f;

struct LabelMetrics {
    float pad_x, pad_y, chevron, w, h;
};

LabelMetrics MetricsOf(const std::string& text) {
    // A scale of zero or less counts as 1, so the label cannot collapse to its bare text.
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    LabelMetrics m{std::round(8.0f * s), std::round(4.0f * s), std::round(10.0f * s), 0.0f, 0.0f};
    // The width holds the text, a pad on each side and the chevron's room: at scale 1 a text of 60
    // by 14 gives 86 by 22. Placement and drawing both take their size from here, so they agree.
    m.w = size.x + 2.0f * m.pad_x + m.chevron;
    m.h = size.y + 2.0f * m.pad_y;
    return m;
}

// Handles one track's label per call, at a top-left corner in screen coordinates that the caller
// has already settled. `text` must start with the one-byte track letter, which is coloured apart
// from the rest.
void DrawAbLabels(MainLoopState& state, int32_t track, const std::string& text, float x0, float y, float opacity) {
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    const auto [pad_x, pad_y, chevron, w, h] = MetricsOf(text);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // An opaque pill: over a translucent one the letter's contrast would
    // change with the picture, and its track colour alone fails on light ones.
    const uint32_t pill = ThemeColorU32(kThemeDeepestBackground);
    draw->AddRectFilled(ImVec2(x0, y), ImVec2(x0 + w, y + h), WithOpacity(pill, opacity), 4.0f * s);
    const AbLetterColour c = AbTrackColor(track);
    const uint32_t letter = InkWithContrastOn(pill, IM_COL32(c.r, c.g, c.b, 255), kAbLetterContrast);
    draw->AddText(ImVec2(x0 + pad_x, y + pad_y), WithOpacity(letter, opacity), text.c_str(), text.c_str() + 1);
    draw->AddText(ImVec2(x0 + pad_x + ImGui::CalcTextSize(text.c_str(), text.c_str() + 1).x, y + pad_y),
                  WithOpacity(ThemeColorU32(kThemeText), opacity), text.c_str() + 1);
    const float cx = x0 + w - pad_x / 2.0f - chevron / 2.0f, cy = y + h / 2.0f;
    draw->AddTriangleFilled(ImVec2(cx - 3.0f * s, cy - 1.5f * s), ImVec2(cx + 3.0f * s, cy - 1.5f * s),
                            ImVec2(cx, cy + 2.5f * s), WithOpacity(ThemeColorU32(kThemeDimText), opacity));
    // The pill is only painted; this invisible button over the same rectangle is what takes hover
    // and clicks.
    ImGui::SetCursorScreenPos(ImVec2(x0, y));
    ImGui::PushID(track);
    ImGui::InvisibleButton("##ab_label", ImVec2(w, h));
    const char* popup = track == 1 ? "##ab_label_versions_b" : "##ab_label_versions_a";
    if (ImGui::IsItemClicked()) ImGui::OpenPopup(popup);
    if (ImGui::IsItemHovered()) {
        draw->AddRect(ImVec2(x0, y), ImVec2(x0 + w, y + h), ThemeColorU32(kThemeAccent), 4.0f * s, 0, 1.5f * s);
        ImGui::SetTooltip("%s", track == 1 ? "Another version on B" : "Another version on A");
    }
    // ImGui applies this to the next window begun, so it stays directly before the menu, which
    // then opens just under the pill.
    ImGui::SetNextWindowPos(ImVec2(x0, y + h + std::round(2.0f * s)));
    DrawVersionMenu(state, track, AbVersionMenuEntries(track));
    ImGui::PopID();
    DrawnOf(track) = AbLabelRecord{text,
                                   x0,
                                   y,
                                   x0 + w,
                                   y + h,
                                   opacity,
                                   ImGui::GetFrameCount(),
                                   opacity > 0.0f,
                                   InterfaceState().ab_label_mode != 2};
}

}  // namespace

// The mode is settled first, so "never" hides a label even while it is held. Otherwise 1.7 seconds
// after the last activity gives (1.9 - 1.7) / 0.4 = 0.5.
float AbLabelFade(int32_t mode, bool held, double since_activity) {
    if (mode == kLabelAlways) return 1.0f;
    if (mode == kLabelNever) return 0.0f;
    if (held || since_activity <= kLabelFullSeconds) return 1.0f;
    if (since_activity >= kLabelGoneSeconds) return 0.0f;
    return static_cast<float>((kLabelGoneSeconds - since_activity) / (kLabelGoneSeconds - kLabelFullSeconds));
}

namespace {

double& LastLabelActivity() {
    // Far enough before the clock's zero that the starting value itself counts as long faded.
    static double last_activity = -100.0;
    DOVRANE_MAIN_THREAD_STATIC(last_activity);
    return last_activity;
}

}  // namespace

// Taking the later time means a stamp with an older `now` cannot shorten a label's stay.
void StampAbLabelInteraction(double now) { LastLabelActivity() = std::max(LastLabelActivity(), now); }

// Restarts the fade when the compare set-up changes or the label is held. `last` is updated here,
// so a change counts once, on the first call that sees it.
float AbLabelOpacity(const MainLoopState& state, bool held) {
    static AbSetUp last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    double& last_activity = LastLabelActivity();
    const double now = glfwGetTime();
    const AbSetUp now_set_up{state.ab_compare_on, state.ab_view, RowPath(CurrentRowIndex()), TrackBSourcePath()};
    if (!(now_set_up == last)) {
        last = now_set_up;
        last_activity = now;
    }
    // Stamped on each call while held, so the full 1.5 seconds begin at the release.
    if (held) last_activity = now;
    return AbLabelFade(InterfaceState().ab_label_mode, held, now - last_activity);
}

// The result starts with a single ASCII letter, which AbLabelTextWithVersion and DrawAbLabels rely
// on when they split the text after one byte. The name is made valid UTF-8 before it is cut by
// characters.
std::string AbLabelText(int32_t track, const std::string& name, bool show_name, size_t max_characters) {
    const std::string letter = track == 1 ? "B" : "A";
    if (!show_name || name.empty()) return letter;
    return letter + "  " + CutUtf8Characters(SanitizeUtf8(name), max_characters);
}

std::string AbLabelTextWithVersion(int32_t track, const std::string& version, const std::string& name, bool show_name,
                                   size_t max_characters) {
    const std::string label = AbLabelText(track, name, show_name, max_characters);
    if (version.empty()) return label;
    // The version goes between the letter and the name: "B  clip" with "v003" becomes "B v003
    // clip", and a bare "B" becomes "B v003".
    return label.substr(0, 1) + " " + SanitizeUtf8(version) + label.substr(1);
}

// Lists the versions of the current row's shot in the group's order and settles what picking each
// one does. The list is empty when the row belongs to no group or its position lies outside the
// group's paths.
std::vector<AbVersionMenuEntry> AbVersionMenuEntries(int32_t track) {
    std::vector<AbVersionMenuEntry> entries;
    int32_t position = -1;
    const ShotGroup* group = ShotGroups().GroupOfRow(CurrentRowIndex(), position);
    if (group == nullptr || position < 0 || static_cast<size_t>(position) >= group->paths.size()) return entries;
    for (int32_t i = 0; i < static_cast<int32_t>(group->paths.size()); ++i) {
        const bool current = i == position;
        // B is offered versions to compare with A, so the one A shows is left out.
        if (track == 1 && current) continue;
        const VersionPick pick = VersionAvailability(*group, i, position);
        if (track == 0 && pick == VersionPick::AskPipeline) continue;  // A opens only what is here
        AbVersionMenuEntry entry;
        entry.label =
            i < static_cast<int32_t>(group->display_labels.size()) ? group->display_labels[i] : group->labels[i];
        // -1 means there is no row to load. The current version gets it as well, as it needs no
        // switch.
        entry.row = current || group->paths[i].empty() ? -1 : group->RowOfVersion(i);
        entry.current = track == 0 && current;
        entry.path = group->paths[i];
        if (static_cast<size_t>(i) < group->request_keys.size()) entry.pipeline_key = group->request_keys[i];
        // For B the order is the preference: a playlist row first, then a file already here, and
        // the pipeline only when neither will do. An entry that meets no case keeps its default
        // action.
        if (track == 0) {
            if (pick == VersionPick::Switch) entry.action = AbVersionAction::kOpenOnA;
        } else if (entry.row >= 0) {
            entry.action = AbVersionAction::kCompareRowOnB;
        } else if (pick != VersionPick::AskPipeline && !entry.path.empty()) {
            entry.action = AbVersionAction::kLoadPathOnB;  // on this computer, in no row yet
        } else if (!entry.pipeline_key.empty()) {
            entry.action = AbVersionAction::kAskPipelineForB;
        }
        entries.push_back(std::move(entry));
    }
    // A's list includes the current version, so a single entry offers no choice; emptied, it makes
    // the menu say that there is no other version. One entry for B is a real choice and stays.
    if (track == 0 && entries.size() < 2) entries.clear();
    return entries;
}

// Carries out the one action AbVersionMenuEntries gave the entry; an entry with none of the four
// does nothing.
void ApplyAbVersionEntry(MainLoopState& state, const AbVersionMenuEntry& entry) {
    if (entry.action == AbVersionAction::kOpenOnA) {
        // B stays while A moves to the other version.
        const bool pinned = state.track_b_pinned;
        // The pin holds only for this call. The earlier value goes back afterwards, so a pin that
        // was already set stays set.
        state.track_b_pinned = true;
        OpenVersionOnA(entry.path, PlayerVersionSwitchHooks(CurrentTimelineSources().load_row, AbLabelEventSender()));
        state.track_b_pinned = pinned;
    } else if (entry.action == AbVersionAction::kCompareRowOnB) {
        // The pointer is read once and may be null, in which case the pick has no effect.
        RAMCache* cache = FilmThreads().ram_cache.load();
        if (cache != nullptr) CompareRowAsB(state, *cache, entry.row, "menu");
    } else if (entry.action == AbVersionAction::kLoadPathOnB) {
        RAMCache* cache = FilmThreads().ram_cache.load();
        std::string reason;
        if (cache != nullptr && !LoadPathOnTrackB(state, *cache, entry.path, reason))
            WriteWarningLog("[A/B] " + entry.label + " could not go on B: " + reason);
    } else if (entry.action == AbVersionAction::kAskPipelineForB) {
        AskPipelineForB(entry, AbLabelEventSender());
    }
}

void SetAbLabelEventSender(std::function<void(const std::string& line)> send_event) {
    AbLabelEventSender() = std::move(send_event);
}

// False, with no request made, when the entry has no pipeline key or there is no sender to carry
// the event.
bool AskPipelineForB(const AbVersionMenuEntry& entry, const std::function<void(const std::string& line)>& send_event) {
    if (entry.pipeline_key.empty() || !send_event) return false;
    return RequestVersionsFromPipeline(entry.pipeline_key, 1, SteadyNowSeconds(), send_event);
}

void DrawAbPictureLabels(MainLoopState& state, float x, float y, float w, float h,
                         const std::vector<ScreenRect>& keep_clear) {
    if (w <= 1.0f || h <= 1.0f) return;
    const AbView view = static_cast<AbView>(state.ab_view);
    // A label's open version menu keeps both labels up, or the menu would fade with them.
    const bool held = (view == AbView::Wipe && WipeDividerHeld()) || VersionMenuOpen();
    // Asked for before the return below, so that AbLabelOpacity also sees compare being off;
    // turning it on then counts as a change and the labels start at full. A hold counts only while
    // compare is on.
    const float opacity = AbLabelOpacity(state, state.ab_compare_on && held);
    if (!state.ab_compare_on || opacity <= 0.0f) return;
    const bool show_name = Preferences().ab_label_show_clip_name;
    int32_t position = -1;
    const ShotGroup* group = ShotGroups().GroupOfRow(CurrentRowIndex(), position);
    const std::string a = AbLabelText(0, PlaylistRowName(CurrentRowIndex()), show_name, kLabelNameCharacters);
    const std::string b =
        AbLabelTextWithVersion(1, BVersionText(group), TrackBFileName(), show_name, kLabelNameCharacters);
    // Measured before placement because the search needs each label's size to tell whether it fits
    // on its side of the wipe.
    const LabelMetrics a_size = MetricsOf(a), b_size = MetricsOf(b);
    const ViewerDrawState& viewer = MainViewerDrawState();
    // The labels keep to the part of the picture the viewer shows.
    const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    AbLabelLayout layout;
    layout.shown = true;
    layout.view = state.ab_view;
    layout.wipe_position = WipePositionForView(view, state.wipe_position);
    layout.wipe_angle = state.wipe_angle;
    layout.flip_x = viewer.flip_horizontal;
    layout.flip_y = viewer.flip_vertical;
    layout.rotation = viewer.rotation;
    layout.viewer_w = w;
    layout.viewer_h = h;
    // The clip rectangle is in screen coordinates and placement works relative to the picture: a
    // picture at x 200 clipped from 260 gives x0 = 60. A clip that starts left of the picture
    // gives a negative x0, which AbLabelPlacement raises to 0.
    layout.x0 = clip_min.x - x;
    layout.y0 = clip_min.y - y;
    layout.x1 = clip_max.x - x;
    layout.y1 = clip_max.y - y;
    layout.a_w = a_size.w;
    layout.a_h = a_size.h;
    layout.b_w = b_size.w;
    layout.b_h = b_size.h;
    layout.margin = std::round(10.0f * (UiScale() > 0.0f ? UiScale() : 1.0f));
    const AbLabelSpots spots = AbLabelPlacement(layout);
    const float gap = layout.margin;
    // Turns a spot back into screen coordinates and lets StackBelowOverlaps settle its top against
    // `keep_clear`. Only the top can change; x stays where placement put it.
    const auto top = [&](const AbLabelSpot& spot, const LabelMetrics& size) {
        return StackBelowOverlaps(x + spot.x, x + spot.x + size.w, y + spot.y, size.h, keep_clear, gap);
    };
    if (spots.a.placed) DrawAbLabels(state, 0, a, x + spots.a.x, top(spots.a, a_size), opacity);
    if (spots.b.placed) DrawAbLabels(state, 1, b, x + spots.b.x, top(spots.b, b_size), opacity);
}

namespace {

// Drawn in frame 100, a menu still counts as open in frame 103 and no longer in 104.
bool MenuOpenNow(int32_t track, int64_t now) {
    const int64_t frame = VersionMenuDrawn(track).frame;
    return frame >= 0 && now - frame < 4;
}

}  // namespace

ScreenRect AbLabelDrawnRect(int32_t track) {
    const AbLabelRecord& drawn = DrawnOf(track);
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // A label drawn in the previous frame still counts, so a caller that asks before this frame's
    // labels are drawn gets their last place. Older or fully faded ones give an empty rectangle.
    if (drawn.frame < 0 || now - drawn.frame >= 2 || !drawn.shown) return {};
    return {drawn.x0, drawn.y0, drawn.x1, drawn.y1};
}

nlohmann::json AbLabelsJson() {
    nlohmann::json labels = nlohmann::json::array();
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    for (const int32_t track : {0, 1}) {
        const AbLabelRecord& drawn = DrawnOf(track);
        // Looser than AbLabelDrawnRect, allowing up to three frames of age. A label that has faded
        // out is no longer drawn and so leaves the report soon after.
        if (drawn.frame < 0 || now - drawn.frame >= 4) continue;
        // `menu` is null while the label's menu is closed, and an empty array when it is open with
        // no version to offer.
        labels.push_back({{"track", track == 1 ? "B" : "A"},
                          {"text", drawn.text},
                          {"opacity", drawn.opacity},
                          {"shown", drawn.shown},
                          {"interactive", drawn.interactive},
                          {"rect", nlohmann::json::array({drawn.x0, drawn.y0, drawn.x1, drawn.y1})},
                          {"menu", MenuOpenNow(track, now) ? VersionMenuDrawn(track).entries : nlohmann::json()}});
    }
    return labels;
}
