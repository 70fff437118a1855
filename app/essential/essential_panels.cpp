/*
 * Runs the Essential layout's docked panels: the shot list, the inspector and the transport. Each
 * time they draw, the shot list and the inspector gather program state into a model, hand it to a
 * view that returns what the user did, and only then apply that output to the playlist, the viewer
 * and the session. EssentialLastDrawn keeps the latest outputs, while CardDrawn collects what the
 * inspector's painters ask for during drawing. ConnectEssentialPanels installs the drawing hooks
 * and the sources the shot groups read. The statics here belong to the main thread.
 */
#include "app/essential/essential_panels.h"
#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/thumbnails/shown_card_rows.h"
#include "automation/automation_event_sender.h"
#include "app/clip_switch/version_switch_hooks.h"
#include "playback/transport/track_a_seek.h"
#include "app/timeline/timeline_window.h"
#include "app/notes/dictation_step.h"
#include "app/notes/shots_to_review.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "automation/automation_server.h"
#include "app/essential/essential_session_block.h"
#include "app/notes/notes_tracker_actions.h"
#include "app/picture_colour/input_space_choice.h"
#include "app/picture_colour/shown_picture_space.h"
#include "colour/builtin_colour_spaces.h"
#include "colour/input_space_guess.h"
#include "platform/main_thread.h"
#include "session/session_participants.h"
#include "settings/session_config.h"
#include "app/shared_state/view_segments.h"
#include "colour/grade_mirror.h"
#include "playback/track_b/track_b_loading.h"
#include "ui/command_triggers.h"
#include "ui/essential/essential_viewer_toolbar.h"
#include "viewer/viewer_draw_state.h"
#include "app/notes/review_notes_tab.h"
#include "model/note_passage.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_versions.h"
#include "versions/pending_version_requests.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "playlist/shot_groups.h"
#include "review/notes/note_commit.h"
#include "review/notes/notes_cards.h"
#include "review/notes/notes_view.h"
#include "review/notes/note_pictures_on_rows.h"
#include "review/notes/review_context.h"
#include "review/notes/strokes_thumbnail.h"
#include "review/reports/notes_files.h"
#include "app/review_export/review_report_commands.h"
#include "app/shared_state/playlist_rows.h"
#include "review/reports/row_decision.h"
#include "settings/interface_state_level.h"
#include "ui/essential/essential_docked_panel.h"
#include "versions/version_matrix.h"
#include "ui/essential/note_editor_helpers.h"
#include "ui/media_panel/playlist_add_menu.h"
#include "ui/media_panel/playlist_row_menu.h"
#include "settings/preference_store.h"
#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"

namespace {

// One card of a row: its names as the review context gives them.
EssentialShotCard ShotCardOf(int32_t row, const PlaylistItem& item, int32_t current) {
    EssentialShotCard card;
    card.row = row;
    const ReviewContext context = ShotContextOfRow(row);
    // A row whose context names no shot is titled from its file name instead, so a card still has
    // something to be known by.
    card.title = context.shot.empty() ? SequenceNameOfFile(FileNameOf(item.path)) : context.shot;
    card.version = context.version;
    card.subtitle = context.sequence;
    // The middle dot goes only between two parts that are both there: "SQ010" and "Comp" read
    // "SQ010 · Comp", while a department alone reads just "Comp".
    if (!context.department.empty()) card.subtitle += (card.subtitle.empty() ? "" : " \xC2\xB7 ") + context.department;
    card.decision = item.status;
    card.picture = item.thumb_texture;
    // An aspect of 0 stands for a thumbnail of unknown size and avoids a division by zero; 320 by
    // 180 gives about 1.78.
    card.aspect = item.thumb_width > 0 && item.thumb_height > 0
                      ? static_cast<float>(item.thumb_width) / static_cast<float>(item.thumb_height)
                      : 0.0f;
    card.current = row == current;
    card.picked = IsRowPicked(row);
    int32_t position = -1;
    if (const ShotGroup* group = ShotGroupOfRow(row, position)) {
        card.versions = group->display_labels;
        card.version_position = position;
    }
    return card;
}

// Makes a card for every row, including those the to-review filter hides, so a card's index equals
// its row and the count of shots left does not depend on the filter. The lock covers both the row
// count and the loop, which keeps the two in agreement.
EssentialShotsModel ShotsModelOf(const EssentialPlayer& player) {
    EssentialShotsModel model;
    model.scale = player.notes.state.ui_scale;
    model.to_review_filter = ToReviewFilter();
    model.current_row = CurrentRowIndex();
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    model.row_count = static_cast<int32_t>(playlist.size());
    NoteEveryCardRowShown();
    for (int32_t row = 0; row < model.row_count; ++row) {
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (ShotStillToReview(item.status)) ++model.to_review_count;
        model.cards.push_back(ShotCardOf(row, item, model.current_row));
    }
    return model;
}

VersionSwitchHooks VersionHooksOf(const EssentialPlayer& player) {
    return PlayerVersionSwitchHooks(player.notes.load_row, AutomationEventSender(&player.notes.ipc));
}

// The group lookup also yields the row's own position among the versions, which the switch needs
// beside the chosen one. A row that belongs to no group is ignored.
void PickVersionOfRow(const EssentialPlayer& player, int32_t row, int32_t chosen) {
    int32_t position = -1;
    const ShotGroup* group = ShotGroupOfRow(row, position);
    if (group == nullptr) return;
    PickShotGroupVersion(*group, chosen, position, VersionHooksOf(player));
}

// The popups of the list. A choice of the row menu is handed back, to be
// carried out once the list's own output is applied to the rows it drew.
std::function<void()> ShotsPopups(const EssentialPlayer& player, const EssentialShotsOutput& out, bool& add_open) {
    // The view names the row only in the frame that asks for the menu, but the popup stays open
    // over many frames, so the row is remembered between calls.
    static int32_t menu_row = -1;
    DOVRANE_MAIN_THREAD_STATIC(menu_row);
    const PlaylistAddMenuHooks& add_hooks = player.media_panel.hooks.add_menu;
    if (out.add) ImGui::OpenPopup("##EssentialAdd");
    if (out.menu_row >= 0) {
        menu_row = out.menu_row;
        ImGui::OpenPopup("##EssentialRowMenu");
    }
    // A request for a row's menu wins over one for the empty space, so the two popups are not
    // opened by the same click.
    if (out.empty_space_menu && out.menu_row < 0) ImGui::OpenPopup("##EssentialEmptyMenu");
    add_open = false;
    if (ImGui::BeginPopup("##EssentialAdd")) {
        add_open = true;
        DrawPlaylistAddMenu(add_hooks, false, true);
        ImGui::EndPopup();
    }
    std::function<void()> row_choice;
    if (ImGui::BeginPopup("##EssentialRowMenu")) {
        // The playlist's own row menu, with the playlist panel's hooks.
        MediaPanelWindowState& panel = player.media_panel;
        RunPlaylistRowMenu(menu_row, Playlist(), panel.menu_hooks, panel.menu_record, ImGui::GetFrameCount(),
                           &row_choice);
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("##EssentialEmptyMenu")) {
        DrawPlaylistAddMenu(add_hooks, false, false);
        ImGui::EndPopup();
    }
    return row_choice;
}

// Carries out what the view reported. Row numbers refer to the list as it was drawn, so each is
// checked against the present playlist before use, and a negative number means nothing was asked.
void ApplyShotsOutput(const EssentialPlayer& player, const EssentialShotsModel& model,
                      const EssentialShotsOutput& out) {
    if (IsPlaylistRow(out.dragged_row)) PickRowIfUnpicked(out.dragged_row);
    // The drop names rows of the frame it was drawn in: checked again against the rows now.
    const int32_t rows = static_cast<int32_t>(Playlist().size());
    if (out.drop_source >= 0 && ShotDropFits(out.drop_source, out.drop_position, rows))
        MovePlaylistRow(out.drop_source, out.drop_position);
    if (out.filter_choice >= 0) ToReviewFilter() = out.filter_choice == 1;
    if (IsPlaylistRow(out.clicked_row)) {
        // Uses the filter the list was drawn with, not ToReviewFilter(), which the line above may
        // just have changed. With three rows of which row 1 is already reviewed, the filtered set
        // holds rows 0 and 2, so the click is judged against what the user saw.
        VisibleRows shown = model.to_review_filter ? VisibleRows() : VisibleRows::AllOf(rows);
        if (model.to_review_filter)
            for (const EssentialShotCard& card : model.cards)
                if (ShotStillToReview(card.decision)) shown.Show(card.row);
        ClickPlaylistRow(out.clicked_row, shown, out.ctrl, out.shift);
        // Only a plain click loads a clip. Ctrl and Shift clicks change the picks alone, and a
        // click on the current row does not load it again.
        if (!out.ctrl && !out.shift && out.clicked_row != CurrentRowIndex()) player.notes.load_row(out.clicked_row);
    }
    if (IsPlaylistRow(out.decision_row)) SetRowDecision(Playlist(), out.decision_row, out.decision);
    if (IsPlaylistRow(out.version_row)) PickVersionOfRow(player, out.version_row, out.version_position);
}

void DrawEssentialShotsPanel(const EssentialPlayer& player) {
    const EssentialShotsModel model = ShotsModelOf(player);
    EssentialDrawn& drawn = EssentialLastDrawn();
    drawn.shots = DrawEssentialShotsView(model);
    const std::function<void()> row_choice = ShotsPopups(player, drawn.shots, drawn.add_menu_open);
    drawn.shots_frame = ImGui::GetFrameCount();
    ApplyShotsOutput(player, model, drawn.shots);
    // Runs last because a menu choice may change which rows exist. If row 2 went first, a click
    // reported on row 5 would then land on a different clip.
    if (row_choice) row_choice();
}

// The inspector's row: its card as the Review Notes tab builds it.
bool CurrentNotesCard(NotesShotCard& card) {
    PlaylistManager& playlist = Playlist();
    NotesCardsInput input;
    input.current_row = CurrentRowIndex();
    input.default_start_number = Preferences().default_start_number;
    if (!IsPlaylistRow(input.current_row)) return false;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (NotesShotCard& built : BuildNotesShotCards(playlist, input, nullptr)) {
        // Cards are matched by their row number, not by their place in the list. The match is
        // moved out, and without one the caller's card stays untouched and the result is false.
        if (built.row != input.current_row) continue;
        card = std::move(built);
        return true;
    }
    return false;
}

// Called back while the inspector draws, so it looks the row and frame up again under the lock
// rather than holding on to strokes. A row or frame that is gone paints nothing. The row's flips
// are passed along so the strokes can follow its picture.
void PaintRowStrokes(int32_t row, int32_t frame, ImVec2 min, ImVec2 max) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!IsPlaylistRow(row)) return;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    const auto found = item.annotations.find(frame);
    if (found == item.annotations.end()) return;
    DrawStrokesThumbnail(ImGui::GetWindowDrawList(), found->second.strokes, min.x, min.y, max.x - min.x, max.y - min.y,
                         item.flip_h, item.flip_v);
}

bool& ColourCardOpen() {
    static bool open = false;  // for the process, folded at first
    DOVRANE_MAIN_THREAD_STATIC(open);
    return open;
}

// The grade the sliders edit: the grade target's, B's only while B has a clip.
GradingParams* GradeTargetOf(const EssentialPlayer& player) {
    const bool b =
        GradingTargetOf(player.notes.state.edit_target, player.notes.state.edit_both_tracks) == GradingTarget::kB &&
        TrackBHasSource();
    // The pointer leads into the viewer's own draw state, so a slider that writes through it
    // changes the grade at once. ApplyColourCard later compares this address to tell which track
    // was edited.
    ViewerDrawState& draw = MainViewerDrawState();
    return b ? &draw.grade_b : &draw.grade_a;
}

// The shot's input colour space as the card offers it: the built-in names,
// track A's space, whether it was chosen by hand and what the file says.
void FillColourSpace(const EssentialPlayer& player, int32_t row, const PlaylistItem& item,
                     EssentialColourCardModel& colour) {
    const std::vector<std::string>& names = BuiltinInputSpaceNames();
    // The model keeps only the address of the names, not a copy.
    colour.input_space_names = &names;
    colour.input_space_index = MainViewerDrawState().grade_a.input_space;
    colour.set_by_hand = Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row));
    const int32_t detected = GuessShownInputSpace("", item.path);
    // Three outcomes: a data pass gets its own wording, an index within the names gets that name,
    // and anything else leaves the detected text unset.
    if (detected == kIdPassInputSpace) colour.detected_space = "data pass, no transform";
    else if (detected >= 0 && static_cast<size_t>(detected) < names.size())
        colour.detected_space = names[static_cast<size_t>(detected)];
    const SessionState& session = player.session;
    colour.may_grade = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

// A choice of -1 returns to automatic, and 0 or more is an index into the built-in names. The
// right to grade is tested here again, not just shown in the model. The setters act on the row on
// screen; `row` serves only as a validity check.
void ApplyColourSpaceChoice(const EssentialPlayer& player, int32_t row, int32_t choice) {
    const SessionState& session = player.session;
    if (!IsPlaylistRow(row) || !LocalSeatDrives(session.session_active, session.participants, session.local.sender_id))
        return;
    if (choice == -1) {
        SetRowOnScreenSpaceAutomatic(player.notes.state.current_frame);
    } else if (choice >= 0 && static_cast<size_t>(choice) < BuiltinInputSpaceNames().size()) {
        SetRowOnScreenBuiltinSpace(choice);
        SaveSessionConfig(player.notes.state.current_frame);
    } else {
        // Leaves before the grade is marked, so an index beyond the names does not count as an
        // edit.
        return;
    }
    MarkTrackAGradeEdited();
}

// Without a card the model still carries the scale, the colour card and the session block, so the
// panel can draw with no shot. The model points at live data such as the note's text and the
// grade, so it is meant for the current frame and not to be kept.
EssentialInspectorModel InspectorModelOf(const EssentialPlayer& player, const NotesShotCard* card) {
    EssentialInspectorModel model;
    model.scale = player.notes.state.ui_scale;
    model.playlist_empty = Playlist().size() == 0;
    model.colour.scale = player.notes.state.ui_scale;
    model.colour.open = ColourCardOpen();
    model.colour.grade = GradeTargetOf(player);
    model.colour.channel = model.colour.grade->mask;
    model.session = EssentialSessionModelOf(player.session, player.notes.state.ui_scale);
    if (card == nullptr) return model;
    const int32_t row = card->row;
    model.has_shot = true;
    model.title = card->title;
    model.passage_text = card->passage_text;
    model.tracker_status = card->tracker_text;
    PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    NoteCardRowShown(row);  // its card stands in for paint-overs without a picture
    // Only the main thread adds or removes rows: the note outlives this frame's drawing.
    model.note = &item.notes;
    model.note_editor_id = NoteEditorId(row, item);
    // Captures the row by value because the view calls the painter after this function has
    // returned. The strip's scale follows the font: a 26 pixel font gives 2.
    model.dictation_painter = [row](float width) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        DrawDictationStripOfRow(row, at.x, at.y, width, ImGui::GetFontSize() / 13.0f);
    };
    float aspect = item.thumb_width > 0 && item.thumb_height > 0
                       ? static_cast<float>(item.thumb_width) / static_cast<float>(item.thumb_height)
                       : 0.0f;
    std::vector<int32_t> frames;
    for (const PaintOverThumb& thumb : card->paint_overs) {
        model.paint_overs.push_back(
            {thumb.frame, thumb.label, thumb.picture ? thumb.picture : item.thumb_texture, aspect});
        frames.push_back(thumb.frame);
    }
    // The view knows only a thumbnail's index, so the frame list is copied into the painter to
    // translate it: with frames 12 and 48, index 1 paints frame 48. A reference would dangle, as
    // the list is local.
    model.paint_over_painter = [row, frames](int32_t index, ImVec2 min, ImVec2 max) {
        if (index >= 0 && static_cast<size_t>(index) < frames.size())
            PaintRowStrokes(row, frames[static_cast<size_t>(index)], min, max);
    };
    const ReviewContext context = ShotContextOfRow(row);
    // Shot and version together tell the versions of one shot apart; a file
    // with neither keeps its card's title (its file name).
    const std::string shot_title = ShotTitleText(context.shot, context.version);
    if (!shot_title.empty()) model.title = shot_title;
    std::string line;
    // Empty parts are skipped together with their separator, so a missing sequence leaves "Project
    // · Comp" without a doubled dot.
    for (const std::string* part : {&context.project, &context.sequence, &context.department}) {
        if (part->empty()) continue;
        line += (line.empty() ? "" : " \xC2\xB7 ") + *part;
    }
    model.context_line = line;
    FillColourSpace(player, row, item, model.colour);
    return model;
}

NoteTimelineFacts InspectorTimelineFacts(const EssentialPlayer& player) {
    NoteTimelineFacts facts;
    // The inspector builds its card from the current row only, so the in and out points of the
    // player belong to this row.
    facts.current_row = true;
    facts.in_point = player.notes.state.in_point;
    facts.out_point = player.notes.state.out_point;
    facts.frame_count = player.notes.facts.frame_count_a;
    return facts;
}

void ApplyColourCard(const EssentialPlayer& player, const EssentialColourCardOutput& out) {
    if (out.toggled) ColourCardOpen() = !ColourCardOpen();
    if (out.channel_pressed >= 0 && out.channel_pressed < 6)
        PressCommand(kEssentialChannelCommands[static_cast<size_t>(out.channel_pressed)]);
    if (out.reset_pressed) PressCommand(kResetAllGradingCommand);
    // The slider has already written its value into the grade; what remains is to mark it. Only an
    // edit of track A's grade is marked here.
    if (out.slider_changed && GradeTargetOf(player) == &MainViewerDrawState().grade_a) MarkTrackAGradeEdited();
}

// The overlap of an item with the scrolled view, both in screen coordinates: an item from y 100 to
// 300 in a view from 0 to 200 keeps 100 to 200. If either was not drawn the item comes back
// unchanged, and with no overlap the result is a default rectangle. Touching edges count as no
// overlap.
ItemRect VisiblePart(const ItemRect& item, const ItemRect& view) {
    if (!item.drawn || !view.drawn) return item;
    const ItemRect part{std::max(item.min_x, view.min_x), std::max(item.min_y, view.min_y),
                        std::min(item.max_x, view.max_x), std::min(item.max_y, view.max_y), true};
    return part.min_x < part.max_x && part.min_y < part.max_y ? part : ItemRect{};
}

void ApplyInspectorOutput(const EssentialPlayer& player, int32_t row, const EssentialInspectorOutput& out) {
    ApplyColourCard(player, out.colour);
    // -2 means no choice was made, which must stay distinct from -1, the choice of automatic.
    if (out.colour.colour_space_choice != -2) ApplyColourSpaceChoice(player, row, out.colour.colour_space_choice);
    // The caller passes -1 when no shot is shown; the note and paint-over actions are then
    // skipped, while the seek and the export below are still looked at.
    if (IsPlaylistRow(row)) {
        if (out.notes_activated) SetNoteEditTarget(Playlist(), row);
        // Pictures dropped on the part of the notes box in view go to the note.
        RegisterNoteDropZone(VisiblePart(out.notes, out.scroll), row);
        // The whole note was edited in place: the row's buffer follows it.
        if (out.notes_edited) SyncNoteRangeWithText(Playlist(), row, InspectorTimelineFacts(player), true);
        if (out.passage_clicked) PlayRowPassageInLoop(player.notes, row);
        if (out.delete_paint_over >= 0) DeleteRowPaintOver(player.notes, row, out.delete_paint_over);
    }
    // Undo works on the frame on screen: a deleted paint-over's frame is shown,
    // so one Ctrl+Z brings its drawings back.
    const int32_t seek = out.delete_paint_over >= 0 ? out.delete_paint_over : out.seek_frame;
    if (seek >= 0) {
        // An unknown length counts as one frame, which keeps the upper bound of the clamp from
        // falling below its lower one. With 100 playable frames a seek to 150 lands on 99; with
        // none it lands on 0.
        const int32_t count =
            player.notes.facts.playable_count > 0 ? static_cast<int32_t>(player.notes.facts.playable_count) : 1;
        const int32_t frame = std::clamp(seek, 0, count - 1);
        player.notes.state.playing = false;
        // Set here as well as asked of the seek, so code later in this pass, such as the export
        // below, already reads the new frame.
        player.notes.state.current_frame = frame;
        SeekTrackA(player.notes.outlets, frame);
    }
    if (out.export_choice >= 0 && out.export_choice <= 2) {
        // The view's choice number is the index: 0 is HTML, 1 is CSV and 2 is PDF. Reordering this
        // list means reordering the view's choices too.
        const NotesFileFormat formats[3] = {NotesFileFormat::Html, NotesFileFormat::Csv, NotesFileFormat::Pdf};
        AskNotesFileExport(formats[out.export_choice], player.notes.state.current_frame);
    }
}

void FillTrackerLink(EssentialInspectorModel& model, const NotesTrackerStripModel& tracker, bool pipeline_linked) {
    const TrackerPublishSummary& summary = tracker.summary;
    model.link_text = LinkPillText(pipeline_linked, summary.connected, summary.site);
    model.tracker_connected = summary.connected;
    // Disconnected, the count drops to 0 whatever the strip holds, and the button's label is made
    // from that count.
    model.publish_count = summary.connected ? tracker.publish_count : 0;
    // A publish under way also keeps this true, even when a new one could not be started.
    model.can_publish = summary.can_publish || summary.publishing;
    model.publish_hint = summary.publish_why;
    model.publish_label = PublishButtonLabel(model.publish_count);
}

// What the card's pictures and earlier notes asked for while they drew, carried out after the view.
NotesViewState& CardDrawn() {
    static NotesViewState drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Adds pictures and earlier notes to the card, then makes the painters that show them. The lock
// covers only the filling, since the painters work from their own copies. If the row has gone, the
// model is left without these extras.
void FillCardExtras(const EssentialPlayer& player, EssentialInspectorModel& model, NotesShotCard& card) {
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(card.row)) return;
        FillRowCardPicturesAndEarlier(player.notes, Playlist().at(static_cast<uint64_t>(card.row)), card);
    }
    model.earlier_available = card.earlier_offered;
    model.earlier_open = card.earlier_shown;
    model.earlier_label = card.earlier_heading;
    // A folded section is recorded with no cards and an empty status, even if the card still holds
    // earlier notes.
    EssentialEarlierSeen& seen = EssentialLastDrawn().earlier;
    seen.open = card.earlier_shown;
    seen.cards = card.earlier_shown ? static_cast<int32_t>(card.earlier.cards.size()) : 0;
    seen.status = card.earlier_shown ? card.earlier.status : std::string();
    const float scale = player.notes.state.ui_scale;
    // Copies the whole card, so this has to come after the filling above or the copy would lack
    // the earlier notes. What the user does inside lands in CardDrawn and is carried out by
    // ApplyCardExtras.
    model.earlier_painter = [card, scale](float width) {
        DrawEarlierNotesCards(card, ImGui::GetCursorScreenPos().x, width, scale, CardDrawn());
    };
    // Without guest notes, pictures or a refusal text, the painter stays unset.
    if (!card.guest_notes.empty() || !card.pictures.empty() || !card.image_refusal.empty())
        model.attachments_painter = [card, scale](float width) {
            DrawNoteGuestsAndPictures(card, ImGui::GetCursorScreenPos().x, width, scale, CardDrawn());
        };
}

void ApplyCardExtras(const EssentialPlayer& player, int32_t row, const EssentialInspectorOutput& out) {
    // Takes the requests and resets the store before the row is checked, so a request is carried
    // out at most once and is not left over for a later frame when there is no row. The reset is
    // explicit because a moved-from object's contents are not guaranteed.
    NotesViewState asked = std::move(CardDrawn());
    CardDrawn() = NotesViewState{};
    if (!IsPlaylistRow(row)) return;
    if (out.earlier_toggled) ToggleRowEarlierNotes(player.notes.ipc, row);
    if (asked.earlier_more_row >= 0) AskRowEarlierNotesPage(player.notes.ipc, row, true, false);
    if (asked.earlier_retry_row >= 0) AskRowEarlierNotesPage(player.notes.ipc, row, false, true);
    if (asked.earlier_picture_row >= 0)
        OpenRowEarlierPicture(player.notes.state.ui_scale, row, asked.earlier_picture_card,
                              asked.earlier_picture_index);
    if (out.paste_into_notes) TheNotePictures().PasteNoteImage(Playlist(), row);
    ApplyRowPictureRequest(asked);
    EssentialDrawn& drawn = EssentialLastDrawn();
    drawn.earlier.pictures = asked.earlier_picture_rects;
    drawn.guest_notes = asked.guest_note_rects;
    drawn.guest_note_images = asked.guest_image_rects;
    // The rectangles come as one list per card. The inspector draws a single card, so the first
    // list is the one wanted, and front() on an empty vector would be undefined.
    drawn.note_images = asked.picture_rects.empty() ? std::vector<ItemRect>() : asked.picture_rects.front();
    drawn.note_image_crosses =
        asked.picture_cross_rects.empty() ? std::vector<ItemRect>() : asked.picture_cross_rects.front();
}

void DrawEssentialInspectorPanel(const EssentialPlayer& player) {
    NotesShotCard card;
    const bool has = CurrentNotesCard(card);
    EssentialInspectorModel model = InspectorModelOf(player, has ? &card : nullptr);
    // Cleared before FillCardExtras writes to it, so a frame without a shot does not keep the
    // earlier notes recorded for the last one.
    EssentialLastDrawn().earlier = EssentialEarlierSeen{};
    if (has) FillCardExtras(player, model, card);
    const bool pipeline_linked = player.notes.ipc.IsClientConnected(player.notes.dispatch.tracking_client);
    const NotesTrackerStripModel tracker = NotesTrackerModelNow(pipeline_linked);
    FillTrackerLink(model, tracker, pipeline_linked);
    EssentialDrawn& drawn = EssentialLastDrawn();
    drawn.inspector = DrawEssentialInspector(model);
    drawn.inspector_frame = ImGui::GetFrameCount();
    // Output is applied only after the view is finished, because the model still points into the
    // playlist while it draws. The row's basic actions come first and the requests of its painters
    // after them.
    ApplyInspectorOutput(player, has ? card.row : -1, drawn.inspector);
    ApplyEssentialSessionOutput(player.session, player.notes.state.ui_scale, drawn.inspector.session);
    ApplyCardExtras(player, has ? card.row : -1, drawn.inspector);
    drawn.publish_dialog =
        RunPublishDialogOf(tracker, drawn.inspector.link_pill_pressed, drawn.inspector.publish_pressed);
}

}  // namespace

// The shared record of what the panels last drew. A panel that is not drawn leaves its old values
// here, so the stored frame numbers tell how fresh the shots and the inspector parts are.
EssentialDrawn& EssentialLastDrawn() {
    static EssentialDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

void DrawEssentialTransportPanel(const EssentialPlayer& player, PlayerContext& context);

namespace {

// The version board's matrix as the shot groups file it.
VersionFiling FilingOfVersionMatrix() {
    // Flattens the nested sequences, shots and departments into one entry per department, copying
    // names and paths while the matrix's mutex is held, so the result can be read without it. A
    // department with no versions still gets an entry.
    VersionFiling filing;
    std::lock_guard<std::mutex> lock(VersionMatrixMutex());
    for (const auto& [sequence_name, sequence] : TheVersionMatrix().sequences)
        for (const auto& [shot_name, shot] : sequence.shots)
            for (const auto& [department_name, department] : shot.departments) {
                FiledDepartment filed{sequence_name, shot_name, department_name, {}};
                for (const MatchedShot& version : department.versions)
                    filed.versions.push_back({version.name, version.item.path, version.version_id, version.available});
                filing.push_back(std::move(filed));
            }
    return filing;
}

void ConnectShotGroups() {
    ShotGroupSources sources;
    // Every change of the matrix moves its generation: that number stands for the matrix.
    sources.matrix_identity = [] {
        // The pointer is only a number in pointer form and must not be followed. Adding 1 keeps
        // generation 0 from turning into a null pointer.
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(VersionMatrixGeneration().load() + 1));
    };
    sources.read_filing = FilingOfVersionMatrix;
    // Versions asked of the pipeline read "(downloading)" until they come.
    sources.request_change_count = [] { return ThePendingMediaRequests().changes; };
    sources.is_request_pending = [](const std::string& key) { return ThePendingMediaRequests().Contains(key); };
    sources.interface_frame = [] { return static_cast<int32_t>(ImGui::GetFrameCount()); };
    SetShotGroupSources(std::move(sources));
}

}  // namespace

void ConnectEssentialPanels(const EssentialPlayer& player) {
    // The Essential layout always has its inspector beside the picture.
    if (InterfaceLevel() == kInterfaceEssential) ColourPanel().inspector_shown = true;
    ConnectShotGroups();
    EssentialDockedPanelHooks hooks;
    // Each hook keeps its own copy of `player`, as the argument may be gone when the hook runs.
    // The panels change the player's state through that copy, so the state is shared rather than
    // copied and has to outlive the hooks.
    hooks.draw_shots = [player](PlayerContext&) { DrawEssentialShotsPanel(player); };
    hooks.draw_inspector = [player](PlayerContext&) { DrawEssentialInspectorPanel(player); };
    // Folded by the window's chevron, the transport gives way to the one-line timeline.
    hooks.draw_transport = [player](PlayerContext& context) {
        // The one-line timeline reports whether it drew; the full transport appears only when it
        // did not.
        if (!DrawOneLineTimelineWithMarks(context)) DrawEssentialTransportPanel(player, context);
    };
    SetEssentialDockedPanelHooks(std::move(hooks));
}
