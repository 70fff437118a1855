#include "ui/media_panel/media_session_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "media/cache/ram_fit_texts.h"
#include "platform/main_thread.h"
#include "playback/transport/fps_preset.h"
#include "playback/panels/player_context.h"
#include "playlist/decision_counts.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_panel_geometry.h"
#include "playlist/summary_texts.h"
#include "ui/command_triggers.h"
#include "ui/decision_summary_bar.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/playlist_footer.h"
#include "ui/media_panel/playlist_header.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/playlist_tab_styles.h"
#include "ui/media_panel/status_filter_radios.h"
#include "ui/media_panel/summary_segment.h"
#include "ui/toolkit/not_built.h"
#include "ui/shortcut_label.h"
#include "ui/decision_summary_model.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/brand_lockup.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr int32_t kSavePlaylistCommand = 61;
constexpr int32_t kStreamedSeconds = 120;
constexpr const char* kEmptyHint = "Drag & drop media, folders or playlists here";
constexpr const char* kAutoDetectTooltip =
    "Ticked: a numbered image you add (dropped, opened, or given to the player) brings in its whole\n"
    "sequence as one shot.\n"
    "Unticked: every image you add is a shot of its own, one frame long.\n"
    "The shots already in the playlist keep what they were added as.";
constexpr const char* kRamBudgetTooltip =
    "The RAM Limit less the margin background caching keeps free.\n"
    "Smart items keep the tier the screen asks for, whatever the\n"
    "budget: past it, fewer frames ahead, the rest read from disk;\n"
    "items you fixed keep theirs.\n"
    "Videos longer than %d s stream and are not counted.";
constexpr const char* kUnmeasuredTooltip =
    "%d clip(s) could not be opened for their size, so their weight\n"
    "is missing from this total and the playlist is not reported as\n"
    "fitting. Their rows show \"?\" where the tier and the weight go.";

ImVec4 SessionStyleColour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

bool Fact(const std::function<bool()>& read) { return read && read(); }
void Run(const std::function<void()>& action) {
    if (action) action();
}

SessionUiRect LastItemUiRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return DrawnUiRect(min.x, min.y, max.x, max.y);
}

// What one frame reads of the rows, under the playlist's lock once.
struct RowsSnapshot {
    ShownRowCount count;
    DecisionCountsRecord footer_counts;  // every row, unknown statuses as not approved
    std::string length_summary;          // the header's "N shots · length" line
};

RowsSnapshot CountRows(const PlaylistManager& playlist, const char* search, int32_t filter) {
    RowsSnapshot snapshot;
    const uint64_t size = playlist.size();
    std::vector<PlaylistRowFilterFacts> facts;
    std::vector<int32_t> statuses;
    std::vector<PlaylistLengthEntry> lengths;
    facts.reserve(size);
    statuses.reserve(size);
    lengths.reserve(size);
    for (const PlaylistItem& row : playlist.rows()) {
        facts.push_back({row.display_name, row.path, row.status});
        statuses.push_back(row.status);
        lengths.push_back({row.duration, FpsPresetValue(row.target_fps_idx, row.custom_fps)});
    }
    snapshot.count = CountShownRows(facts, search, filter);
    snapshot.footer_counts = CountRowDecisions(statuses);
    snapshot.length_summary = PlaylistLengthSummary(lengths).text;
    return snapshot;
}

// The tab reads the rows twice a frame (the header's length line, then the
// search's count). At a thousand rows that walk was the tab's largest cost
// while playing, so each reading of the process playlist is kept until its
// rows change or the search or filter does.
struct KeptRows {
    std::optional<ShownRowsKey> key;
    RowsSnapshot rows;
};

RowsSnapshot ReadRows(const PlaylistManager* playlist, const char* search, int32_t filter, KeptRows& kept) {
    if (playlist == nullptr) return {};
    std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
    if (playlist != &Playlist()) return CountRows(*playlist, search, filter);
    ShownRowsKey key{RowsChangeKeyOf(*playlist), search, filter};
    if (kept.key != key) {
        kept.rows = CountRows(*playlist, search, filter);
        kept.key = std::move(key);
    }
    return kept.rows;
}

uint64_t RowCount(const PlaylistManager* playlist) { return playlist != nullptr ? playlist->size() : 0; }

std::string LowerAscii(const char* text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Everything one call of the Playlist tab carries between its steps.
struct TabFrame {
    MediaPanelHooks& hooks;
    PlaylistTabState& state;
    PlaylistPanelLayout& layout;
    float scale = 1.0f;
    bool skinned = false;
    DecisionCountsRecord counts;
    bool has_rows = false;
};

void DrawAddMenuBody(MediaPanelHooks& hooks, bool compact) { DrawPlaylistAddMenu(hooks.add_menu, compact, false); }

void DrawSkinnedHeader(TabFrame& frame, const RowsSnapshot& rows) {
    MediaPanelHooks& hooks = frame.hooks;
    PlaylistHeaderModel model;
    model.scale = frame.scale;
    model.title_font = hooks.title_font;
    model.summary_font = hooks.small_font;
    model.title = PlaylistTitleFromPath(hooks.current_playlist_path ? hooks.current_playlist_path() : std::string());
    model.summary = rows.length_summary;
    model.save_shortcut_label = ShortcutLabelForCommand(kSavePlaylistCommand);
    model.continuous = Fact(hooks.continuous_playback);

    const PlaylistHeaderOutput header = DrawPlaylistHeader(
        model, [&hooks] { DrawAddMenuBody(hooks, true); }, ImGui::GetContentRegionAvail().x);
    frame.layout.header = header;
    frame.layout.title = model.title;
    frame.layout.summary = model.summary;

    if (header.save_clicked) PressCommand(kSavePlaylistCommand);
    if (header.save_as_clicked) Run(hooks.save_playlist_as);
    if (header.continuous_clicked && hooks.set_continuous_playback) hooks.set_continuous_playback(!model.continuous);
    if (header.open_play_clicked) Run(hooks.start_open_and_play_dialog);
    if (header.clear_clicked) Run(hooks.clear_playlist);
    ImGui::Dummy(ImVec2(0.0f, ScaledPixels(6.0f, frame.scale)));
}

void DrawClassicHeader(TabFrame& frame) {
    MediaPanelHooks& hooks = frame.hooks;
    bool auto_detect = Fact(hooks.auto_detect_sequence);
    if (ImGui::Checkbox("Auto-Detect Sequence", &auto_detect) && hooks.set_auto_detect_sequence) {
        hooks.set_auto_detect_sequence(auto_detect);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kAutoDetectTooltip);

    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 half((width - 6.0f * frame.scale) / 2.0f, 32.0f * frame.scale);
    const ImVec2 full(width, half.y);
    if (ImGui::Button("Add File/Seq...", half)) Run(hooks.start_add_files_dialog);
    ImGui::SameLine();
    if (ImGui::Button("Add Folder...", half)) Run(hooks.start_add_folder_dialog);
    const int accent_colours = PushOpenPlayButtonStyle();
    if (ImGui::Button("Open & Play", full)) Run(hooks.start_open_and_play_dialog);
    ImGui::PopStyleColor(accent_colours);
    ImGui::Separator();
    ImGui::TextUnformatted("Playlist Management");
    if (ImGui::Button("Import Shot List...", full)) Run(hooks.import_shot_list);
    if (ImGui::Button("Save (.qjl)...", half)) Run(hooks.save_playlist_choosing);
    ImGui::SameLine();
    if (ImGui::Button("Clear Playlist", half)) Run(hooks.clear_playlist);
    bool continuous = Fact(hooks.continuous_playback);
    if (ImGui::Checkbox("Continuous Playback (Play All)", &continuous) && hooks.set_continuous_playback) {
        hooks.set_continuous_playback(continuous);
    }
}

// The skinned search row's chips, decided before the field is drawn.
struct SearchRowPlan {
    SearchRowLayoutResult layout;
    bool table_begun = false;
    ImVec2 origin;
};

SearchRowPlan BeginSearchRow(TabFrame& frame, int32_t row_count) {
    SearchRowPlan plan;
    plan.origin = ImGui::GetCursorScreenPos();
    if (!frame.skinned) return plan;
    MediaPanelHooks& hooks = frame.hooks;
    const bool chips_shown =
        hooks.filter_chip_widths && ShowDecisionFilterChips(frame.counts, frame.state.status_filter);
    const std::vector<float> chip_widths = chips_shown ? hooks.filter_chip_widths(frame.scale) : std::vector<float>{};
    const float count_width = frame.state.status_filter != 0 && hooks.shown_count_width
                                  ? hooks.shown_count_width(row_count, row_count, frame.scale)
                                  : 0.0f;
    plan.layout = SearchRowLayout(ImGui::GetContentRegionAvail().x, frame.scale, chip_widths, count_width,
                                  DecisionFilterChipGive(frame.scale));
    frame.layout.chips_inline = plan.layout.chips_inline;
    if (plan.layout.chips_inline) {
        plan.table_begun = ImGui::BeginTable("##PlaylistSearchRow", 1, ImGuiTableFlags_NoPadOuterX,
                                             ImVec2(plan.layout.search_width, 0.0f));
        if (plan.table_begun) ImGui::TableNextColumn();
    }
    return plan;
}

bool SearchStyleHooksSet(const MediaPanelHooks& hooks) {
    return hooks.push_search_field_style && hooks.draw_search_decoration;
}

void DrawSkinnedSearchExtras(TabFrame& frame, SearchRowPlan& plan, const ShownRowCount& count, bool field_active) {
    MediaPanelHooks& hooks = frame.hooks;
    PlaylistTabState& state = frame.state;
    const SessionUiRect field = LastItemUiRect();
    ClearFieldOnEscape(state.search);
    if (SearchStyleHooksSet(hooks)) {
        frame.layout.search_rect = hooks.draw_search_decoration(frame.scale, state.search[0] == '\0' && !field_active);
    } else {
        frame.layout.search_rect = field;
    }
    if (hooks.draw_search_clear_button) {
        hooks.draw_search_clear_button("##SearchPlaylistClear", state.search, sizeof(state.search), frame.scale,
                                       frame.layout.search_rect);
    }
    if (plan.table_begun) ImGui::EndTable();
    if (!hooks.draw_filter_chips) return;

    MediaPanelChipsFacts chips;
    chips.scale = frame.scale;
    chips.status_filter = state.status_filter;
    chips.shown = count.shown;
    chips.total = count.total;
    for (const SearchRowPlace& place : plan.layout.chips) {
        chips.chip_x.push_back(place.x);
        chips.chip_line.push_back(place.line);
    }
    chips.chip_width = plan.layout.chip_widths;
    chips.count_x = plan.layout.count.x;
    chips.count_line = plan.layout.count.line;
    const ImVec2 origin = plan.layout.chips_inline ? plan.origin : ImGui::GetCursorScreenPos();
    chips.origin_x = origin.x;
    chips.origin_y = origin.y;
    const MediaPanelChipsResult result = hooks.draw_filter_chips(chips);
    std::copy(std::begin(result.chips), std::end(result.chips), frame.layout.chip_rects.begin());
    frame.layout.count_rect = result.count;
    if (result.clicked >= 0) state.status_filter = result.clicked;
    frame.layout.status_filter = state.status_filter;
}

void DrawClassicFilter(TabFrame& frame, const ShownRowCount& count) {
    if (!ClassicFilterVisible(frame.counts, frame.state.status_filter)) return;
    frame.layout.classic_filter_shown = true;
    const int32_t picked =
        DrawStatusFilterRadios(frame.state.status_filter, count.shown, count.total, &frame.layout.radio_rects);
    if (picked >= 0) frame.state.status_filter = picked;
}

// The search field and the filter; returns the rows as they are after the
// header's buttons, counted against the search and filter.
RowsSnapshot DrawSearchAndFilter(TabFrame& frame, int32_t row_count) {
    PlaylistTabState& state = frame.state;
    SearchRowPlan plan = BeginSearchRow(frame, row_count);
    const bool styled = frame.skinned && SearchStyleHooksSet(frame.hooks);
    if (styled) frame.hooks.push_search_field_style(frame.scale);
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##SearchPlaylist", "Search shots...", state.search, sizeof(state.search));
    ImGui::SetItemAllowOverlap();  // the clear button drawn over its right end takes the pointer there
    const bool field_active = ImGui::IsItemActive();

    static KeptRows kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const RowsSnapshot rows = ReadRows(frame.hooks.playlist, state.search, state.status_filter, kept);
    const ShownRowCount& count = rows.count;
    state.shown.store(count.shown, std::memory_order_release);
    state.total.store(count.total, std::memory_order_release);
    state.every_row_shown.store(count.every_row_shown, std::memory_order_release);

    if (frame.skinned) {
        DrawSkinnedSearchExtras(frame, plan, count, field_active);
    } else {
        DrawClassicFilter(frame, count);
    }
    return rows;
}

// The headline, the advice and, on a line of their own so that a narrow
// panel never pushes them out of sight, the Apply and Ignore buttons.
float MemoryBannerHeight(const ImGuiStyle& style, float font_size) {
    return 2.0f * style.WindowPadding.y + 3.0f * font_size + 2.0f * style.ItemSpacing.y + 2.0f * style.FramePadding.y;
}

double Gib(uint64_t bytes) { return static_cast<double>(bytes) / 1073741824.0; }

PlaylistFooterModel FooterModel(const TabFrame& frame, const MediaPanelRamFit& ram) {
    PlaylistFooterModel model;
    model.scale = frame.scale;
    model.counts = frame.counts;
    model.needed_gb = Gib(ram.needed_bytes);
    model.available_gb = Gib(ram.available_bytes);
    model.over = ram.available_bytes < ram.needed_bytes;
    model.unmeasured = ram.unmeasured;
    model.stream_limit_seconds = kStreamedSeconds;
    model.ceiling_text = ProxyCeilingText(ram.ceiling_px);
    return model;
}

// The process playlist's bar comes from the kept model; a panel drawn over
// another playlist has no row on screen or picks of its own to set.
DecisionSummaryModel SummaryBarModel(const TabFrame& frame) {
    if (frame.hooks.playlist == &Playlist()) return DecisionSummaryBarModel(false, frame.scale);
    DecisionSummaryModel model;
    model.scale = frame.scale;
    model.counts = frame.counts;
    return model;
}

void DrawEmptyState(float scale) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const ImVec2 text_size = ImGui::CalcTextSize(kEmptyHint);
    const float mark_height = 28.0f * scale;
    const BrandLockupFonts fonts = BrandFontSlot();
    const BrandLockupLayout mark = MeasureBrandLockupWithFonts(ImVec2(0.0f, 0.0f), mark_height, fonts);
    const StackedPairLayout split =
        SplitPanelRects(available, ImVec2(mark.box_width, mark.box_height), text_size, 10.0f, scale);
    if (split.show_first) {
        DrawBrandLockup(ImGui::GetWindowDrawList(), origin.x + split.first_centre.x, origin.y + split.first_centre.y,
                        mark_height, 0.35f, fonts, 0.0f, -1);
    }
    if (split.show_second) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x + split.second_origin.x, origin.y + split.second_origin.y));
        ImGui::TextDisabled("%s", kEmptyHint);
    }
    ImGui::SetCursorScreenPos(origin);
}

// The list's empty-space menu, unless a row's menu opened this frame.
void RunListContextMenu(MediaPanelHooks& hooks) {
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
        ImGui::OpenPopup("PlaylistWindowContext");
    }
    if (ImGui::BeginPopup("PlaylistWindowContext")) {
        DrawAddMenuBody(hooks, false);
        ImGui::EndPopup();
    }
}

void DrawList(TabFrame& frame, const ShownRowCount& count, float list_height) {
    MediaPanelHooks& hooks = frame.hooks;
    ImGui::BeginChild("PlaylistList", ImVec2(0.0f, list_height), !frame.skinned, ImGuiWindowFlags_HorizontalScrollbar);
    if (!frame.has_rows) DrawEmptyState(frame.scale);
    if (hooks.draw_rows) {
        MediaPanelRowsFacts facts;
        facts.skinned = frame.skinned;
        facts.search_text = LowerAscii(frame.state.search);
        facts.status_filter = frame.state.status_filter;
        facts.shown = count.shown;
        facts.total = count.total;
        facts.every_row_shown = count.every_row_shown;
        hooks.draw_rows(facts, frame.layout);
    }
    if (frame.skinned && frame.has_rows) {
        ImGui::Dummy(ImVec2(0.0f, ScaledPixels(6.0f, frame.scale)));
        if (hooks.draw_drop_zone) {
            frame.layout.drop_rect = hooks.draw_drop_zone(ImGui::GetContentRegionAvail().x, frame.scale);
        }
    }
    if (hooks.handle_delete_key) hooks.handle_delete_key(ImGui::GetIO().WantTextInput);
    RunListContextMenu(hooks);
    ImGui::EndChild();
}

void DrawClassicSummaryBar(const DecisionCountsRecord& totals, float scale) {
    const float spacing_y = ImGui::GetStyle().ItemSpacing.y;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float height = std::max(42.0f, 42.0f * scale);
    const float width = ImGui::GetContentRegionAvail().x;
    const std::array<float, 3> widths = SummarySegmentWidths(width, totals);
    const float total = static_cast<float>(totals.pending + totals.approved + totals.not_approved);
    auto share = [total](int32_t n) { return total > 0.0f ? static_cast<float>(n) / total : 0.0f; };
    DrawSummarySegment(height, totals.pending, share(totals.pending), widths[0], ThemeColorU32(379), ThemeColorU32(380),
                       "Pending Shots");
    DrawSummarySegment(height, totals.approved, share(totals.approved), widths[1], ThemeColorU32(381),
                       ThemeColorU32(382), "Approved Shots");
    DrawSummarySegment(height, totals.not_approved, share(totals.not_approved), widths[2], ThemeColorU32(377),
                       ThemeColorU32(378), "Not Approved Shots");
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + height + spacing_y));
    ImGui::PopStyleVar();
}

void DrawRamLine(const MediaPanelRamFit& ram) {
    const double needed = Gib(ram.needed_bytes);
    const double available = Gib(ram.available_bytes);
    const bool over = ram.available_bytes < ram.needed_bytes;
    const std::array<std::string, 3> parts = RamFitNeedsText(needed, available);
    const std::string explanation = RamFitVerdictText(over, needed, available);
    const int colours[3] = {9, over ? 149 : 150, 9};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 0.0f);
        ImGui::TextColored(SessionStyleColour(colours[i]), "%s", parts[i].c_str());
        if (ImGui::IsItemHovered()) {
            char budget[512];
            std::snprintf(budget, sizeof(budget), kRamBudgetTooltip, kStreamedSeconds);
            ImGui::SetTooltip("%s\n%s", explanation.c_str(), budget);
        }
    }
    if (ram.unmeasured > 0) {
        ImGui::SameLine();
        ImGui::TextColored(SessionStyleColour(151), "+%d not measured", ram.unmeasured);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip(kUnmeasuredTooltip, ram.unmeasured);
    }
}

void DrawMemoryNotice(MediaPanelHooks& hooks, const MediaPanelMemoryNotice& notice, const MediaPanelRamFit& ram,
                      float banner_height) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ThemeColorU32(152));
    ImGui::PushStyleColor(ImGuiCol_Border, SessionStyleColour(153));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    ImGui::BeginChild("##RamFitBanner", ImVec2(0.0f, banner_height), true);
    ImGui::TextColored(SessionStyleColour(154), "%s", notice.title.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", notice.title.c_str());
    ImGui::TextUnformatted(notice.body.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", notice.body.c_str());
    if (notice.plan_offered && ram.plan_action_kind == 1) {
        if (ImGui::Button("Apply##RamFit")) Run(hooks.apply_ram_fit_plan);
        ImGui::SameLine();
    }
    if (ImGui::Button("Ignore##RamFit") && hooks.ignore_memory_notice) hooks.ignore_memory_notice(notice);
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

void DrawPlaylistTab(MediaPanelHooks& hooks) {
    PanelTabBarHeader("##TabBody");
    TabFrame frame{hooks,
                   PlaylistTab(),
                   PlaylistPanelLayoutForWindow(),
                   ScaleOrOne(hooks.scale),
                   ActiveThemeId() != 0,
                   DecisionCountsRecord{},
                   false};
    frame.layout.skinned = frame.skinned;
    if (hooks.playlist == &Playlist()) frame.counts = DecisionCounts();
    else if (hooks.playlist != nullptr)
        frame.counts = CountDecisions(*hooks.playlist);

    if (frame.skinned) {
        static KeptRows kept;
        DOVRANE_MAIN_THREAD_STATIC(kept);
        DrawSkinnedHeader(frame, ReadRows(hooks.playlist, "", 0, kept));
    } else {
        DrawClassicHeader(frame);
    }

    // Counted after the header, whose buttons may have emptied the playlist.
    const RowsSnapshot rows = DrawSearchAndFilter(frame, static_cast<int32_t>(RowCount(hooks.playlist)));
    const ShownRowCount& count = rows.count;
    frame.has_rows = count.total > 0;

    const MediaPanelRamFit ram = hooks.ram_fit ? hooks.ram_fit() : MediaPanelRamFit{};
    const MediaPanelMemoryNotice notice = hooks.memory_notice ? hooks.memory_notice() : MediaPanelMemoryNotice{};
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font_size = ImGui::GetFontSize();
    const float available_height = ImGui::GetContentRegionAvail().y;
    const float banner_height = MemoryBannerHeight(style, font_size);
    const float width = ImGui::GetContentRegionAvail().x;

    const PlaylistFooterModel footer = FooterModel(frame, ram);
    const DecisionSummaryModel summary = SummaryBarModel(frame);
    PlaylistListHeightResult list;
    if (frame.skinned) {
        const int32_t lines = PlaylistFooterLineCount(footer, width);
        const float footer_part = style.ItemSpacing.y + DecisionSummaryBar::Height(summary) +
                                  PlaylistFooterHeight(frame.scale, ScaledPixels(12.0f, frame.scale), lines);
        list = PlaylistListHeight(available_height, frame.scale, style.ItemSpacing.y, footer_part, banner_height,
                                  frame.has_rows, notice.applies);
    } else {
        list = ClassicPlaylistListHeight(available_height, frame.scale, font_size, style.ItemSpacing.y,
                                         style.FramePadding.y, style.WindowPadding.y, frame.has_rows, notice.applies);
    }

    DrawList(frame, count, list.list_height);

    if (!frame.skinned && frame.has_rows) {
        DrawClassicSummaryBar(rows.footer_counts, frame.scale);
        DrawRamLine(ram);
    }
    if (notice.applies) DrawMemoryNotice(hooks, notice, ram, banner_height);
    if (frame.skinned && frame.has_rows) {
        const DecisionSummaryOutput bar = DrawDecisionSummaryBar(summary, ImGui::GetContentRegionAvail().x);
        frame.layout.decision_bar = bar;
        if (bar.clicked_status >= 0 && hooks.apply_summary_bar_click) hooks.apply_summary_bar_click(bar.clicked_status);
        frame.layout.footer = DrawPlaylistFooter(footer, ImGui::GetContentRegionAvail().x);
        frame.layout.footer_present = true;
    }
    ClosePanelTabBody();
}

}  // namespace

PlaylistTabState& PlaylistTab() {
    static PlaylistTabState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

void DrawMediaSessionContent(PlayerContext& context, MediaPanelHooks& hooks) {
    (void)context;  // the panel reaches the player through the hooks
    if (BeginThemedTabBar("MediaTabs", 0)) {
        if (BeginThemedTabItem("Playlist", nullptr, 0)) {
            DrawPlaylistTab(hooks);
            EndThemedTabItem();
        }
        Run(hooks.draw_review_notes_tab);
        if (BeginThemedTabItem("Chat", nullptr, 0)) {
            PanelTabBarHeader("##TabBody");
            if (hooks.draw_chat_host) {
                hooks.draw_chat_host();
            } else {
                // An empty page would read as a fault: say what comes here.
                ImGui::TextWrapped(
                    "Messages with the people of a review session (start or join one from Sessions "
                    "at the top). %s",
                    kNotInThisBuildYet);
            }
            ClosePanelTabBody();
            EndThemedTabItem();
        }
        EndThemedTabBar();
    }
}
