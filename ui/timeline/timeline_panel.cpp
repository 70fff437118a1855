/*
 * Draws the content of the timeline window once per interface frame: a tab bar whose Timeline tab
 * is built here, while the other tabs run a callable or show a text. DrawTimelineBody fills one
 * TabFrame and hands it from step to step; later steps read positions that earlier ones stored in
 * it, so their order matters. Optional pieces come in through the shared hooks, and tab requests
 * and editing state survive in the kept panel state. Positions and texts of what was drawn go into
 * the timeline snapshot, some stamped with the ImGui frame number so that old values can be told
 * from new.
 */
#include "ui/timeline/timeline_panel.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <imgui.h>

#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "playback/timeline/annotation_tool.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/edit/edit_band_texts.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/timeline/in_out_keys.h"
#include "playback/transport/playback_range.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_snapshot.h"
#include "playback/timeline/timeline_sources.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "ui/command_pressed.h"
#include "ui/fonts.h"
#include "ui/interface_helpers.h"
#include "ui/keyboard_layout.h"
#include "ui/named_key_state.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"
#include "ui/timeline/edit_band.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_panel_detail.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "ui/toolkit/not_built.h"

namespace {

constexpr int kWindowBackground = 220;
constexpr int kNoSequenceText = 225;

using timeline_panel_detail::kItemSpacing;
using timeline_panel_detail::TabFrame;

// One set of hooks for the whole process, built on the first call. Each hook may be empty, so
// callers here test it before they call it.
TimelinePanelHooks& Hooks() {
    static TimelinePanelHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

ImVec4 StyleColour(int index) {
    const ThemeColour c = ThemeStyleColor(index);
    return ImVec4(c.r, c.g, c.b, c.a);
}

// The laser pointer ends when the user clicks elsewhere in the timeline; a
// click on the laser's own toolbar button (where it was drawn last) keeps it.
bool OverLaserButton() {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const ToolbarControlRect& item : PlaybackToolbarLastDraw().out.items) {
        // Items that were not drawn are skipped, because their rectangle does not describe
        // anything on screen.
        if (item.control != kTlLaserPointer || !item.rect.drawn) continue;
        const ToolbarRect& r = item.rect;
        // The right and bottom edges are exclusive: a button from x 100 to 120 takes 100 but not
        // 120, so two touching buttons never both claim the mouse.
        if (mouse.x >= r.x0 && mouse.x < r.x1 && mouse.y >= r.y0 && mouse.y < r.y1) return true;
    }
    return false;
}

// Runs before the toolbar is drawn in the same frame, which is why OverLaserButton has to rely on
// the toolbar's previous record.
void CancelLaserOnClick() {
    if (ActiveAnnotationTool() != kAnnotationToolLaser) return;
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) || !ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        return;
    // A click made while any popup is open belongs to that popup, so it leaves the laser on.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || OverLaserButton()) return;
    ActiveAnnotationTool() = kAnnotationToolNone;
}

// The counter's prefix of the row on screen, read again only when the row or
// the playlist changed: the shot name, the version and the display name.
std::string EditCounterPrefixOfRow(int32_t row, const std::string& fallback_path) {
    // The start values -2 and -1 make the first call miss the cache, even when the row is -1 for
    // no row.
    static int32_t cached_row = -2;
    DOVRANE_MAIN_THREAD_STATIC(cached_row);
    static int64_t cached_change = -1;
    DOVRANE_MAIN_THREAD_STATIC(cached_change);
    static std::string cached_path;
    DOVRANE_MAIN_THREAD_STATIC(cached_path);
    static std::string cached;
    DOVRANE_MAIN_THREAD_STATIC(cached);
    PlaylistManager& playlist = Playlist();
    // The change count is read before the rows. If the playlist changes in between, the text is
    // stored under the older count, so the next call sees a difference and reads again. Reading
    // the count last could keep a stale text.
    const int64_t change = static_cast<int64_t>(playlist.change_count.load());
    if (row == cached_row && change == cached_change && fallback_path == cached_path) return cached;
    std::string label, version, name;
    {
        // The strings are copied while the lock is held. The item reference must not be used after
        // this block, as the row may then change or go away.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // A negative row or one past the end leaves the three strings empty, which leads to the
        // fallback path below.
        if (row >= 0 && static_cast<uint64_t>(row) < playlist.size()) {
            const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
            label = item.x_tracking->shot_name;
            // The tracking id wins over the row's own version label, and the display name over the
            // file name; the second choice is used only when the first is empty.
            version = item.x_tracking->version_id.empty() ? item.version_label : item.x_tracking->version_id;
            name = item.display_name.empty() ? FileNameOf(item.path) : item.display_name;
        }
    }
    // The fallback path is used only when the row gave nothing at all. A row with just a shot name
    // keeps its name part as it is.
    if (name.empty() && label.empty() && version.empty()) name = FileNameOf(fallback_path);
    cached_row = row;
    cached_change = change;
    cached_path = fallback_path;
    cached = EditCounterPrefix(label, version, name);
    return cached;
}

// Draws the band at absolute screen coordinates, which does not move ImGui's layout cursor, so the
// cursor is set below the band by hand.
void DrawEditBandRow(TabFrame& frame) {
    const float height = EditBandHeight(ImGui::GetFontSize(), UiScale());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    DrawTimelineEditBand(*frame.context, EditBandRect{at.x, at.y, at.x + width, at.y + height}, false);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height + ImGui::GetStyle().ItemSpacing.y));
    // Moving the cursor does not by itself extend the window's content. The empty item submits the
    // new position, so that the content size includes the band.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

// Only gathers the key states of this frame. What they mean together is decided by InOutRequestOf,
// so a new shortcut needs a field here and a case there.
InOutKeys ReadInOutKeys() {
    const ImGuiIO& io = ImGui::GetIO();
    InOutKeys keys;
    keys.set_in_command = IsCommandPressed(kCommandSetInPoint, true);
    keys.set_out_command = IsCommandPressed(kCommandSetOutPoint, true);
    keys.keyboard_taken = KeyboardTakenByUi();
    keys.shift = io.KeyShift;
    keys.ctrl = io.KeyCtrl;
    keys.left_bracket = IsNamedKeyPressed(kKeyLeftBracket, true);
    keys.right_bracket = IsNamedKeyPressed(kKeyRightBracket, true);
    // Digit keys are counted from kKey0, so kKey0 + 9 is the 9 key.
    keys.key_9 = IsNamedKeyPressed(kKey0 + 9, true);
    keys.key_0 = IsNamedKeyPressed(kKey0, true);
    keys.key_5 = IsNamedKeyPressed(kKey0 + 5, true);
    keys.key_minus = IsNamedKeyPressed(kKeyMinus, true);
    return keys;
}

// The keys act when the tab host or the current window is focused or merely hovered, so that the
// user need not click the timeline first. The point is set at the current frame.
void HandleInOutKeys(const TabFrame& frame) {
    const PanelTabHostState& host = PanelTabHost();
    const bool ours = host.focused || host.hovered || ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) ||
                      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    if (!ours) return;
    ApplyInOutRequest(CurrentPlaybackRange(), InOutRequestOf(ReadInOutKeys()),
                      timeline_panel_detail::CurrentFrame(frame));
}

void DrawStripBackground(const TabFrame& frame) {
    const TimelineRect& r = frame.layout.strip_background;
    frame.draw_list->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), ThemeStyleColorU32(221, 1.0f),
                                   frame.layout.strip_rounding);
}

void CallRangeStrip(const TabFrame& frame) {
    if (!Hooks().range_strip) return;
    TimelineStripCall call;
    call.strip = frame.layout.strip;
    call.header = frame.layout.header;
    call.start_number = frame.start;
    call.fps = frame.fps;
    call.mouse_x = ImGui::GetIO().MousePos.x;
    call.mouse_y = ImGui::GetIO().MousePos.y;
    call.themed = frame.layout.themed;
    call.frame_count = frame.count;
    call.scale = frame.layout.s;
    Hooks().range_strip(*frame.context, call);
}

// The legend sits directly under the track area: with the area's top at 200 and a fitted height of
// 80, it starts at 280. It reads frame.fit, so it has to follow DrawTrackArea.
void CallLegend(const TabFrame& frame) {
    if (!Hooks().legend || frame.fit.legend_height <= 0.0f) return;
    TimelineLegendCall call;
    call.strip_left = frame.layout.strip.x0;
    call.strip_width = frame.layout.strip.Width();
    call.top = frame.layout.track_area_top + frame.fit.area_height;
    call.height = frame.fit.legend_height;
    Hooks().legend(call);
}

// Runs after all drawing steps, since it copies the label rectangle and texts they left in the
// frame. The fit results are written in both looks.
void PublishSnapshot(const TabFrame& frame, std::string range_text) {
    TimelineInterfaceSnapshot& snapshot = TimelineSnapshot();
    snapshot.show_b = frame.fit.show_b;
    snapshot.audio_a = frame.fit.audio_a;
    snapshot.audio_b = frame.fit.audio_b;
    snapshot.strips = frame.fit.fits;
    snapshot.tracks = frame.fit.rows;
    snapshot.themed = frame.layout.themed;
    // In the classic look the positions, texts and frame stamp below keep their earlier values, so
    // a reader has to check the stamp before using them.
    if (!frame.layout.themed) return;
    snapshot.frame = ImGui::GetFrameCount();
    snapshot.left_column = frame.layout.left_column;
    snapshot.strip = frame.layout.strip;
    snapshot.header = frame.layout.header;
    snapshot.current_badge = frame.current_label;
    snapshot.current_text = frame.current_text;
    snapshot.start_text = FrameIndexLabel(0, frame.start, frame.fps);
    snapshot.end_text = frame.end_label;
    snapshot.range_text = std::move(range_text);
}

// Builds the text in the same way as DrawRangeText does. A change to the prefix or the format has
// to be made in both, or the snapshot reports a text that is not on screen.
std::string RangeTextOf(const TabFrame& frame) {
    const std::string length = FormatRangeLength(RangeSelectionLength(CurrentPlaybackRange()), frame.count, frame.fps);
    return frame.layout.themed ? "range " + length : length;
}

// The Timeline tab's body from the playback toolbar down.
void DrawTimelineBody(PlayerContext& context) {
    // A negative frame count is treated as zero. Everything after the early return can therefore
    // rely on at least one frame, for example when it takes count - 1 as the last index.
    const int64_t count = std::max<int64_t>(context.frame_count, 0);
    if (count == 0) {
        ImGui::TextColored(StyleColour(kNoSequenceText), "No sequence loaded.");
        return;
    }
    const bool themed = UsesThemedStyle();
    RenderPlaybackToolbar(context, count);
    const PlaybackToolbarRecord& toolbar = PlaybackToolbarLastDraw();
    // The toolbar's bottom edge is used only if it was recorded in this very frame. An older
    // record would put the header where the toolbar used to end.
    if (themed && toolbar.frame == ImGui::GetFrameCount()) {
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, toolbar.bottom_y));
    }

    TabFrame frame;
    frame.context = &context;
    frame.count = count;
    frame.start = TimelineStartNumber();
    frame.fps = ShownClipFps();
    frame.timecode = Preferences().display_in_timecode;
    frame.files_a = TrackClipFiles(0).Get();
    frame.files_b = TrackClipFiles(1).Get();
    // The band is drawn before the origin is read below, so the header and tracks are laid out
    // under it.
    if (TimelineShowsEditView()) DrawEditBandRow(frame);

    // Keys come before the clamp, so a point set in this frame is held to the clip's length too
    // before the range text is made from it.
    HandleInOutKeys(frame);
    ClampInOutPoints(count);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    TimelinePanelLayoutInput input;
    input.themed = themed;
    input.x0 = origin.x;
    input.y0 = origin.y;
    input.width = available.x;
    input.scale = UiScale();
    input.scrollbar_size = ImGui::GetStyle().ScrollbarSize;
    input.timecode = frame.timecode;
    frame.layout = LayOutTimelinePanel(input);
    frame.content_height = available.y;
    frame.draw_list = ImGui::GetWindowDrawList();
    frame.font = themed && CurrentInterfaceFonts().main != nullptr ? CurrentInterfaceFonts().main : ImGui::GetFont();

    const std::string range_text = RangeTextOf(frame);
    // The background goes first because later shapes in the same draw list cover earlier ones.
    // DrawEndLabelButton has to precede DrawCurrentFrameLabel, which needs end_label_x, and that
    // in turn precedes DrawEndLabelText, which needs the current label's rectangle. DrawPlayhead
    // follows the track area because it draws through the rows.
    DrawStripBackground(frame);
    timeline_panel_detail::DrawStartNumber(frame);
    timeline_panel_detail::DrawEndLabelButton(frame);
    timeline_panel_detail::DrawRangeText(frame);
    CallRangeStrip(frame);
    timeline_panel_detail::DrawTrackArea(frame);
    timeline_panel_detail::DrawPlayhead(frame);
    timeline_panel_detail::DrawCurrentFrameLabel(frame);
    timeline_panel_detail::DrawEndLabelText(frame);
    if (themed) CallLegend(frame);
    PublishSnapshot(frame, range_text);
}

void DrawTimelineTab(PlayerContext& context) {
    CancelLaserOnClick();
    const bool themed = UsesThemedStyle();
    TimelineInterfaceSnapshot& snapshot = TimelineSnapshot();
    snapshot.cursor_y_before_body = ImGui::GetCursorScreenPos().y;
    PanelTabBarHeader("##TabBody");
    // Unscrolled, the themed body starts at the window's top edge, without the padding. Once
    // scrolled, the cursor must stay where ImGui put it: the window's position does not move with
    // the scroll, so setting it would pin the content to the top.
    if (themed && ImGui::GetScrollY() <= 0.0f) {
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, ImGui::GetWindowPos().y));
    }
    snapshot.cursor_y_after_body = ImGui::GetCursorScreenPos().y;
    snapshot.body_top = ImGui::GetWindowPos().y;
    snapshot.body_frame = ImGui::GetFrameCount();
    // Pushed and popped around the call rather than inside it, because DrawTimelineBody returns
    // early when there is no clip and the stacks must balance on that path too.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, StyleColour(kWindowBackground));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kItemSpacing, kItemSpacing));
    DrawTimelineBody(context);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ClosePanelTabBody();
}

// A tab whose view nobody draws says what will be there, that it is not in
// this build, and what to use meanwhile, never an empty page.
struct EmptyTabText {
    const char* what;
    const char* meanwhile;
};

// The header and closing calls run whether or not there is a callable, so both paths leave the tab
// body closed.
void DrawCallableTab(const std::function<void()>& draw, const EmptyTabText& text) {
    PanelTabBarHeader("##TabBody");
    if (draw) {
        draw();
    } else {
        // Plain text, not the disabled colour: it has to read in the light theme too.
        ImGui::TextWrapped("%s %s %s", text.what, kNotInThisBuildYet, text.meanwhile);
    }
    ClosePanelTabBody();
}

constexpr EmptyTabText kContactSheetTabText = {
    "The playlist's shots as a sheet of cards, to compare and decide at a glance.",
    "Open or drop media to fill the playlist; its rows are on the Playlist tab."};
constexpr EmptyTabText kVersionBoardTabText = {"The versions of each shot, by department.", ""};
constexpr EmptyTabText kExportTabText = {
    "The exports of the clip or the playlist.",
    "Set one up with File > Export Frames / Movie... or a row's Export This Clip..."};

// Reading the request also clears it. If it stayed set, the tab would be selected again in every
// frame and the user could not switch away.
int TabFlags(bool& request) {
    const int flags = request ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
    request = false;
    return flags;
}

}  // namespace

// Replaces the whole set, so a hook left empty in the new one is switched off.
void SetTimelinePanelHooks(TimelinePanelHooks hooks) { Hooks() = std::move(hooks); }

const TimelinePanelHooks& CurrentTimelinePanelHooks() { return Hooks(); }

TimelinePanelState& TimelinePanelKept() {
    static TimelinePanelState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

bool BeginTimelineWindow(bool* open, int flags) {
    // ImGui takes the window's identity from the part after ###, so the visible title can change
    // without losing the saved position and docking. ImGui::End is due even when this returns
    // false.
    return ImGui::Begin("Timeline###Timeline & Version Board", open, flags);
}

void DrawTimelineEditBand(PlayerContext& context, const EditBandRect& rect, bool compact) {
    // One record serves both the full band and the compact one, so what is kept carries over
    // between them.
    static EditBandKeptState kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    EditBandContext band;
    band.current_row = CurrentRowIndex();
    band.current_frame = context.current_frame != nullptr ? *context.current_frame : 0;
    band.start_number = TimelineStartNumber();
    band.prefix = EditCounterPrefixOfRow(band.current_row, context.track_a_path);
    band.clip_fps = ShownClipFps();
    band.scale = UiScale();
    band.load_row = CurrentTimelineSources().load_row;
    int32_t* current = context.current_frame;
    // Captures the pointer itself, not the context reference. It is the caller's variable and must
    // outlive any use of the callback; without one, setting the frame does nothing.
    band.set_current_frame = [current](int32_t value) {
        if (current != nullptr) *current = value;
    };
    DrawEditBandFor(band, kept, rect, compact);
}

int32_t timeline_panel_detail::CurrentFrame(const TabFrame& frame) {
    return frame.context != nullptr && frame.context->current_frame != nullptr ? *frame.context->current_frame : 0;
}

void DrawTimelineContent(PlayerContext& context) {
    // A hook that returns true has drawn the content itself and the tabs are skipped. Tab requests
    // are then not read and stay pending until the tab bar is drawn again.
    if (Hooks().one_line && Hooks().one_line(context)) return;
    TimelinePanelState& kept = TimelinePanelKept();
    if (!BeginThemedTabBar("TimelineVersionBoardTabs", ImGuiTabBarFlags_None)) return;
    if (BeginThemedTabItem("Timeline", nullptr, TabFlags(kept.select_timeline))) {
        DrawTimelineTab(context);
        EndThemedTabItem();
    }
    if (BeginThemedTabItem("Contact Sheet", nullptr, TabFlags(kept.select_contact_sheet))) {
        DrawCallableTab(context.draw_contact_sheet, kContactSheetTabText);
        EndThemedTabItem();
    }
    const bool board_open =
        kept.version_board_shown && BeginThemedTabItem("Version Board", nullptr, TabFlags(kept.select_version_board));
    if (kept.version_board_shown) {
        // The item rectangle is that of the last item submitted, so it is read between the tab and
        // its content. It is recorded for an unselected tab as well, hence the test on shown
        // rather than open.
        const ImVec2 board_tab_min = ImGui::GetItemRectMin();
        const ImVec2 board_tab_max = ImGui::GetItemRectMax();
        TimelineSnapshot().version_board_tab =
            TimelineRect{board_tab_min.x, board_tab_min.y, board_tab_max.x, board_tab_max.y, true};
        TimelineSnapshot().version_board_tab_frame = ImGui::GetFrameCount();
    }
    if (board_open) {
        DrawCallableTab(context.draw_version_board, kVersionBoardTabText);
        EndThemedTabItem();
    }
    // Kept in a variable so that the tab's own rectangle can be read before its content submits
    // further items.
    const bool export_open = BeginThemedTabItem("Export", nullptr, ImGuiTabItemFlags_None);
    TimelineInterfaceSnapshot& snapshot = TimelineSnapshot();
    const ImVec2 tab_min = ImGui::GetItemRectMin();
    const ImVec2 tab_max = ImGui::GetItemRectMax();
    snapshot.export_tab = TimelineRect{tab_min.x, tab_min.y, tab_max.x, tab_max.y, true};
    snapshot.export_tab_frame = ImGui::GetFrameCount();
    if (export_open) {
        DrawCallableTab(Hooks().export_tab, kExportTabText);
        EndThemedTabItem();
    }
    EndThemedTabBar();
}

void DrawEssentialThumbnailStrip(PlayerContext& context, ImDrawList* draw_list, const TimelineRect& rect,
                                 float visible_left, float visible_right) {
    if (!Hooks().thumbnail_strip) return;
    ThumbnailStripCall call;
    call.files_b = TrackClipFiles(1).Get();
    call.files_a = TrackClipFiles(0).Get();
    call.track = 0;
    call.draw_list = draw_list;
    call.strip_left = rect.x0;
    call.strip_width = rect.Width();
    call.top = rect.y0;
    call.height = rect.Height();
    // The filled span is the overlap of the strip and the visible range: a strip from 100 to 500
    // with 50 to 300 visible gives 100 to 300.
    call.in_x = std::max(visible_left, rect.x0);
    call.out_x = std::min(visible_right, rect.x1);
    Hooks().thumbnail_strip(context, call);
    // Reached only when a hook drew the strip, so without one the snapshot keeps its older
    // rectangle and frame stamp.
    TimelineSnapshot().essential_strip = rect;
    TimelineSnapshot().essential_strip.drawn = true;
    TimelineSnapshot().essential_strip_frame = ImGui::GetFrameCount();
}
