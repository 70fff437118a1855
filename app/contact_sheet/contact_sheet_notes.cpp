/*
 * Keeps text notes in the shared drawings list, paints them, and lets one at a time be edited
 * through a transparent field laid over its painted text. DrawContactSheetTextNotes maps sheet
 * positions to the screen, paints, and files what it painted in a second list; hit tests and the
 * JSON report read that list, so both speak of the last drawing. An edit opens with BeginNoteEdit,
 * runs inside later drawing calls and closes with EndContactSheetNoteEdit. The edited note is held
 * by index, so code that shortens the note list has to reckon with that index.
 */
#include "app/contact_sheet/contact_sheet_notes.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_paint.h"
#include "platform/main_thread.h"
#include "ui/shaped_screen_text.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/typed_ahead.h"
#include "ui/toolkit/visual_field_text.h"
#include "ui/toolkit/visual_text.h"

namespace {

using nlohmann::json;

constexpr int kSheetColour = 259;
constexpr int kEditFrameColour = 315;
constexpr int kCaretColour = 316;
constexpr int kSelectionColour = 317;

// `index` is a position in the note list, with -1 for no edit. `focus` is a one-time request that
// NoteEditor takes on its next run. `caret` is a byte offset as ImGui reports it, so in UTF-8 text
// one letter can move it by more than one.
struct NoteEditing {
    int32_t index = -1;
    bool focus = false;
    int32_t caret = 0;
    bool typing = false;  // the field holds the keyboard
    TypedAhead typed;     // letters typed right after the click that made the note
};

struct DrawnNote {
    std::string text;  // as drawn: the edit buffer while the note is edited
    ContactSheetRect box;
    std::array<float, 4> ink{}, outline{};
    float outline_px = 1.0f;
    bool editing = false;
};

// `frame` stays -1 until the first drawing. The entries run parallel to the note list as it stood
// then, so between drawings the two lists can differ in length.
struct DrawnNotes {
    int32_t frame = -1;
    std::vector<DrawnNote> notes;
};

NoteEditing& Editing() {
    static NoteEditing editing;
    DOVRANE_MAIN_THREAD_STATIC(editing);
    return editing;
}

DrawnNotes& DrawnNoteList() {
    static DrawnNotes drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Files what the note report tells of note `index` as it was drawn this frame.
void RecordContactSheetNoteState(size_t index, const std::string& text, const ContactSheetRect& box,
                                 const NoteOutline& outline, const std::array<float, 4>& ink, bool editing) {
    std::vector<DrawnNote>& notes = DrawnNoteList().notes;
    if (index >= notes.size()) return;
    // Filled by position: a change to the order of DrawnNote's fields must be made here too.
    notes[index] = {text, box, ink, outline.colour, outline.width, editing};
}

uint32_t NoteColourU32(const std::array<float, 4>& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c[0], c[1], c[2], c[3]));
}

// Writes the text line by line, each line outlined in eight directions;
// returns the box and, through `caret_at`, where the caret stands.
ContactSheetRect DrawOutlinedNoteText(ImDrawList* draw, float size, ImVec2 at, const std::string& text,
                                      const std::array<float, 4>& ink, const NoteOutline& outline, int32_t caret,
                                      ImVec2& caret_at) {
    ImFont* font = ImGui::GetFont();
    // Starts half a letter size wide and one line high, so an empty note still has a box to click
    // and to edit in: size 20 at (100, 50) gives 100 to 110 by 50 to 70.
    ContactSheetRect box{at.x, at.y, at.x + std::round(size * 0.5f), at.y + size};
    // The stored caret can lie past the end of the text; clamped, it is sure to fall on one of the
    // lines below.
    caret = std::clamp(caret, 0, static_cast<int32_t>(text.size()));
    caret_at = at;
    const float o = outline.width;
    float y = at.y;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        // Drawn as it is read: Hebrew right to left, Arabic joined.
        const std::string seen = VisualLineText(line, ParagraphDirection::kOfItsText);
        const TextAlreadySeen already_seen;
        const char* b = seen.data();
        const char* e = seen.data() + seen.size();
        // The eight shifted copies come before the ink copy, which must lie on top of them to stay
        // legible.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    draw->AddText(font, size, ImVec2(at.x + o * static_cast<float>(dx), y + o * static_cast<float>(dy)),
                                  NoteColourU32(outline.colour), b, e);
        draw->AddText(font, size, ImVec2(at.x, y), NoteColourU32(ink), b, e);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e);
        const float line_h = std::max(size, extent.y);
        box.x1 = std::max(box.x1, at.x + extent.x);
        box.y1 = std::max(box.y1, y + line_h);
        // The newline itself belongs to no line, so one line at most matches: in "ab\ncd" caret 2
        // is the end of the first line and caret 3 the start of the second.
        if (caret >= static_cast<int32_t>(start) && caret <= static_cast<int32_t>(end))
            caret_at = ImVec2(at.x + VisualCaretOffset(font, size, line, static_cast<std::size_t>(caret) - start), y);
        // Tested after the line is drawn, so an empty text still makes one pass.
        if (end >= text.size()) break;
        start = end + 1;
        y += line_h;
    }
    return box;
}

// Runs inside InputTextMultiline while the field is active. The caret it stores is painted on the
// next drawing, since this frame's text is already down.
int CaretCallback(ImGuiInputTextCallbackData* data) {
    Editing().caret = data->CursorPos;
    return 0;
}

// The invisible field over the note: its text is the note's at every change.
void NoteEditor(ContactSheetNote& note, const ContactSheetRect& box, float size) {
    NoteEditing& editing = Editing();
    ImGui::PushID("##CsNotes");
    // The index in the ID gives each note's field its own ImGui state, apart from that of the
    // other notes.
    ImGui::PushID(editing.index);
    ImGui::SetCursorScreenPos(ImVec2(box.x0, box.y0));
    // Text and ground are transparent because DrawOutlinedNoteText has already painted the
    // letters; of the field itself the selection stays visible.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, ThemeColorU32(kSelectionColour));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    const float font_scale = size / std::max(ImGui::GetFontSize(), 1.0f);
    // Brings the field's letters to the painted size so that clicks and selection line up: size 20
    // over a font of 16 gives 1.25. Set back to 1 below, or later items in this window would be
    // scaled too.
    ImGui::SetWindowFontScale(font_scale);
    // Asked for once per edit; repeated each frame, it would keep taking the keyboard back.
    if (std::exchange(editing.focus, false)) ImGui::SetKeyboardFocusHere();
    ReplayTypedAhead(editing.typed);
    // The box was measured before this frame's typing, so the field gets spare room: at size 20 a
    // box 150 wide gives 230, and a narrow one gets at least 200.
    const float width = std::max(10 * size, box.x1 - box.x0 + 4 * size);
    const bool entered = ImGui::InputTextMultiline(
        "##CsNoteEdit", note.edit.data(), note.edit.size(), ImVec2(width, box.y1 - box.y0 + size),
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine |
            ImGuiInputTextFlags_CallbackAlways,
        CaretCallback);
    note.text = note.edit.data();
    editing.typing = ImGui::IsItemActive();
    KeepTypedAhead(editing.typed, editing.typing);
    // Enter ends the edit and Ctrl+Enter breaks the line; losing the field, as by a click
    // elsewhere, ends it as well.
    const bool ended = entered || ImGui::IsItemDeactivated();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(3);
    ImGui::PopID();
    ImGui::PopID();
    if (entered) ImGui::ClearActiveID();
    // Must stay last: it can erase the note, after which `note` no longer refers to it.
    if (ended) EndContactSheetNoteEdit();
}

json NoteRectJson(const ContactSheetRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); }

}  // namespace

void DrawContactSheetTextNotes(const ContactSheetCanvasView& view, ImDrawList* draw) {
    std::vector<ContactSheetNote>& notes = TheContactSheetDrawings().notes;
    NoteEditing& editing = Editing();
    // The list may have shrunk since the last drawing; an index past its end is dropped before
    // anything uses it.
    if (editing.index >= static_cast<int32_t>(notes.size())) editing.index = -1;
    DrawnNotes& drawn = DrawnNoteList();
    // Sized to the note list up front, so each index in the loop below has an entry to file into.
    drawn.notes.assign(notes.size(), DrawnNote{});
    drawn.frame = ImGui::GetFrameCount();
    const ThemeColour& sheet = CurrentThemePalette().style[kSheetColour];
    // Letters scale with the zoom but stop at 6 pixels: zoom 0.5 gives 10, while zoom 0.2 would
    // give 4 and is held at 6.
    const float size = std::max(20.0f * view.zoom, 6.0f);
    for (size_t i = 0; i < notes.size(); ++i) {
        const ContactSheetNote& note = notes[i];
        const bool edited = static_cast<int32_t>(i) == editing.index;
        const ImVec2 at(view.origin_x + view.scroll_x + view.zoom * note.x,
                        view.origin_y + view.scroll_y + view.zoom * note.y);
        const std::array<float, 4> ink = ContactSheetNoteInk({sheet.r, sheet.g, sheet.b, sheet.a}, note.colour);
        const NoteOutline outline = ContactSheetNoteOutline(ink, size);
        ImVec2 caret;
        const std::string text = edited ? std::string(note.edit.data()) : note.text;
        const ContactSheetRect box =
            DrawOutlinedNoteText(draw, size, at, text, ink, outline, edited ? editing.caret : 0, caret);
        RecordContactSheetNoteState(i, text, box, outline, ink, edited);
        if (!edited) continue;
        const float grow = std::round(size * 0.2f);
        draw->AddRect(ImVec2(box.x0 - grow, box.y0 - grow), ImVec2(box.x1 + grow, box.y1 + grow),
                      ThemeColorU32(kEditFrameColour), 4.0f, 0, 1.5f);
        draw->AddLine(caret, ImVec2(caret.x, caret.y + size), ThemeColorU32(kCaretColour), 2.0f);
    }
    // Runs after the loop because it may erase a note, which would upset the walk over `notes`. It
    // takes the box just filed for this note.
    if (editing.index >= 0)
        NoteEditor(notes[static_cast<size_t>(editing.index)], drawn.notes[static_cast<size_t>(editing.index)].box,
                   size);
}

int32_t ContactSheetNoteAt(float x, float y) {
    const std::vector<DrawnNote>& notes = DrawnNoteList().notes;
    // Walks backwards because later notes are painted over earlier ones, so the topmost is found
    // first.
    for (int32_t i = static_cast<int32_t>(notes.size()) - 1; i >= 0; --i)
        if (notes[static_cast<size_t>(i)].box.Contains(x, y)) return i;
    return -1;
}

// Takes sheet coordinates, not screen ones. The note starts empty and opens for editing at once;
// if nothing is typed, EndContactSheetNoteEdit removes it again.
void AddTextNoteAt(float x, float y) {
    const ContactSheetPaintSettings& paint = TheContactSheetPaintSettings();
    ContactSheetNote note;
    note.x = x;
    note.y = y;
    note.text.clear();
    note.colour = {paint.colour[0], paint.colour[1], paint.colour[2], 1.0f};
    std::vector<ContactSheetNote>& notes = TheContactSheetDrawings().notes;
    notes.push_back(std::move(note));
    BeginNoteEdit(static_cast<int32_t>(notes.size()) - 1);
}

bool ContactSheetNoteBeingEdited() { return Editing().index >= 0; }

// Does not close an edit that is already open, so callers ask ContactSheetNoteBeingEdited first.
// An index out of range is ignored, which also covers a hit taken from an older drawing.
void BeginNoteEdit(int32_t index) {
    std::vector<ContactSheetNote>& notes = TheContactSheetDrawings().notes;
    if (index < 0 || index >= static_cast<int32_t>(notes.size())) return;
    NoteEditing& editing = Editing();
    editing.index = index;
    editing.focus = true;
    StartTypedAhead(editing.typed);
    editing.caret = static_cast<int32_t>(
        CopyNoteText(notes[static_cast<size_t>(index)].text, notes[static_cast<size_t>(index)].edit));
}

// The buffer becomes the note's text; a note left empty goes.
void EndContactSheetNoteEdit() {
    NoteEditing& editing = Editing();
    std::vector<ContactSheetNote>& notes = TheContactSheetDrawings().notes;
    // With no edit open, or an index past the end, no note is touched and the state is just reset,
    // so a repeated call does no harm.
    if (editing.index >= 0 && editing.index < static_cast<int32_t>(notes.size())) {
        ContactSheetNote& note = notes[static_cast<size_t>(editing.index)];
        note.text = note.edit.data();
        if (note.text.empty()) notes.erase(notes.begin() + editing.index);
    }
    editing.index = -1;
    editing.typing = false;
}

json ContactSheetNotesJson() {
    json list = json::array();
    const DrawnNotes& drawn = DrawnNoteList();
    // The context is checked before GetFrameCount, which reads from it. Notes not drawn for more
    // than two frames are reported as an empty list.
    if (drawn.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - drawn.frame > 2)
        return list;
    const std::vector<ContactSheetNote>& notes = TheContactSheetDrawings().notes;
    // Stops at the shorter list, as notes may have come or gone since the drawing.
    for (size_t i = 0; i < drawn.notes.size() && i < notes.size(); ++i) {
        const DrawnNote& note = drawn.notes[i];
        list.push_back({{"index", i},
                        {"text", note.text},
                        {"box", NoteRectJson(note.box)},
                        {"ink", note.ink},
                        {"outline", note.outline},
                        {"outline_px", note.outline_px},
                        {"editing", note.editing},
                        {"typing", note.editing && Editing().typing}});
    }
    return list;
}
