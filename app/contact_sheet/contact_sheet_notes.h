#pragma once
// Notes written straight onto the contact sheet: drawn in their own colour
// kept readable against the sheet, outlined, and edited in place.
#include <cstdint>

#include <imgui.h>
#include <nlohmann/json_fwd.hpp>

struct ContactSheetCanvasView;

// Draws every note and, while one is edited, its in-place field.
void DrawContactSheetTextNotes(const ContactSheetCanvasView& view, ImDrawList* draw);
// The last note whose box, as last drawn, holds the screen point; -1 for none.
int32_t ContactSheetNoteAt(float x, float y);
void BeginNoteEdit(int32_t index);
void EndContactSheetNoteEdit();
// The notes drawn within the last two frames, for "contact_sheet_ui".
nlohmann::json ContactSheetNotesJson();
