#pragma once
// A field being typed in, shown as it is read. Dear ImGui draws a field's
// characters one after another from the left in the order they were typed,
// so Hebrew and Arabic typed into it read backwards and Arabic letters stand
// unjoined. Around a field whose text holds right-to-left letters the
// field's own text, caret and selection are given no ink and its lines are
// drawn over it as they are seen (SeeLine: right-to-left runs reversed,
// Arabic joined), the caret and selection where their typed positions are
// seen. A right-to-left paragraph's line ends at the field's right edge, as
// shown text does; a click or drag puts the caret where the pointer is over
// the seen letters, and a line wider than the field scrolls to keep the seen
// caret in view. The text stored, and the caret's keys, stay in typed order.
// A field holding letters of the scripts that join or reorder (Devanagari
// and the other Indic scripts, Thai, Khmer…) is drawn over too, shaped: its
// caret and selection stand only between the clusters drawn (never between
// a consonant and its vowel sign or inside a conjunct), Right and Left and
// a click or drag reach the nearest cluster's edge, Delete takes the
// cluster after the caret and Backspace the last character typed before it.
// Main thread, inside a frame.
#include <cstddef>
#include <string_view>

#include <imgui.h>

struct VisualField {
    bool drawn_over = false;  // the field's own ink is hidden and EndVisualField draws it
    ImU32 ink = 0, selection = 0;
};

// Before the field `label`, with the text it holds.
VisualField BeginVisualField(const char* label, const char* text);

// Right after the field `label` that `field` was begun for (its last item),
// with the text it holds; draws nothing when the field was left to itself.
void EndVisualField(const VisualField& field, const char* label, const char* text);

// Where the caret before byte `offset` of `line` (no line feeds) stands when
// the line is drawn as it is seen (VisualLineText) by `font` at `size`, in
// pixels from the line's left end: for a field that draws its own text.
float VisualCaretOffset(ImFont* font, float size, std::string_view line, std::size_t offset);
