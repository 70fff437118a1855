#pragma once
// The note's passage of the row on screen as a band on a timeline strip. The
// band is the timeline's to draw; playing the passage is the notes', so a
// click inside the timeline windows is kept here for the panels' composer to
// carry out once they are drawn. Main thread, inside an interface frame.
#include <cstdint>

struct TimelineStripCall;

// Draws the band between `top` and `bottom`, recorded in the band slot (0 the
// ruler, 1 the one-line timeline, 2 the Essential transport). True when a
// click asks to play the passage; never with `no_click`.
bool DrawNotePassageBandOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom, bool no_click);

// The band in a timeline window: a click is kept for the taking below.
void DrawTimelineNotePassage(const TimelineStripCall& call, int32_t slot, float top, float bottom);
// The row whose passage a click on a timeline window's band asked to play
// this frame (-1 none), cleared by the taking.
int32_t TakeTimelinePassageClick();
