// The Review Notes tab's state for automation ("review_notes_ui") and the
// delete question's members of "media_notes": what the tab and the playlist
// tab drew lately, with their rectangles, and what the reviewer sees in them.
#include "app/notes/review_notes_report.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/media_panel/media_panel_window.h"
#include "app/notes/notes_decision_bar.h"
#include "app/notes/review_notes_parts.h"
#include "app/timeline/earlier_note_markers.h"
#include "app/notes/notes_tracker_actions.h"
#include "app/shared_state/playlist_rows.h"
#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"
#include "foundation/text.h"
#include "model/playlist_item_note.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_menu_model.h"
#include "review/notes/clip_notes_deletion.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "review/notes/item_rect_json.h"
#include "review/notes/note_passage_band.h"
#include "review/notes/notes_file_exported.h"
#include "review/notes/notes_row_thumbnail.h"
#include "review/notes/notes_view.h"
#include "settings/interface_state_store.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/publish_summary.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/playlist_panel_layout.h"

namespace {

using nlohmann::json;
using review_notes::Last;
using review_notes::LastNotesView;
using review_notes::PublishMarks;
using review_notes::TrackerJson;

// Reads the note as the playlist holds it now, not as the card drew it, so the reported text can
// be newer than the card beside it. The row check and the read share one lock, so no change to the
// rows can come between them. A card whose row has since gone reports an empty text.
std::string NoteTextOf(int32_t row) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    return IsPlaylistRow(row) ? PlaylistItemNoteText(Playlist().at(static_cast<uint64_t>(row))) : std::string();
}

// Turns one card's earlier notes into JSON. "pictures_ready" is a count, not a list: with three
// picture paths of which two have a texture, it is 2.
json EarlierCardsJson(const EarlierNotesViewInput& view) {
    json cards = json::array();
    for (const EarlierNotesViewInput::Card& card : view.cards)
        cards.push_back({{"kind", card.kind},
                         {"header", card.header},
                         {"text", card.text},
                         {"pictures_ready",
                          std::count_if(card.pictures.begin(), card.pictures.end(), [&view](const std::string& path) {
                              return EarlierThumbLookup(view.thumbnail, path).texture != 0;
                          })}});
    return cards;
}

// The view's rectangle lists are paired with the cards by position, and a list may be shorter than
// the cards. Past its end the answer is null: with two rectangles, i = 2 gives null and not a read
// out of bounds.
json RectAt(const std::vector<ItemRect>& rects, size_t i) { return i < rects.size() ? ItemRectJson(rects[i]) : json(); }

json RectsJson(const std::vector<ItemRect>& rects) {
    json list = json::array();
    for (const ItemRect& rect : rects) list.push_back(ItemRectJson(rect));
    return list;
}

// Unlike RectAt, a missing entry gives an empty array and not null, so a script can loop over the
// member without checking it first.
json RectsAt(const std::vector<std::vector<ItemRect>>& lists, size_t i) {
    return i < lists.size() ? RectsJson(lists[i]) : json::array();
}

// The members of the tab's state that name what the view drew, each list
// paired with the cards by position.
void WriteViewMembers(const LastNotesView& last, json& report) {
    const NotesViewState& state = last.state;
    report["skinned"] = true;
    // This is the setting as it stands now, while "rows" comes from the last drawing. Apply
    // changes the setting after the view was drawn, so for one report the two can disagree until
    // the tab is drawn again.
    report["only_annotated"] = InterfaceState().notes_only_annotated;
    report["export"] = ItemRectJson(state.export_rect);
    report["list"] = ItemRectJson(state.list_rect);
    report["only"] = ItemRectJson(state.filter_rect);
    report["rows"] = state.rows;
    report["off_lines"] = state.off_lines;
    report["off_links"] = json::array();
    for (const std::vector<ItemRect>& links : state.off_link_rects) report["off_links"].push_back(RectsJson(links));
    report["off_deletes"] = RectsJson(state.off_delete_rects);
    // Null when the fold was not drawn. The open flag comes from the view's output and not from
    // Last().off_fold_open, which Apply flips after the drawing, so text, rectangle and flag
    // belong to the same drawing.
    report["off_fold"] = state.off_fold_drawn ? json{{"text", state.off_fold_text},
                                                     {"rect", ItemRectJson(state.off_fold_rect)},
                                                     {"open", state.off_fold_open}}
                                              : json();
    report["empty_line"] = state.empty_text_shown;
    report["guest_note_images"] = RectsJson(state.guest_image_rects);
    report["guest_notes"] = RectsJson(state.guest_note_rects);
    report["earlier_pictures"] = json::array();
    // Rectangles and keys are two parallel lists, so the loop ends with the shorter one. A key
    // holds row, card and picture in that order: {4, 1, 0} is picture 0 of earlier card 1 on row
    // 4.
    for (size_t i = 0; i < state.earlier_picture_rects.size() && i < state.earlier_picture_keys.size(); ++i)
        report["earlier_pictures"].push_back({{"row", state.earlier_picture_keys[i][0]},
                                              {"card", state.earlier_picture_keys[i][1]},
                                              {"picture", state.earlier_picture_keys[i][2]},
                                              {"rect", ItemRectJson(state.earlier_picture_rects[i])}});
    // These counts cover the whole thumbnail cache, not just the pictures drawn now. The failed
    // count is written under two names, which have to stay equal.
    const EarlierThumbnailCache& thumbnails = TheEarlierThumbnailCache();
    report["earlier_pictures_failed"] = thumbnails.CountInState(kEarlierThumbFailed);
    report["earlier_thumbnails"] = {{"pending", thumbnails.Pending()},
                                    {"ready", thumbnails.CountInState(kEarlierThumbReady)},
                                    {"failed", thumbnails.CountInState(kEarlierThumbFailed)}};
    report["ranges"] = json::array();
    report["earlier"] = json::array();
    report["links"] = json::array();
    // "ranges" and "earlier" take only the rows whose rectangle was drawn, so their positions do
    // not match the cards and each entry names its row. "links" gets one entry per row. With rows
    // 0, 3 and 5 and a passage drawn on row 3 alone, "ranges" has one entry and "links" has three.
    for (size_t i = 0; i < state.rows.size(); ++i) {
        if (i < state.passage_rects.size() && state.passage_rects[i].drawn)
            report["ranges"].push_back({{"row", state.rows[i]}, {"rect", ItemRectJson(state.passage_rects[i])}});
        if (i < state.earlier_heading_rects.size() && state.earlier_heading_rects[i].drawn)
            report["earlier"].push_back(
                {{"row", state.rows[i]}, {"head", ItemRectJson(state.earlier_heading_rects[i])}});
        report["links"].push_back({{"text", ""}, {"rect", nullptr}});
    }
}

// Whether the row's timeline thumbnails hold the picture its card shows for `frame`.
bool RowPictureMade(int32_t row, int32_t frame) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!IsPlaylistRow(row)) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    // The textures are kept in two levels, first by layer and then by frame. Both are looked up
    // with find, because the item is const and a question from the report must not add entries.
    const auto layer = item.timeline_textures.find(0);
    if (layer == item.timeline_textures.end()) return false;
    // The card's frame is first turned into the frame the row's thumbnails are looked up by, so
    // searching for the card's own number could miss a picture that exists.
    const auto found = layer->second.find(NotesRowThumbnailFrame(frame, item.is_video, item.duration));
    // An entry can exist with texture 0, which counts as not made.
    return found != layer->second.end() && found->second != 0;
}

// The card members named as the view draws them, added beside the older ones.
void AddCardMembers(const NotesViewState& state, size_t i, json& card) {
    card["field"] = RectAt(state.editor_rects, i);
    card["title_shown"] = i < state.shown_titles.size() ? json(state.shown_titles[i]) : json();
    card["mark"] = RectAt(state.mark_rects, i);
    card["paints"] = RectsAt(state.thumbnail_rects, i);
    card["crosses"] = RectsAt(state.cross_rects, i);
    card["images"] = RectsAt(state.picture_rects, i);
    card["image_crosses"] = RectsAt(state.picture_cross_rects, i);
    // Without an entry for this card the "row_picture" member is left out altogether, not set to
    // null. "shown" tells what the view had when it drew, while "made" asks the playlist now, so
    // "made" without "shown" can mean the picture came after the drawing.
    if (i < state.row_pictures.size()) {
        const NotesRowPicture& picture = state.row_pictures[i];
        card["row_picture"] = {{"rect", ItemRectJson(picture.rect)},
                               {"frame", picture.frame},
                               {"shown", picture.texture != 0},
                               {"made", i < state.rows.size() && RowPictureMade(state.rows[i], picture.frame)},
                               {"scrubbed", picture.hovered}};
    }
    // Written only for a card that drew at least one picture; for others the member is absent, so
    // readers must test for it.
    if (i < state.picture_rects.size() && !state.picture_rects[i].empty())
        card["image_refusal"] = RectAt(state.image_refusal_rects, i);
}

}  // namespace

const std::string& ReviewNotesPlaylistRowsText() {
    // Each window's rows revision moves whenever its rows change and never comes back.
    static KeptJsonText<std::vector<uint64_t>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // One revision per window, in window order, is the key of the kept text. Going from {7, 12} to
    // {7, 13} builds it anew, and so does opening or closing a window, since the list's length
    // changes.
    std::vector<uint64_t> revisions;
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) revisions.push_back(layout.rows_revision);
    // The rows of all windows go into one flat array without naming their window, so a row listed
    // in two windows appears twice with different rectangles.
    return kept.For(revisions, [] {
        json rows = json::array();
        for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts())
            for (const PlaylistPanelRowLayout& row : layout.rows)
                rows.push_back({{"row", row.row_index},
                                {"rect", ItemRectJson(row.row_rect)},
                                {"in_view", row.in_view},
                                {"pill", ItemRectJson(row.pill_rect)}});
        return JsonText(rows);
    });
}

void AddDeleteNotesReport(json& media_notes, const PlaylistRowMenuRecord& menu) {
    const LastNotesView& last = Last();
    const int64_t now = ImGui::GetFrameCount();
    // The menu's record outlives the menu, so its age decides. Drawn last in frame 100, the entry
    // is reported in frames 100 and 101 and is null from 102 on. A negative frame gives null too.
    const bool menu_recent = menu.frame >= 0 && now - menu.frame < 2;
    media_notes["menu_entry"] = menu_recent ? ItemRectJson(menu.delete_notes) : json();
    // RunNotesWindows replaces the question's output on each run but moves question_frame only
    // while the question is shown. Last shown in frame 100, it counts as open up to frame 102,
    // provided the output still says shown.
    const bool open = last.question.shown && last.question_frame >= 0 && now - last.question_frame < 3;
    // The question can contain a clip's file name, which need not be valid UTF-8, and the JSON
    // library by default throws when it writes such text. The text stays in the request after an
    // answer, so "open" must be read first.
    media_notes["delete_dialog"] = {{"open", open},
                                    {"question", SanitizeUtf8(TheDeleteNotesRequest().question)},
                                    {"delete", ItemRectJson(last.question.delete_rect)},
                                    {"cancel", ItemRectJson(last.question.cancel_rect)}};
}

// Works in two parts: members that do not depend on the tab being open come first, then, only if
// it was shown, the cards and what belongs to them. "tracker" is written in both parts, and the
// later value replaces the earlier one.
json ReviewNotesStateReport(const PlaylistRowMenuRecord& row_menu) {
    const LastNotesView& last = Last();
    const int64_t now = ImGui::GetFrameCount();
    json report = {{"tab", ItemRectJson(last.tab)}, {"shown", last.shown}, {"frame", last.frame}};
    // Stricter than "delete_dialog" in AddDeleteNotesReport: a question last shown in frame 100
    // counts here in frames 100 and 101, but there in 102 as well.
    report["delete_question"] = {{"shown", last.question.shown && last.question_frame + 1 >= now},
                                 {"delete", ItemRectJson(last.question.delete_rect)},
                                 {"cancel", ItemRectJson(last.question.cancel_rect)}};
    report["row_menu"] = PlaylistRowMenuStatusJson(row_menu, now);
    report["earlier_markers"] = EarlierNoteMarkersJson();
    // The playlist tab's decision bar, in its order: Not Approved, Pending, Approved.
    json bar = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) {
        const DecisionSummaryOutput& drawn = layout.decision_bar;
        // Only the first window that drew its bar is taken. With two such windows the list still
        // has three rectangles, not six, and with none it stays empty.
        if (!drawn.approved.drawn || !bar.empty()) continue;
        for (const SessionUiRect& r : {drawn.not_approved, drawn.pending, drawn.approved})
            bar.push_back(ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}));
    }
    report["decision_bar"] = bar;
    json caps = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) {
        // Skips windows by the same drawn test as the bar. A window without key caps leaves the
        // list empty, so the search then goes on to the next one.
        if (!layout.decision_bar.approved.drawn || !caps.empty()) continue;
        for (const SessionUiRect& r : layout.decision_bar.key_caps)
            caps.push_back(ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}));
    }
    report["decision_bar_keys"] = caps;
    // The playlist tab's decision filter: its chips (All, Pending, Not Approved, Approved) and its word.
    json chips = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) {
        // There is no drawn test here; the search ends once a window has given chips.
        // "filter_word" is written for each window passed, so it belongs to the window whose chips
        // were taken, and is absent when there are no windows.
        if (!chips.empty()) break;
        for (const SessionUiRect& r : layout.chip_rects)
            chips.push_back(ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}));
        report["filter_word"] = DecisionFilterWord(layout.status_filter);
    }
    report["filter_chips"] = chips;
    report["summary_bar"] = NotesDecisionBarJson();
    const PassageBandRecord band = NotePassageBandRecord(0);
    // The band's record keeps its last rectangle, so it counts only if drawn in this frame or the
    // one before; otherwise null.
    report["timeline_passage"] = band.frame + 1 >= now ? ItemRectJson(band.rect) : json();
    report["tracker"] = NotesTrackerStripReport();
    // The strip's controls also stand on their own, where scripts click them.
    static constexpr std::pair<const char*, const char*> kStripControls[] = {
        {"tracker_list", "combo"},   {"connect", "connect"}, {"publish", "publish"},     {"settings", "settings"},
        {"tracker_state", "status"}, {"publish_n", "quick"}, {"finish_review", "finish"}};
    // Needs "tracker" to be filled already. Each pair is the name in the report and the strip's
    // member: "tracker_state" copies the strip's "status". The object check matters because
    // indexing a null by name would silently turn it into an object, and indexing text or a list
    // would throw.
    for (const auto& [key, member] : kStripControls)
        report[key] = report["tracker"].is_object() ? report["tracker"][member] : json();
    const NotesFileExportedView& exported = TheNotesFileExported();
    const NotesFileExportedDrawn& exported_drawn = LastNotesFileExportedDrawn();
    report["exported"] = {{"shown", exported.open && exported_drawn.shown},
                          {"path", exported.path},
                          {"error", exported.error},
                          {"missing", MissingPictureLines(exported.missing)},
                          {"open", ItemRectJson(exported_drawn.open_rect)},
                          {"show_in_folder", ItemRectJson(exported_drawn.folder_rect)},
                          {"copy_path", ItemRectJson(exported_drawn.copy_rect)},
                          {"close", ItemRectJson(exported_drawn.close_rect)}};
    // When the tab closes, DrawReviewNotesTab clears only this flag and the tab's own rectangle is
    // refreshed; the old cards and rectangles remain in the record. Returning here keeps them from
    // being reported as if they were on screen.
    if (!last.shown) return report;
    const NotesViewState& state = last.state;
    report["filter"] = ItemRectJson(state.filter_rect);
    report["empty_text_shown"] = state.empty_text_shown;
    report["active_editor_row"] = state.active_editor_row;
    json cards = json::array();
    // The cards and the view's state were stored together after one drawing, so index i means the
    // same card in both. Keep them from one drawing, or rectangles would be attached to the wrong
    // notes.
    for (size_t i = 0; i < last.cards.size(); ++i) {
        const NotesShotCard& card = last.cards[i];
        // The digests of all the card's pictures, whereas "picture_rects" holds what the view gave
        // rectangles, so the two lists may differ in length.
        json pictures = json::array();
        for (const NotePictureEntry& picture : card.pictures) pictures.push_back(picture.sha256);
        json picture_rects = json::array();
        if (i < state.picture_rects.size())
            for (const ItemRect& rect : state.picture_rects[i]) picture_rects.push_back(ItemRectJson(rect));
        json paint_overs = json::array();
        for (const PaintOverThumb& thumb : card.paint_overs) paint_overs.push_back(thumb.frame);
        cards.push_back({{"row", card.row},
                         {"note", NoteTextOf(card.row)},
                         {"title", card.title},
                         {"summary", card.summary},
                         {"no_notes_yet", card.no_notes_yet},
                         {"status", card.status},
                         {"passage", card.passage_text},
                         {"tracker_text", card.tracker_text},
                         {"publish_state", card.publish_state},
                         {"pictures", pictures},
                         {"picture_rects", picture_rects},
                         {"paint_overs", paint_overs},
                         {"card", RectAt(state.card_rects, i)},
                         {"header", RectAt(state.header_rects, i)},
                         {"title_rect", RectAt(state.title_rects, i)},
                         {"editor", RectAt(state.editor_rects, i)},
                         {"visible_editor", RectAt(state.visible_editor_rects, i)},
                         {"pill", RectAt(state.pill_rects, i)},
                         {"passage_rect", RectAt(state.passage_rects, i)},
                         {"earlier_offered", card.earlier_offered},
                         {"earlier_heading", card.earlier_heading},
                         {"earlier_status", card.earlier.status},
                         {"earlier_cards", EarlierCardsJson(card.earlier)},
                         {"earlier_head_rect", RectAt(state.earlier_heading_rects, i)}});
        // Extends the card just added in place through back(), so it has to follow the push_back
        // and come before the next one.
        AddCardMembers(state, i, cards.back());
    }
    report["cards"] = cards;
    report["row_picture_requests"] = NotesRowThumbnailRequests();
    WriteViewMembers(last, report);
    std::vector<PlaylistItem> playlist_rows;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        // Copies the rows so that the lock is released before the summary is made, and so that the
        // summary and the marks are worked out from the same rows.
        playlist_rows = Playlist().rows();
    }
    const TrackerPublishSummary summary = TrackerPublishSummaryNow(Tracker(), playlist_rows);
    report["marks"] = PublishMarks(summary, playlist_rows);
    // The summary's words, with the strip's controls when it was drawn.
    json tracker = TrackerJson(summary);
    // The strip's members win over the summary's where both use a name. If the strip's report is
    // not an object, the summary stands alone; update would throw on it.
    if (const json strip = NotesTrackerStripReport(); strip.is_object()) tracker.update(strip);
    report["tracker"] = tracker;
    return report;
}
