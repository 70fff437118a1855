#pragma once
// Text laid out for a read-only multi-line field: Dear ImGui 1.86's fields
// never wrap, so line breaks are put where the current font would wrap the
// text at a width. Main thread, inside a frame.
#include <cstddef>
#include <cstdint>
#include <string>

// `text` with a line break wherever a line is wider than `width` pixels
// (at blanks; inside a word only when the word alone is wider, and then
// after a name's part, "sq010_sh010_" over "comp_v002", never inside a
// number). Also for wrapped text drawn as text: the library's own wrapping
// breaks after dots, inside host names and file names, and inside numbers.
std::string WrapTextForField(const std::string& text, float width);

// `text` wrapped at `width` (WrapTextForField) and drawn from the cursor in
// the current text colour, each line as it is read (AddVisualText), leaving
// an item as large as the lines; for a shown text that may be Hebrew or
// Arabic, such as a notice naming a person.
void VisualTextWrapped(const std::string& text, float width);

// Where byte `offset` of `text` lies in `wrapped`, which WrapTextForField made
// from it (its breaks were added and the blanks at them dropped), so that a
// selection found in the text can be shown in the wrapped field.
std::size_t WrappedOffsetOf(const std::string& text, const std::string& wrapped, std::size_t offset);

// Dear ImGui's multi-line fields never wrap their lines, so a field that is
// not being edited draws its own text in no ink (see FieldTextInk) and this
// draws `wrapped` (WrapTextForField of `text` at `width`) over the field
// last drawn, `pad_x`/`pad_y` inside it, clipped to it, each line as it is
// read (AddVisualText): a right-to-left paragraph's lines end `width` in.
void DrawWrappedOverLastField(const std::string& text, const std::string& wrapped, float width, float pad_x,
                              float pad_y, uint32_t ink);
// The ink a multi-line field draws its own text in: `ink` while it is
// being edited, none otherwise.
uint32_t FieldTextInk(bool editing, uint32_t ink);
