#pragma once
// The Review Notes tab of the media panel: builds the notes view's model from
// the playlist each frame, draws it and carries out what the reviewer asked
// (notes typed, decisions, passages played, paint-overs visited or deleted).
// The tab's pieces have headers of their own, brought in here for the callers
// that use several: its earlier notes, its note pictures made into textures,
// its drop zones and its report.
#include <cstdint>
#include <functional>

#include "app/notes/earlier_notes_view.h"
#include "app/notes/note_drop_zone.h"
#include "app/notes/note_picture_upload.h"
#include "app/notes/review_notes_report.h"

struct PlaylistItem;
struct NotesShotCard;
struct NotesViewState;
struct MainLoopState;
struct ClipFacts;
struct SessionState;
struct MediaSwitchState;
struct PlaybackOutlets;
class IpcServer;
struct DispatchState;
struct PlaylistRowInteractionHooks;

// What the notes read and move of the player: the playhead, the in and out
// points and the play state, the clip on screen, who may clear drawings in a
// session, whether the pipeline tool is still connected, the row switch and
// the rows' status pill.
struct ReviewNotesPlayer {
    MainLoopState& state;
    const ClipFacts& facts;
    const SessionState& session;
    MediaSwitchState& media;
    PlaybackOutlets& outlets;
    IpcServer& ipc;
    const DispatchState& dispatch;
    std::function<void(int32_t)> load_row;
    PlaylistRowInteractionHooks& row_hooks;
};

// Inside the media panel's tab bar, once per interface frame.
void DrawReviewNotesTab(const ReviewNotesPlayer& player);

// Clears a row's frame of drawings as one undo step (the paint-over cross),
// and plays a row's note passage in a loop; the Essential inspector uses both.
void DeleteRowPaintOver(const ReviewNotesPlayer& player, int32_t row, int32_t frame);
void PlayRowPassageInLoop(const ReviewNotesPlayer& player, int32_t row);

// A shot's card for another view of it: its pictures' and guests' pictures'
// thumbnails and its earlier notes filled; a note picture opened or removed
// as the cards asked. Its earlier notes' requests are in earlier_notes_view.h.
void FillRowCardPicturesAndEarlier(const ReviewNotesPlayer& player, const PlaylistItem& item, NotesShotCard& card);
void ApplyRowPictureRequest(const NotesViewState& out);

// The windows of the notes: the picture viewer, and the question "Delete
// notes of this clip?" asked from a row's menu with the deletion when the
// reviewer confirms it. Once per interface frame.
void RunNotesWindows(float ui_scale);
// Joins the timeline's passage band to the player it plays passages in; the
// player's members outlive the band.
void ConnectNotePassageBand(const ReviewNotesPlayer& player);

// The current note's passage as a band across the strip's width between `top`
// and `bottom`, recorded in the band slot (0 the ruler, 1 the one-line
// timeline, 2 the Essential transport); a click on it plays the passage in a
// loop.
struct TimelineStripCall;
void DrawNotePassageOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom);
