#include "app/contact_sheet/contact_sheet_canvas.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_auto_match.h"
#include "app/contact_sheet/contact_sheet_bar.h"
#include "app/contact_sheet/contact_sheet_canvas_menu.h"
#include "app/contact_sheet/contact_sheet_card_buttons.h"
#include "app/contact_sheet/contact_sheet_card_label.h"
#include "app/contact_sheet/contact_sheet_card_layout.h"
#include "app/contact_sheet/contact_sheet_card_report.h"
#include "app/contact_sheet/contact_sheet_paint.h"
#include "app/contact_sheet/contact_sheet_quick_grade.h"
#include "app/contact_sheet/contact_sheet_selection_bar.h"
#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "app/contact_sheet/contact_sheet_unseen_cards.h"
#include "app/contact_sheet/contact_sheet_card_picture.h"
#include "app/contact_sheet/contact_sheet_card_places.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/contact_sheet/contact_sheet_card_drag.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"
#include "ui/command_triggers.h"
#include "ui/contact_sheet/contact_sheet_order.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/closed_popup_frame.h"
#include "viewer/view_mode_switch.h"
#include "viewer/view_switch.h"

namespace {

using nlohmann::json;

constexpr float kGap = 24.0f;
constexpr int kCanvasColour = 259;
constexpr int kGridLineColour = 260;
constexpr int kCardGround = 280;
constexpr int kPickedGround = 281;
constexpr int kCurrentGround = 282;
constexpr int kCardOutline = 274;
constexpr int kPickedOutline = 273;
constexpr int kCurrentOutline = 272;

using DrawnCard = ContactSheetDrawnCard;

// What the last canvas frame drew.
struct DrawnCanvas {
    int64_t frame = -1;
    bool viewer_host = false;
    ContactSheetGridGeometry grid;
    ContactSheetLayoutFit fit;
    float layout_scroll = 0.0f;
    ContactSheetRect region;
    // What the cards were laid out with: their rows as this frame read them,
    // the grid and whether they had labels.
    std::vector<ContactSheetCardRow> rows;
    ContactSheetGridGeometry cards_grid;
    bool labels = true;
    std::vector<DrawnCard> cards;
    std::vector<float> lines_x, lines_y;
};

DrawnCanvas& Drawn() {
    static DrawnCanvas drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// What the state report tells of the grid and of the in-viewer layout; the
// grid lines of this frame are recorded after it.
void PublishGridSnapshot(const ContactSheetGridGeometry& grid) {
    Drawn().grid = grid;
    Drawn().lines_x.clear();
    Drawn().lines_y.clear();
}

void PublishLayoutSnapshot(const ContactSheetLayoutFit& fit, float scroll) {
    Drawn().fit = fit;
    Drawn().layout_scroll = scroll;
}

bool Current(int64_t frame) {
    return frame >= 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - frame <= 2;
}

json RectJson(const ContactSheetRect& rect) { return json::array({rect.x0, rect.y0, rect.x1, rect.y1}); }

// A press on a card: alone it picks the card (or, in a larger pick, waits
// for the release so that a drag takes every picked card); with Ctrl or Shift
// it adds the card, or takes it out at the release.
void PressOnCard(ContactSheetCanvasState& state, int32_t index) {
    const ImGuiIO& io = ImGui::GetIO();
    CardPicks picks{state.selection, state.selection_anchor, state.pending_deselect, state.pending_select_only};
    PressCard(picks, index, io.KeyCtrl || io.KeyShift);
    state.selection = std::move(picks.selection);
    state.selection_anchor = picks.anchor;
    state.pending_deselect = picks.pending_deselect;
    state.pending_select_only = picks.pending_select_only;
}

void ReleaseOnCard(ContactSheetCanvasState& state, int32_t index) {
    CardPicks picks{state.selection, state.selection_anchor, state.pending_deselect, state.pending_select_only};
    ReleaseCard(picks, index);
    state.selection = std::move(picks.selection);
    state.selection_anchor = picks.anchor;
    state.pending_deselect = picks.pending_deselect;
    state.pending_select_only = picks.pending_select_only;
}

// A double click loads the card's row and stops on the frame the card shows.
void LoadCardAtItsFrame(const ContactSheetPlayer& player, int32_t index, int32_t frame) {
    player.load_row(index);
    player.state.playing = false;
    player.state.current_frame = std::max(frame, 0);
    SeekTrackA(player.outlets, player.state.current_frame);
}

// The paths of the cards a drag of card `index` moves: every picked card
// when it is picked, else itself.
std::vector<std::string> MovedPaths(const ContactSheetCanvasState& state, int32_t index,
                                    const std::vector<ContactSheetCardRow>& rows) {
    if (state.selection.count(index) == 0) return {rows[static_cast<size_t>(index)].path};
    std::vector<std::string> paths;
    for (const int32_t picked : state.selection)
        if (picked >= 0 && picked < static_cast<int32_t>(rows.size()))
            paths.push_back(rows[static_cast<size_t>(picked)].path);
    return paths;
}

void StartCardDrag(ContactSheetCanvasState& state, int32_t index, const std::vector<ContactSheetCardRow>& rows) {
    ContactSheetCardPositions& positions = Preferences().contact_sheet_positions;
    Preferences().contact_sheet_reflow_grid = false;  // a card put by hand stays where it is put
    state.pending_deselect = state.pending_select_only = -1;
    state.dragged_path = rows[static_cast<size_t>(index)].path;
    state.drag_origins.clear();
    if (state.selection.count(index) == 0) {
        state.selection = {index};
        state.selection_anchor = index;
    }
    for (const std::string& path : MovedPaths(state, index, rows)) state.drag_origins[path] = positions[path];
}

// A card dragged in the window host moves with the pointer, with every picked
// card when it is picked; letting go snaps them into cells, a card in the way
// taking the dragged card's first cell, and writes the positions.
void DragCard(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid, int32_t index,
              const std::vector<ContactSheetCardRow>& rows) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    const std::string& path = rows[static_cast<size_t>(index)].path;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f) && !io.KeyAlt) {
        if (state.dragged_path != path) StartCardDrag(state, index, rows);
        const float z = grid.zoom > 0.0f ? grid.zoom : 1.0f;
        for (const std::string& moved : MovedPaths(state, index, rows)) {
            ContactSheetPoint& point = Preferences().contact_sheet_positions[moved];
            point.x += io.MouseDelta.x / z;
            point.y += io.MouseDelta.y / z;
        }
    }
    if (!ImGui::IsItemDeactivated()) return;
    ReleaseOnCard(state, index);
    if (state.dragged_path != path) return;
    state.dragged_path.clear();
    const CardSnapGrid snap{grid.ColumnStep(), grid.RowStep(), grid.gap * 0.5f, grid.top};
    DropCards(Preferences().contact_sheet_positions, MovedPaths(state, index, rows), state.drag_origins, snap);
    state.drag_origins.clear();
    SaveSessionConfig(player.state.current_frame);
}

CardPictureContext CardPictureContextOf(const ContactSheetPlayer& player, ImDrawList* draw,
                                        const ContactSheetCardRects& rects, int32_t index,
                                        const ContactSheetCardRow& row, bool hovered, int32_t rows,
                                        float scrub_fraction) {
    const MainLoopState& s = player.state;
    CardPictureContext context;
    context.draw = draw;
    context.rects = rects;
    context.index = index;
    context.path = row.path;
    context.synced = TheContactSheetCanvas().multi_play;
    context.canvas_hovered = hovered;
    context.current = index == CurrentRowIndex();
    context.playhead = s.current_frame;
    context.playing = s.playing;
    context.reverse = s.reverse;
    context.in_point = s.in_point;
    context.out_point = s.out_point;
    context.sheet_rate = ShownClipFps();
    context.rows = rows;
    context.scrub_fraction = scrub_fraction;
    context.poster = row.texture;
    const ImVec2 view_min = draw->GetClipRectMin(), view_max = draw->GetClipRectMax();
    const auto within = [&rects](ImVec2 low, ImVec2 high) {
        return rects.picture.x1 > low.x && rects.picture.x0 < high.x && rects.picture.y1 > low.y &&
               rects.picture.y0 < high.y;
    };
    const ImVec2 extent(view_max.x - view_min.x, view_max.y - view_min.y);
    context.on_screen = within(view_min, view_max);
    context.near_view = within(ImVec2(view_min.x - extent.x, view_min.y - extent.y),
                               ImVec2(view_max.x + extent.x, view_max.y + extent.y));
    return context;
}

ContactSheetCardRects CardRectsAt(const ContactSheetGridGeometry& grid, const ContactSheetCardRow& row, ImVec2 point) {
    ContactSheetGridGeometry card_grid = grid;
    card_grid.aspect = row.aspect;
    return ContactSheetCardRectsAt(card_grid, point.x, point.y);
}

void DrawContactSheetCard(const ContactSheetPlayer& player, ImDrawList* draw, const ContactSheetGridGeometry& grid,
                          int32_t index, const std::vector<ContactSheetCardRow>& all_rows, bool labels, ImVec2 point,
                          bool viewer_host, bool hovered, float scrub_fraction) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    const ContactSheetCardRow& row = all_rows[static_cast<size_t>(index)];
    const auto rows = static_cast<int32_t>(all_rows.size());
    const ContactSheetCardBody body = LayOutContactSheetCardBody(grid, all_rows, index, point, labels);
    const ContactSheetCardRects& rects = body.rects;
    const ContactSheetRect& box = body.box;
    const bool picked = state.selection.count(index) != 0;
    const bool current = index == CurrentRowIndex();
    const bool bare = BareContactSheetCards(grid);
    const int ground = picked ? kPickedGround : (current ? kCurrentGround : kCardGround);
    const float z = ContactSheetCardZoom(grid);
    const float radius = std::round(10 * z);
    if (!bare) draw->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), ThemeColorU32(ground), radius);
    const CardPictureShown shown = DrawContactSheetCardPicture(
        CardPictureContextOf(player, draw, rects, index, row, hovered, rows, scrub_fraction));
    DrawnCard drawn = ContactSheetCardRecord(index, body, row, shown.frame, shown.scrubbing);
    const CardFooterItems items =
        ContactSheetCardFooterItems(grid, row, shown.mark, Preferences().contact_sheet.badges);
    const CardFooterLayout footer = LayOutCardFooter(rects, items, z);
    if (body.name) drawn.name_rects = DrawCardLabel(draw, rects, *body.name, z);
    drawn.pill = DrawDecisionPillOnCard(draw, rects, footer, drawn.status, z);
    drawn.chip = DrawCardStateChip(draw, rects, footer, items.mark, z);
    if (drawn.chip.x1 > drawn.chip.x0) drawn.mark = items.mark;
    // Only the current and the picked cards are outlined.
    if ((!bare && current) || picked)
        draw->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1),
                      ThemeColorU32(current ? kCurrentOutline : kPickedOutline), radius, 0,
                      2 * std::max(1.0f, std::round(UiScale())));

    ImGui::PushID(index);
    // Before the card's own button, so that the grade button takes the pointer.
    drawn.grade = DrawGradeButton(draw, rects, footer, index, row.saved_settings, z);
    if (drawn.pill.x1 > drawn.pill.x0)
        DrawDecisionBadgeButton(drawn.pill, index, row.status, player.state.current_frame);
    ImGui::SetCursorScreenPos(ImVec2(rects.ground.x0, rects.ground.y0));
    ImGui::InvisibleButton("card", ImVec2(std::max(1.0f, rects.ground.x1 - rects.ground.x0),
                                          std::max(1.0f, rects.ground.y1 - rects.ground.y0)));
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) PressOnCard(state, index);
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
        LoadCardAtItsFrame(player, index, shown.frame);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right) && !state.selection.count(index)) {
        PressOnCard(state, index);
        ReleaseOnCard(state, index);
    }
    if (!viewer_host) DragCard(player, grid, index, all_rows);
    else if (ImGui::IsItemDeactivated())
        ReleaseOnCard(state, index);
    ImGui::PopID();
    Drawn().cards.push_back(std::move(drawn));
}

// A card wholly out of view: its cell is asked as the draw asks (the pool
// makes its pictures behind those near the view, and the cell counts the
// draw), into a list nobody renders, unless its last answer stands; its
// parts are laid out only for a report.
void AskUndrawnCard(const CardPictureContext& context, ImVec2 point) {
    const KeptUnseenCard& kept = AskUnseenCardPicture(context);
    Drawn().cards.push_back(UndrawnContactSheetCard(context.index, point, kept.frame, kept.scrubbing, kept.mark));
}

// What every card of one canvas frame is drawn with.
struct CardsDraw {
    bool labels = true;
    bool viewer_host = false;
    bool hovered = false;
    float scrub = -1.0f;
};

// A card on the canvas: its index, where it stands, and whether anything it
// draws can lie in view.
struct PlacedCard {
    int32_t index = 0;
    ImVec2 point;
    bool may_show = true;
};

// The cards whose pictures lie in view ask for them first, so that the pool
// decodes those while the cards out of view ask for theirs; the cards in
// view are drawn last, with every picture the pool made by then, so that a
// sheet just opened shows the pictures that came in time in its first frame.
// A card wholly out of view is not drawn (its cell is still asked), unless
// the pointer holds an item: a pressed or dragged card keeps its button.
void DrawCards(const ContactSheetPlayer& player, ImDrawList* draw, const ContactSheetGridGeometry& grid, int32_t count,
               const std::vector<ContactSheetCardRow>& rows, const CardsDraw& how) {
    std::vector<PlacedCard> in_view, out_of_view;
    const auto row_count = static_cast<int32_t>(rows.size());
    const float zoom = ContactSheetCardZoom(grid);
    for (int32_t i = 0; i < count; ++i) {
        const ContactSheetCardRow& row = rows[static_cast<size_t>(i)];
        const std::optional<ImVec2> point = ContactSheetCardOrigin(grid, how.viewer_host, i, row);
        if (!point) continue;
        const ContactSheetCardRects rects = CardRectsAt(grid, row, *point);
        const CardPictureContext context =
            CardPictureContextOf(player, draw, rects, i, row, how.hovered, row_count, how.scrub);
        const bool may_show = NoteContactSheetCardMayShow(rects, zoom, *draw, i);
        (context.on_screen ? in_view : out_of_view).push_back({i, *point, may_show});
        if (context.on_screen) AskContactSheetCardPicture(context);
    }
    HandContactSheetJobs();
    ImDrawList* unseen = UnseenContactSheetCardsList(*draw);
    const bool held = ImGui::IsAnyItemActive() || !TheContactSheetCanvas().dragged_path.empty();
    const auto draw_card = [&](const PlacedCard& card) {
        const ContactSheetCardRow& row = rows[static_cast<size_t>(card.index)];
        if (!card.may_show && !held)
            return AskUndrawnCard(CardPictureContextOf(player, unseen, CardRectsAt(grid, row, card.point), card.index,
                                                       row, how.hovered, row_count, how.scrub),
                                  card.point);
        DrawContactSheetCard(player, card.may_show ? draw : unseen, grid, card.index, rows, how.labels, card.point,
                             how.viewer_host, how.hovered, how.scrub);
    };
    std::for_each(out_of_view.begin(), out_of_view.end(), draw_card);
    LandContactSheetPicturesInView();
    std::for_each(in_view.begin(), in_view.end(), draw_card);
    // The report lists the cards in their order, whichever were drawn first.
    std::vector<DrawnCard>& drawn = Drawn().cards;
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const DrawnCard& a, const DrawnCard& b) { return a.index < b.index; });
    Drawn().cards_grid = grid;
    Drawn().labels = how.labels;
}

// With Multi-Play the pointer over a card's picture gives every card the
// frame at the same fraction of its length; the fraction, -1 when the
// pointer is over no card.
float ScrubEveryCard(const ContactSheetGridGeometry& grid, bool viewer_host,
                     const std::vector<ContactSheetCardRow>& rows) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (size_t k = 0; k < rows.size(); ++k) {
        const std::optional<ImVec2> point = ContactSheetCardOrigin(grid, viewer_host, static_cast<int32_t>(k), rows[k]);
        if (!point) continue;
        ContactSheetGridGeometry card_grid = grid;
        card_grid.aspect = rows[k].aspect;
        const ContactSheetRect slot = ContactSheetCardRectsAt(card_grid, point->x, point->y).slot;
        if (!slot.Contains(mouse.x, mouse.y) || slot.x1 <= slot.x0) continue;
        const float fraction = std::clamp((mouse.x - slot.x0) / (slot.x1 - slot.x0), 0.0f, 1.0f);
        std::map<std::string, int32_t>& frames = TheContactSheetCanvas().scrub_frames;
        for (const ContactSheetCardRow& row : rows)
            if (row.frames > 0) frames[row.path] = ScrubFrameIndex(fraction, row.frames);
        return fraction;
    }
    return -1.0f;
}

void DrawGridLines(ImDrawList* draw, const ContactSheetGridGeometry& g) {
    const uint32_t colour = ThemeColorU32(kGridLineColour);
    const ContactSheetLineRange lines = g.VisibleLineRange();
    for (int32_t k = lines.first_column; k <= lines.last_column; ++k) {
        const float x = g.ColumnLineX(k);
        if (x < g.origin_x || x > g.origin_x + g.width) continue;
        draw->AddLine(ImVec2(x, g.origin_y), ImVec2(x, g.origin_y + g.height), colour);
        Drawn().lines_x.push_back(x);
    }
    for (int32_t l = lines.first_row; l <= lines.last_row; ++l) {
        const float y = g.RowLineY(l);
        if (y < g.origin_y || y > g.origin_y + g.height) continue;
        draw->AddLine(ImVec2(g.origin_x, y), ImVec2(g.origin_x + g.width, y), colour);
        Drawn().lines_y.push_back(y);
    }
}

// The window host's zoom: the automation's pending zoom about the centre, then
// the wheel about the pointer.
void ZoomWindowCanvas(ContactSheetCanvasState& state, const ImVec2& origin, const ImVec2& size, bool hovered) {
    auto zoom_about = [&state](float target, float px, float py) {
        const float zoom = ClampCanvasZoom(target);
        state.scroll_x = px - (px - state.scroll_x) / state.zoom * zoom;
        state.scroll_y = py - (py - state.scroll_y) / state.zoom * zoom;
        state.zoom = zoom;
        ClampCanvasScroll(state.scroll_x, state.scroll_y);
    };
    if (state.pending_zoom > 0.0f) {
        zoom_about(state.pending_zoom, size.x * 0.5f, size.y * 0.5f);
        state.pending_zoom = -1.0f;
        state.zoom_chosen = true;
        RequestMainLoopWake(WakeReason::Other);
    }
    const ImGuiIO& io = ImGui::GetIO();
    const bool panning =
        ImGui::IsMouseDragging(ImGuiMouseButton_Middle) || (io.KeyAlt && ImGui::IsMouseDragging(ImGuiMouseButton_Left));
    if (hovered && panning) {
        state.scroll_x += io.MouseDelta.x;
        state.scroll_y += io.MouseDelta.y;
        ClampCanvasScroll(state.scroll_x, state.scroll_y);
    }
    const float wheel = io.MouseWheel;
    if (hovered && wheel != 0.0f) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        zoom_about(state.zoom + 0.12f * wheel * state.zoom, mouse.x - origin.x, mouse.y - origin.y);
        state.zoom_chosen = true;
    }
}

// The window host's zoom that shows its first row of cards down to their
// names in a panel too short for them at full size (a 1280x720 window's
// timeline panel), as small as half size; it is the zoom until one is chosen.
float FittedWindowCanvasZoom(const ContactSheetGridGeometry& grid, float height, bool labels) {
    const float row = grid.top + grid.card_w * 0.5625f + CardLabelBandHeight(1.0f, labels, 2) + kGap * 0.5f;
    return row > 0.0f ? std::clamp(height / row, 0.5f, 1.0f) : 1.0f;
}

// The in-viewer layout: the automation's zoom about the centre; the wheel
// scrolls a block taller than the view, else zooms about the pointer; a
// middle or Alt click pans the zoomed block.
void ZoomViewerLayout(ContactSheetCanvasState& state, const ContactSheetLayoutFit& fit, ContactSheetGridGeometry& grid,
                      const ImVec2& origin, const ImVec2& size, bool hovered) {
    ContactSheetLayoutZoom& zoom = state.layout_zoom;
    const float fx = fit.offset_x;
    const float fy = fit.offset_y - state.layout_scroll;
    if (state.pending_zoom > 0.0f) {
        zoom.ZoomAbout(fx, fy, state.pending_zoom, size.x * 0.5f, size.y * 0.5f);
        state.pending_zoom = -1.0f;
        RequestMainLoopWake(WakeReason::Other);
    }
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 pointer(io.MousePos.x - origin.x, io.MousePos.y - origin.y);
    if (hovered && io.MouseWheel != 0.0f) {
        if (zoom.WheelScrolls(fit.total_h > size.y + 0.5f, io.KeyCtrl))
            state.layout_scroll -= grid.RowStep() * io.MouseWheel * 0.5f;
        else
            zoom.ZoomByWheel(fx, fy, io.MouseWheel, pointer.x, pointer.y);
    }
    if (hovered &&
        (ImGui::IsMouseClicked(ImGuiMouseButton_Middle) || (io.KeyAlt && ImGui::IsMouseClicked(ImGuiMouseButton_Left))))
        state.layout_pan_armed = true;
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::IsMouseDown(ImGuiMouseButton_Middle))
        state.layout_pan_armed = false;
    if (state.layout_pan_armed &&
        (ImGui::IsMouseDragging(ImGuiMouseButton_Middle) || ImGui::IsMouseDragging(ImGuiMouseButton_Left)))
        zoom.PanBy(fx, fy, io.MouseDelta.x, io.MouseDelta.y);
    state.layout_scroll = zoom.moved ? 0.0f : ClampLayoutScroll(state.layout_scroll, fit, size.y);
    grid.zoom = zoom.zoom;
    grid.scroll_x = zoom.OffsetX(fit.offset_x);
    grid.scroll_y = zoom.OffsetY(fit.offset_y - state.layout_scroll);
}

// In the viewer the strip ends left of the viewer's "View" chip, which
// hangs in the same top right corner and would take its clicks.
float SelectionBarWidthInViewer(const ImVec2& origin, float width) {
    const ViewSwitchPublished& chip = PublishedViewSwitch();
    if (chip.reserved.IsEmpty() || ImGui::GetFrameCount() - chip.reserved_frame > 1) return width;
    if (chip.reserved.x0 >= origin.x + width || chip.reserved.y0 > origin.y + 60.0f * std::max(UiScale(), 1.0f))
        return width;
    return std::max(chip.reserved.x0 - origin.x - std::round(8.0f * std::max(UiScale(), 1.0f)), 0.0f);
}

void DrawContactSheetCanvas(const ContactSheetPlayer& player, bool viewer_host) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    if (!viewer_host && ContactSheetLayoutOn()) {
        ImGui::TextWrapped(
            "The contact sheet is in the viewer. %s, or View > Contact Sheet Layout, shows the picture again.",
            ShortcutLabelForCommand(kCommandToggleContactSheet).c_str());
        return;
    }
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The space is kept, so that the host lays out as it stays.
    const bool built_last_frame = Drawn().frame >= 0 && ImGui::GetFrameCount() - Drawn().frame <= 1;
    if (avail.x < 50.0f || avail.y < 50.0f ||
        ContactSheetLeftOutOfFrame(player.state.wait, player.state.playing, built_last_frame)) {
        ImGui::Dummy(avail);
        return;
    }
    ImGui::BeginChild("ContactSheetCanvas", avail, false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + avail.x, origin.y + avail.y), ThemeColorU32(kCanvasColour));
    const bool hovered = ImGui::IsWindowHovered();
    DrawnCanvas& drawn = Drawn();
    drawn = DrawnCanvas{};
    // The bars top the window host; the viewer keeps only the selection bar.
    // Their code runs once this frame's grid is known: the order commands place cards on it.
    int32_t status = -1;
    const float selection_w = viewer_host ? SelectionBarWidthInViewer(origin, avail.x) : avail.x;
    const int32_t bar_action =
        viewer_host ? TakeSelectionBarChoice(DrawContactSheetSelectionBar(origin, selection_w), kBarNoAction, status)
                    : DrawContactSheetBars(origin, avail.x, status, player.state.current_frame);
    const float bar_h = (viewer_host ? 0.0f : ContactSheetBarHeight()) + ContactSheetSelectionBarHeight(selection_w);
    // The window host's canvas starts where the bars outreach the classic
    // header, which the grid's top keeps room for; a selection bar wrapped
    // onto more lines pushes it further, so that it never covers a card.
    const float header = viewer_host ? 0.0f : ContactSheetHeaderHeight(UiScale(), ImGui::GetFontSize());
    const float inset =
        viewer_host ? bar_h : std::max(ContactSheetBarInset(UiScale(), ImGui::GetFontSize()), bar_h - header);
    const ImVec2 cards_origin(origin.x, origin.y + inset);
    const ImVec2 cards_size(avail.x, avail.y - inset);
    const ImVec2 visible_origin(origin.x, origin.y + bar_h);
    // The playlist takes the cards' order before this frame reads its rows,
    // so that no card of this frame is drawn from a row that moved.
    if (bar_action == kBarApplyOrder) RunContactSheetCanvasAction(player, Drawn().grid, kBarApplyOrder);

    std::vector<ContactSheetCardRow> rows = ReadContactSheetCardRows();
    const auto count = static_cast<int32_t>(rows.size());
    int32_t count_drawn = count;
    const ContactSheetSettings& settings = Preferences().contact_sheet;
    const bool labels = settings.labels || settings.badges;
    ContactSheetGridGeometry grid;
    grid.origin_x = cards_origin.x;
    grid.origin_y = cards_origin.y;
    grid.width = cards_size.x;
    grid.height = cards_size.y;
    grid.gap = kGap;
    grid.label_h = labels ? 60.0f : 12.0f;
    drawn.viewer_host = viewer_host;
    drawn.region = {origin.x, origin.y, origin.x + avail.x, origin.y + avail.y};
    draw->PushClipRect(visible_origin, ImVec2(origin.x + avail.x, origin.y + avail.y), true);
    if (viewer_host) {
        if (state.pictures_only) grid.label_h = 0.0f;
        const bool show_labels_in_viewer = labels && !state.pictures_only;
        // Labelled cards are made at least as wide as their names need.
        const float smallest = show_labels_in_viewer ? ContactSheetNameRoom(rows) : 0.0f;
        drawn.fit = FitContactSheetLayout(cards_size.x, cards_size.y, count, kGap, grid.label_h, smallest);
        grid.columns = drawn.fit.columns;
        grid.card_w = drawn.fit.card_w;
        grid.top = 12.0f;
        ZoomViewerLayout(state, drawn.fit, grid, cards_origin, cards_size, hovered);
        PublishLayoutSnapshot(drawn.fit, state.layout_scroll);
    } else {
        ZoomWindowCanvas(state, cards_origin, cards_size, hovered);
        grid.card_w = settings.card_w;
        grid.top = header + kGap;
        const float fitted_zoom = FittedWindowCanvasZoom(grid, cards_size.y, labels);
        if (!state.zoom_chosen) state.zoom = fitted_zoom;
        // Fitted cards smaller than their size leave room for more of them:
        // the columns fill the panel's width at that zoom. A zoom chosen
        // later scales the canvas and moves no card.
        grid.columns = ContactSheetColumnsFor(cards_size.x / fitted_zoom, grid.card_w, kGap);
        grid.zoom = state.zoom;
        grid.scroll_x = state.scroll_x;
        grid.scroll_y = state.scroll_y;
    }
    PublishGridSnapshot(grid);
    if (bar_action != kBarApplyOrder) RunContactSheetCanvasAction(player, grid, bar_action, status);
    if (!(settings.storyboard && count > 0 && !viewer_host)) DrawGridLines(draw, grid);
    // The storyboard takes the window host's cards' place while it is on.
    const bool storyboard = !viewer_host && settings.storyboard && count > 0;
    if (storyboard) count_drawn = 0;
    const bool show_labels = labels && !(viewer_host && state.pictures_only);
    if (!viewer_host && !storyboard) UpdateWindowCardPoints(grid, rows);
    // A drawing tool takes the pointer from the cards.
    const ContactSheetCanvasView view{grid.origin_x, grid.origin_y, grid.zoom, grid.scroll_x, grid.scroll_y};
    ContactSheetPaintInput(view, {visible_origin.x, visible_origin.y, origin.x + avail.x, origin.y + avail.y});
    const float scrub = state.multi_play && hovered && !storyboard ? ScrubEveryCard(grid, viewer_host, rows) : -1.0f;
    DrawCards(player, draw, grid, count_drawn, rows, {show_labels, viewer_host, hovered, scrub});
    if (storyboard) DrawContactSheetStoryboard(player, grid);
    DrawContactSheetPaintOver(view);
    draw->PopClipRect();
    if (count == 0) {
        ImGui::SetCursorScreenPos(ImVec2(visible_origin.x + 12, visible_origin.y + 12));
        ImGui::TextDisabled("The playlist is empty: add media to see its shots as cards.");
    }
    for (auto it = state.selection.begin(); it != state.selection.end();)
        it = *it >= count ? state.selection.erase(it) : std::next(it);
    DrawContactSheetContextMenu(player, grid, viewer_host, count, view);
    DrawQuickColorGrade(player.state.current_frame);
    DrawAutoMatchDialog(player.state.current_frame);
    DrawContactSheetPaintBar(drawn.region);
    drawn.rows = std::move(rows);
    drawn.frame = ImGui::GetFrameCount();
    ImGui::EndChild();
}

}  // namespace

ContactSheetCanvasState& TheContactSheetCanvas() {
    static ContactSheetCanvasState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

std::function<void()> ContactSheetTabDrawer(const ContactSheetPlayer& player) {
    return [player] { DrawContactSheetCanvas(player, false); };
}

void DrawContactSheetInViewer(const ContactSheetPlayer& player) { DrawContactSheetCanvas(player, true); }

bool ContactSheetLeftOutOfFrame(const FrameWaitState& wait, bool playing, bool built_last_frame) {
    return !built_last_frame && FrameDrewAClosedPopup() && LeavesOutdatedFrameUndrawn(wait, playing);
}

void MarkSelectedDecision(int32_t status, int32_t playhead) {
    PlaylistManager& playlist = Playlist();
    const std::vector<int32_t> rows(TheContactSheetCanvas().selection.begin(), TheContactSheetCanvas().selection.end());
    // Each decided row reaches the autosave at once, in SetRowDecision.
    SetDecisionForRows(playlist, rows, status);
    SaveSessionConfig(playhead);
    RequestMainLoopWake(WakeReason::Other);
}

nlohmann::json ContactSheetStateJson() {
    const ContactSheetCanvasState& state = TheContactSheetCanvas();
    const ContactSheetSettings& settings = Preferences().contact_sheet;
    const DrawnCanvas& drawn = Drawn();
    const bool current = Current(drawn.frame);
    json answer = {
        {"card_w", settings.card_w},
        {"labels", settings.labels},
        {"badges", settings.badges},
        {"multi_play", state.multi_play},
        {"auto_reflow", Preferences().contact_sheet_reflow_grid},
        {"selected", state.selection.size()},
        {"layout_view", ContactSheetLayoutOn()},
        {"layout_clean", state.pictures_only},
        {"layout_zoom", state.layout_zoom.zoom},
        {"layout_moved", state.layout_zoom.moved},
        {"display", ContactSheetDisplayName(ContactSheetDisplayMode(settings.storyboard, settings.storyboard_mode))}};
    json cards = json::array();
    if (current) {
        for (DrawnCard card : drawn.cards) {
            if (!card.laid_out) LayOutUndrawnContactSheetCard(card, drawn.cards_grid, drawn.rows, drawn.labels);
            cards.push_back(ContactSheetCardJson(card));
        }
    }
    answer["cards"] = std::move(cards);
    answer["quick_grade"] = QuickGradeJson();
    answer["slices"] = state.slices;
    answer["auto_match"] = AutoMatchDialogJson();
    answer["paint"] = state.paint_bar_open;
    answer["paint_over"] = ContactSheetPaintJson();
    answer["storyboard"] = current && !drawn.viewer_host ? ContactSheetStoryboardJson() : json();
    answer["bar"] = current && !drawn.viewer_host ? ContactSheetBarJson() : json();
    answer["selection_bar"] = ContactSheetSelectionBarJson();
    answer["grid"] = json();
    answer["layout"] = json();
    if (current) {
        const ContactSheetGridGeometry& g = drawn.grid;
        answer["grid"] = {{"zoom", g.zoom},
                          {"scroll", {g.scroll_x, g.scroll_y}},
                          {"cols", g.columns},
                          {"col_w", g.ColumnStep()},
                          {"row_h", g.RowStep()},
                          {"lines_x", drawn.lines_x},
                          {"lines_y", drawn.lines_y},
                          {"host", drawn.viewer_host ? "Viewer" : "Contact Sheet 2D"},
                          {"rect", RectJson(drawn.region)}};
    }
    if (current && drawn.viewer_host) {
        const ContactSheetLayoutFit& fit = drawn.fit;
        answer["layout"] = {{"host", "Viewer"},
                            {"rect", RectJson(drawn.region)},
                            {"cols", fit.columns},
                            {"rows", fit.rows},
                            {"card_w", fit.card_w},
                            {"grid", {fit.total_w, fit.total_h}},
                            {"offset", {fit.offset_x, fit.offset_y}},
                            {"scroll", drawn.layout_scroll}};
    }
    return answer;
}
