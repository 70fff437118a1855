#pragma once
// The Essential inspector's headings: a title in the bold face, and a
// section header that opens and closes its section. Main thread, inside the
// inspector's window.
#include "model/item_rect.h"

struct ImFont;

// The bold face the headings use: the brand's semibold face when loaded,
// else the current font.
ImFont* EssentialBoldFont();

// `text`, unformatted, in the bold face at 1.15 x the unscaled font size.
void EssentialHeading(const char* text);

// A rule across the available width, then a row of the frame height that
// clicks (its rectangle remembered): a triangle pointing down when open,
// right when closed, and the title in the bold face at 1.05 x. `scale` not
// positive counts as 1. Returns the click.
bool EssentialSectionHeader(const char* id, const char* title, bool open, ItemRect& rect, float scale);
