#pragma once
// Text laid out for a read-only multi-line field: Dear ImGui 1.86's fields
// never wrap, so line breaks are put where the current font would wrap the
// text at a width. Main thread, inside a frame.
#include <cstddef>
#include <string>

// `text` with a line break wherever a line is wider than `width` pixels
// (at blanks; inside a word only when the word alone is wider, and then
// after a name's part, "sq010_sh010_" over "comp_v002", never inside a
// number). Also for wrapped text drawn as text: the library's own wrapping
// breaks after dots, inside host names and file names, and inside numbers.
std::string WrapTextForField(const std::string& text, float width);

// Where byte `offset` of `text` lies in `wrapped`, which WrapTextForField made
// from it (its breaks were added and the blanks at them dropped), so that a
// selection found in the text can be shown in the wrapped field.
std::size_t WrappedOffsetOf(const std::string& text, const std::string& wrapped, std::size_t offset);
