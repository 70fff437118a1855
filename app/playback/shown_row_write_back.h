#pragma once
// The frame end's write-back: the live look and view of the shown clip go
// back into its row, and thumbnails of a changed grade are graded again.

#include <cstdint>

struct ClipFacts;
struct LiveLook;
struct MainLoopState;
struct MediaSwitchState;
struct RowLookChange;
struct ViewSegment;
struct ViewSegmentList;
struct ViewState;

ViewSegment SegmentOfLook(const LiveLook& look, const ViewState& view);

// At the frame end the live look and view of the shown clip go back into its
// row, so the row keeps them when the playlist moves on and is saved. Says
// which row took them (-1 for none) and what that made stale. While the
// session's pilot look is shown (`pilot_look_shown`) the row keeps its own
// flips and pixel aspect, and its own grade is kept aside.
int32_t WriteBackShownRow(const MainLoopState& state, const MediaSwitchState& media, ViewSegmentList& view_segments,
                          bool pilot_look_shown, RowLookChange& change);

// After the write-back: thumbnails of a changed grade (the row's, or track
// B's strip) are graded again from their kept pictures.
void RegradeChangedThumbnails(const ClipFacts& clip, int32_t row, const RowLookChange& change);
