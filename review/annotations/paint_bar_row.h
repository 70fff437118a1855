#pragma once
// How the paint bar's parts are drawn in rows: where each item is recorded
// for the status report, when the next item follows on its line or starts
// the next one, and the form of the bar being drawn. Main thread, inside the
// bar's window.
#include <string>
#include <vector>

#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_bar_layout.h"

// The report the bar being drawn writes.
PaintBarReport& PaintBarReportBeingDrawn();

// Where the items drawn now are recorded: the floating bar's report (null)
// or the essential row's.
std::vector<PaintBarItem>*& PaintBarNoteTarget();

// Records the bar's open list `name` (a popup being drawn) in the report, and
// closes it when an Escape asked the bar's lists to close.
void NoteOpenPaintBarList(const char* name);

// Shows a tool button's tooltip and records its text in the report.
void ShowPaintToolTooltip(const std::string& text);

// Records the item just drawn under its name.
void NotePaintBarItem(const std::string& item, const char* group);

// A label as an item name: the text before "##" in lower case with "_" for
// blanks, or the id after "##" when none shows.
std::string PaintBarItemName(const char* label);

// True until the first item of a window's line is placed.
bool& PaintBarLineStart();

// The right edge the bar's rows may reach this frame; 0 for no limit.
float& PaintBarRowRightEdge();

// Whether the rows drawn now wrap at that edge: the essential row and the
// classic panel do; the floating bar takes the form that fits instead, and
// wraps only when none does.
bool& PaintBarRowsWrap();

// The form of the bar drawn now: with the tool buttons' names and the
// values' labels, or without; folded or not.
PaintBarForm& DrawnPaintBarForm();

// A text button's width.
float PaintBarButtonWidth(const char* label);

// The next button of a row follows on the same line, `gap` after the one
// before (the item spacing when negative), or starts the next line when it
// would pass the room the viewer leaves the bar.
void PaintBarSameLineOrWrap(float next_width, float gap = -1.0f);

// The gap between the tool buttons and between the swatches: in the
// narrower forms (the tools as glyphs) they stand close as one group, so its
// rows keep within a narrow viewer instead of wrapping over the picture.
float PaintBarGroupGap(bool names);
