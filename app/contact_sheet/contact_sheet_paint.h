#pragma once
// Drawing and writing on the contact sheet as a whole: the pointer's gestures
// for each paint tool, the strokes and notes drawn over the cards, the notes'
// in-place editor and the paint bar at the bottom of the sheet. Main thread.
#include <imgui.h>
#include <nlohmann/json_fwd.hpp>

#include "ui/contact_sheet/contact_sheet_drawings.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ThemeColour;

// Where canvas units land on screen this frame.
struct ContactSheetCanvasView {
    float origin_x = 0.0f, origin_y = 0.0f, zoom = 1.0f, scroll_x = 0.0f, scroll_y = 0.0f;
};

ContactSheetDrawings& TheContactSheetDrawings();
ContactSheetPaintSettings& TheContactSheetPaintSettings();

// Before the cards: while a drawing tool is chosen, the cards' region takes
// the pointer for the tool instead of the cards.
void ContactSheetPaintInput(const ContactSheetCanvasView& view, const ContactSheetRect& region);
// After the cards: the strokes, the stroke in progress and the notes.
void DrawContactSheetPaintOver(const ContactSheetCanvasView& view);
// The paint bar at the bottom of the canvas, while it is open.
void DrawContactSheetPaintBar(const ContactSheetRect& canvas);
// The bar of thirteen controls itself: tools, colour, size and opacity, history, close.
void DrawSkinnedContactSheetPaintBar(const ContactSheetRect& canvas);

// A note at canvas point (x, y), in the paint colour, edited at once.
void AddTextNoteAt(float x, float y);
bool ContactSheetNoteBeingEdited();
// The canvas point under the pointer.
ImVec2 ContactSheetPointerPoint(const ContactSheetCanvasView& view);

// The canvas context menu's entries: the paint bar, a note at canvas point
// (x, y) where the menu opened, and Clear.
void ContactSheetPaintMenuEntries(float x, float y);

// A new theme's paint colour, taken while the user has picked none.
void OfferContactSheetPaintColour(const ThemeColour& colour);

// "paint" of "contact_sheet_ui": tool, strokes, undo depths, the bar and the notes.
nlohmann::json ContactSheetPaintJson();
