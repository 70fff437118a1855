#pragma once
// A field being typed in, shown as it is read. Dear ImGui draws a field's
// characters one after another from the left in the order they were typed,
// so Hebrew and Arabic typed into it read backwards and Arabic letters stand
// unjoined. Around a field whose text holds right-to-left letters the
// field's own text, caret and selection are given no ink and its lines are
// drawn over it as they are seen (SeeLine: right-to-left runs reversed,
// Arabic joined), the caret and selection where their typed positions are
// seen. The text stored, and the caret's movement, stay in typed order.
// Main thread, inside a frame.
#include <cstddef>
#include <string_view>

#include <imgui.h>

struct VisualField {
    bool drawn_over = false;  // the field's own ink is hidden and EndVisualField draws it
    ImU32 ink = 0, selection = 0;
};

// Before the field, with the text it holds.
VisualField BeginVisualField(const char* text);

// Right after the field `label` that `field` was begun for (its last item),
// with the text it holds; draws nothing when the field was left to itself.
void EndVisualField(const VisualField& field, const char* label, const char* text);

// Where the caret before byte `offset` of `line` (no line feeds) stands when
// the line is drawn as it is seen (VisualLineText) by `font` at `size`, in
// pixels from the line's left end: for a field that draws its own text.
float VisualCaretOffset(ImFont* font, float size, std::string_view line, std::size_t offset);
