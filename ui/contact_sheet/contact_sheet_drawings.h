#pragma once
// What is drawn and written on the contact sheet as a whole, over and between
// the cards: strokes in sheet units with their undo and redo, the notes, and
// the paint settings that pick the tool. Kept in memory only, never saved nor
// shared; main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/stroke.h"

// The paint tool (`ContactSheetPaintTool`).
enum ContactSheetPaintTool : int32_t {
    kCsToolSelect = 0,
    kCsToolBrush = 1,
    kCsToolArrow = 2,
    kCsToolRectangle = 3,
    kCsToolCircle = 4,
    kCsToolEraser = 5,
    kCsToolText = 6,
};
// "select", "brush", "arrow", "rectangle", "circle", "eraser", "text"; any
// other value reads "select".
const char* ContactSheetPaintToolName(int32_t tool);

struct ContactSheetPaintSettings {
    int32_t tool = kCsToolSelect;
    int32_t last_shape = kCsToolRectangle;
    std::array<float, 4> colour{1.0f, 0.3f, 0.3f, 1.0f};  // follows the theme until the user picks one
    bool colour_picked = false;
    float opacity = 1.0f;  // 0.1 to 1
    float size = 4.0f;     // 1 to 60
};

// A tool button: its tool, or select when its tool is already chosen.
int32_t ToggledPaintTool(int32_t current, int32_t tool);

constexpr size_t kNoteEditBytes = 2048;

struct ContactSheetNote {
    float x = 0.0f, y = 0.0f;  // canvas units
    std::string text = "Note";
    std::array<float, 4> colour{1.0f, 0.95f, 0.6f, 0.9f};
    float width = 180.0f;
    bool plain = false;
    std::array<char, kNoteEditBytes> edit{};  // zero-terminated, at most 2047 bytes of text
};

// Copies at most 2047 bytes of `text` into the buffer, zero-terminated;
// returns the bytes copied.
size_t CopyNoteText(const std::string& text, std::array<char, kNoteEditBytes>& buffer);

class ContactSheetDrawings {
public:
    // Undo keeps whole copies of the strokes; the oldest go first past either bound.
    static constexpr size_t kUndoDepth = 100;
    static constexpr size_t kUndoBytes = 64u << 20;

    const std::vector<Stroke>& Strokes() const { return strokes_; }
    // Appends the stroke in progress (one undo step) and ends it.
    void Commit();
    // Removes every stroke with a point within `reach` of (x, y); one undo
    // step, none when nothing was hit. True when a stroke went.
    bool EraseNear(float x, float y, float reach);
    void Undo();
    void Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Empties strokes and notes; an undo brings the strokes back, not the notes.
    void Clear();
    bool Empty() const { return strokes_.empty() && notes.empty(); }
    size_t UndoDepth() const { return undo_.size(); }
    size_t RedoDepth() const { return redo_.size(); }
    size_t UndoBytes() const { return undo_bytes_; }

    Stroke in_progress;
    bool drawing = false;
    std::vector<ContactSheetNote> notes;

private:
    using Snapshot = std::vector<Stroke>;
    void Remember();
    static void Push(std::deque<Snapshot>& stack, size_t& bytes, Snapshot snapshot);
    static Snapshot Pop(std::deque<Snapshot>& stack, size_t& bytes);

    std::vector<Stroke> strokes_;
    std::deque<Snapshot> undo_, redo_;
    size_t undo_bytes_ = 0, redo_bytes_ = 0;
};

// The memory one snapshot of strokes takes, roughly: records, points and texts.
size_t StrokeSnapshotBytes(const std::vector<Stroke>& strokes);

// Relative luminance of an sRGB colour, each channel limited to [0, 1].
float RelativeLuminance(float red, float green, float blue);

// The ink a note is written in on a sheet of `background`: the note's own
// colour when it contrasts at least 3:1, else grey 0.08 or 0.96, whichever
// contrasts more (0.08 on a tie). Alpha 1.
std::array<float, 4> ContactSheetNoteInk(const std::array<float, 4>& background, const std::array<float, 4>& colour);

// The outline round a note's letters: black behind light ink, white behind
// dark, at 0.8 of the ink's alpha; `width` pixels for a text of `text_size`.
struct NoteOutline {
    std::array<float, 4> colour{};
    float width = 1.0f;
};
NoteOutline ContactSheetNoteOutline(const std::array<float, 4>& ink, float text_size);
