// The Essential transport in "Timeline & Version Board" with the status row
// under it.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include <imgui.h>

#include "app/essential/essential_panels.h"
#include "app/notes/shots_to_review.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "app/windows/finish_review_flow.h"
#include "app/notes/review_notes_tab.h"
#include "media/cache/ram_cache.h"
#include "playback/transport/clock_helpers.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "playback/toolbar/toolbar_controls.h"
#include "playback/timeline/track_view_flags.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "ui/command_table.h"
#include "ui/command_triggers.h"
#include "ui/decision_summary_model.h"
#include "ui/theme_colour_lookup.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

// Builds the view's model afresh on each call, so the view reads no player state itself. The model
// keeps only a pointer to the drag, which must therefore outlive it; the caller holds it in a
// static.
EssentialTransportModel TransportModelOf(const EssentialPlayer& player, ClickOrDrag& drag) {
    EssentialTransportModel model;
    const MainLoopState& state = player.notes.state;
    model.scale = state.ui_scale;
    // The 64-bit count is capped before it is narrowed, so a huge value cannot wrap to a negative
    // frame count.
    model.frame_count = static_cast<int32_t>(std::min<int64_t>(player.notes.facts.playable_count, INT32_MAX));
    model.current_frame = state.current_frame;
    model.first_frame_number = CurrentFirstFrameNumber();
    // The playhead may lie outside the clip, so the printed number uses a clamped copy: with 100
    // frames, playhead 120 and first number 1001, shown is 99 and the text says 1100, the same as
    // the last frame's text. An empty clip is handled apart because std::clamp needs a low bound
    // no greater than the high one.
    const int32_t shown = model.frame_count > 0 ? std::clamp(state.current_frame, 0, model.frame_count - 1) : 0;
    const int32_t number = shown + model.first_frame_number;
    if (model.frame_count > 0) {
        model.frame_number_text = std::to_string(number);
        model.last_frame_text = std::to_string(model.frame_count - 1 + model.first_frame_number);
    }
    // Without a clip the view greys the timecode; the rate is the player's default.
    const double fps = ShownClipFps();
    // The timecode is made from the displayed number, not from the zero-based index, so it moves
    // with the clip's first frame number.
    model.timecode_text = TimelineTimecode(number, fps);
    char rate[32];
    std::snprintf(rate, sizeof(rate), "%.2f fps", fps);
    model.fps_text = rate;
    if (model.frame_count > 0 && player.ram_cache) {
        // The cache bar: a tick per frame of the shown clip held in RAM.
        model.cache_total = model.frame_count;
        model.cached_frames = player.ram_cache->CachedFrameList(player.notes.facts.key_path_a, 0);
    }
    model.playing = state.playing;
    model.in_point = state.in_point;
    model.in_out_locked = state.in_out_locked;
    model.out_point = state.out_point;
    model.drag = &drag;
    model.loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
    const TimelineTrackFlags& tracks = TimelineTracks();
    // One expanded track is enough to allow the tall strip, but an empty clip never gets it.
    model.tall_strip_allowed = model.frame_count > 0 && (tracks.tracks[0].expanded || tracks.tracks[1].expanded);
    model.tooltips = {"Set the in point here",
                      "Previous shot",
                      "First frame",
                      "Previous frame",
                      "Play / Pause",
                      "Next frame",
                      "Last frame",
                      "Next shot",
                      "Set the out point here",
                      "Loop: off, this shot, the playlist, ping-pong",
                      "Sound"};
    const int32_t row = CurrentRowIndex();
    // The row index was read before the lock, so it is checked against the playlist's size again
    // under it; the item reference below is valid only while the lock is held.
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size() && model.frame_count > 0) {
        const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
        // Frames whose drawings hold no strokes leave no mark, so an entry in the annotations
        // alone is not enough.
        std::vector<int32_t> frames;
        for (const auto& [frame, drawings] : item.annotations)
            if (!drawings.strokes.empty()) frames.push_back(frame);
        std::sort(frames.begin(), frames.end());
        // Marks are fractions of the strip from the first to the last frame: frame 50 of 101 gives
        // 50 / 100 = 0.5. The divisor is at least 1, so a one-frame clip does not divide by zero.
        for (int32_t frame : frames)
            model.drawing_marks.push_back(static_cast<float>(frame) /
                                          static_cast<float>(std::max(model.frame_count - 1, 1)));
    }
    return model;
}

// Every seek made here also pauses. The count is raised to at least 1 to keep the clamp's range
// valid, so an empty clip ends on frame 0.
void SeekTransport(const EssentialPlayer& player, int32_t frame) {
    const int32_t count = static_cast<int32_t>(std::max<int64_t>(player.notes.facts.playable_count, 1));
    frame = std::clamp(frame, 0, count - 1);
    player.notes.state.playing = false;
    player.notes.state.current_frame = frame;
    SeekTrackA(player.notes.outlets, frame);
}

// Steps past either end are ignored rather than wrapped: from row 0 a step of -1 gives -1 and
// loads nothing.
void LoadNeighbour(const EssentialPlayer& player, int32_t step) {
    const int32_t row = CurrentRowIndex() + step;
    if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size()) player.notes.load_row(row);
}

void ApplyTransport(const EssentialPlayer& player, const EssentialTransportOutput& out) {
    MainLoopState& state = player.notes.state;
    const int32_t count = static_cast<int32_t>(std::max<int64_t>(player.notes.facts.playable_count, 0));
    // The seek comes before the in and out buttons, which read the current frame, so a point set
    // in the same pass lands on the new frame.
    if (out.seek_frame >= 0) SeekTransport(player, out.seek_frame);
    // A dragged range is taken only as an ordered pair; 10 to 5, or a negative end, leaves both
    // stored points as they were.
    if (out.in_point >= 0 && out.out_point >= out.in_point) {
        state.in_point = out.in_point;
        state.out_point = out.out_point;
    }
    const auto& p = out.pressed;
    if (p[kTransportIn]) state.in_point = std::clamp(state.current_frame, 0, std::max(count - 1, 0));
    if (p[kTransportOut]) state.out_point = std::clamp(state.current_frame, 0, std::max(count - 1, 0));
    if (p[kTransportFirst]) SeekTransport(player, 0);
    // With an empty clip this passes -1, which SeekTransport clamps to 0.
    if (p[kTransportLast]) SeekTransport(player, count - 1);
    // Stepping and playing go through the command table, while the jumps to first and last write
    // the state directly.
    if (p[kTransportPrev]) PressCommand(kCommandPreviousFrame);
    if (p[kTransportNext]) PressCommand(kCommandNextFrame);
    if (p[kTransportPlay]) PressCommand(kCommandPlayPause);
    if (p[kTransportPrevShot]) LoadNeighbour(player, -1);
    if (p[kTransportNextShot]) LoadNeighbour(player, 1);
    if (p[kTransportLoop]) CycleLoopMode(PlaybackLoopSettings());
}

// Fills the row's model and also hands the three counts back through the array, which the panel
// keeps in its drawn record.
EssentialStatusRowModel StatusRowModelOf(const EssentialPlayer& player, int32_t counts[3]) {
    EssentialStatusRowModel model;
    model.scale = player.notes.state.ui_scale;
    model.centre_x = ImGui::GetMainViewport()->GetCenter().x;
    const int32_t row = CurrentRowIndex();
    int32_t rows = 0;
    {
        // The braces release the playlist before the next-shot search and the key labels below.
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        rows = static_cast<int32_t>(Playlist().size());
        model.shot_on_screen = row >= 0 && row < rows;
        if (model.shot_on_screen) model.decision = Playlist().at(static_cast<uint64_t>(row)).status;
        for (uint64_t i = 0; i < Playlist().size(); ++i) {
            // Any status other than 1 or 2 counts as pending, so the three counts add up to the
            // number of rows: statuses 0, 1, 1, 2 give 1 pending, 2 approved and 1 not approved.
            const int32_t status = Playlist().at(i).status;
            if (status == 1) ++model.approved_count;
            else if (status == 2)
                ++model.not_approved_count;
            else
                ++model.pending_count;
        }
    }
    counts[0] = model.pending_count;
    counts[1] = model.approved_count;
    counts[2] = model.not_approved_count;
    model.has_next = model.shot_on_screen && NextShotRow() >= 0;
    for (size_t i = 0; i < 3; ++i) model.key_labels[i] = DecisionKeyText(kDecisionColumnCommand[i]);
    // The sentence is built from the labels, so the loop above must have filled them.
    model.hint = DecideKeysSentence(model.key_labels);
    model.all_decided = StatusRowAllDecided(model.shot_on_screen, rows, model.pending_count, model.has_next);
    return model;
}

// The pending count is the one the row was drawn with; a decision applied here does not alter it
// before it reaches the finish step.
void ApplyStatusRow(const EssentialPlayer& player, const EssentialStatusRowOutput& out, int32_t pending) {
    const int32_t row = CurrentRowIndex();
    // The decision is stored before the next shot is looked up and loaded, so it goes to the row
    // that was on screen at the click.
    if (out.decision_clicked >= 0 && row >= 0) SetRowDecision(Playlist(), row, out.decision_clicked);
    if (out.next_clicked) {
        const int32_t next = NextShotRow();
        if (next >= 0) player.notes.load_row(next);
    }
    if (out.finish_clicked) StartFinishReview(pending);
}

// The note passage lies on the marks band, across the strip's frames.
void DrawPassageOnMarksBand(const EssentialTransportModel& model, const ItemRect& band) {
    if (!band.drawn || model.frame_count <= 0) return;
    TimelineStripCall call;
    call.strip = {band.min_x, band.min_y, band.max_x, band.max_y, true};
    call.frame_count = model.frame_count;
    call.start_number = model.first_frame_number;
    call.scale = model.scale;
    DrawNotePassageOnStrip(call, 2, band.min_y, band.max_y);
}

// The outline around a tall strip takes the colour of the shot's decision;
// the slot drawn, or -1 when none was.
int32_t DrawStripOutline(const EssentialTransportOutput& transport, float scale) {
    if (!transport.strip_drawn || !transport.bar.drawn) return -1;
    const int32_t row = CurrentRowIndex();
    int32_t decision = -1;
    {
        // Only the status is copied under the lock; the drawing happens after it is released.
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size())
            decision = Playlist().at(static_cast<uint64_t>(row)).status;
    }
    // The -1 that stands for no row is caught here together with any status that has no colour.
    if (decision < 0 || decision > 2) return -1;
    const int32_t slot = DecisionColoursOf(decision).fill;
    // The thickness follows the interface scale in whole pixels and is never under 2: scale 1.5
    // gives 3, scale 0.5 gives 2, and a scale of 0 counts as 1.
    const float t = std::max(std::round(2.0f * (scale > 0.0f ? scale : 1.0f)), 2.0f);
    const ItemRect& bar = transport.bar;
    // The rectangle grows by half the thickness on each side, so the line runs around the bar
    // instead of over its picture.
    ImGui::GetWindowDrawList()->AddRect(ImVec2(bar.min_x - t / 2.0f, bar.min_y - t / 2.0f),
                                        ImVec2(bar.max_x + t / 2.0f, bar.max_y + t / 2.0f), ThemeColorU32(slot), 0.0f,
                                        0, t);
    return slot;
}

}  // namespace

// Walks the command names and presses the first match; a name that matches none does nothing and
// reports nothing, so callers must spell it exactly.
void PressCommandNamed(const char* name) {
    for (const auto& [id, text] : KeyCommandNames())
        if (text == name) {
            PressCommand(id);
            return;
        }
}

void DrawEssentialTransportPanel(const EssentialPlayer& player, PlayerContext& context) {
    // The drag has to survive from one frame to the next, unlike the model, which is rebuilt each
    // time.
    static ClickOrDrag drag;
    DOVRANE_MAIN_THREAD_STATIC(drag);
    EssentialDrawn& drawn = EssentialLastDrawn();
    EssentialTransportModel model = TransportModelOf(player, drag);
    // The tall strip shows the clip's timeline row: its thumbnails.
    model.strip_drawer = [&context](ImDrawList* list, const ItemRect& strip, float in_x, float out_x) {
        DrawEssentialThumbnailStrip(
            context, list, TimelineRect{strip.min_x, strip.min_y, strip.max_x, strip.max_y, true}, in_x, out_x);
    };
    drawn.transport = DrawEssentialTransport(model);
    DrawPassageOnMarksBand(model, drawn.transport.marks_band);
    drawn.strip_outline = DrawStripOutline(drawn.transport, model.scale);
    drawn.number_text = model.frame_number_text;
    drawn.timecode_text = model.timecode_text;
    // The frame number is stored beside the result so that a reader of the record can tell when it
    // was drawn.
    drawn.transport_frame = ImGui::GetFrameCount();
    // Clicks are applied after the transport is drawn and before the status row's model is built,
    // so that model reads the state the buttons left.
    ApplyTransport(player, drawn.transport);
    const EssentialStatusRowModel row_model = StatusRowModelOf(player, drawn.counts);
    DrawEssentialStatusRow(drawn.status_row, row_model);
    drawn.status_frame = ImGui::GetFrameCount();
    const ItemRect& row = drawn.status_row.row;
    if (row.drawn) ShowFinishReviewBanner(row.min_x, row.max_x, row.min_y, player.notes.state.ui_scale);
    ApplyStatusRow(player, drawn.status_row, row_model.pending_count);
}
