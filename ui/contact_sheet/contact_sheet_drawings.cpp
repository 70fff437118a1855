/*
 * Edits the sheet's stroke list with snapshot undo, and works out colours that keep notes legible.
 * Each edit that changes the strokes first stores a copy of the list through Remember, which also
 * empties the redo stack. Undo and Redo then swap the live list with the top of one stack while
 * pushing it on the other. Push and Pop keep a byte count beside each stack, so snapshots must
 * enter and leave through them.
 */
#include "ui/contact_sheet/contact_sheet_drawings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char* ContactSheetPaintToolName(int32_t tool) {
    // Indexed by the tool's enum value, so the order must match ContactSheetPaintTool.
    static constexpr const char* kNames[] = {"select", "brush", "arrow", "rectangle", "circle", "eraser", "text"};
    return tool >= 0 && tool <= kCsToolText ? kNames[tool] : "select";
}

int32_t ToggledPaintTool(int32_t current, int32_t tool) { return current == tool ? kCsToolSelect : tool; }

size_t CopyNoteText(const std::string& text, std::array<char, kNoteEditBytes>& buffer) {
    // One byte is held back for the terminator: 3000 bytes of text copy 2047, with the zero at
    // index 2047.
    const size_t bytes = std::min(text.size(), kNoteEditBytes - 1);
    std::memcpy(buffer.data(), text.data(), bytes);
    buffer[bytes] = '\0';
    return bytes;
}

// Counts capacities, not sizes, since spare room is allocated too. Moving a snapshot keeps its
// buffers, so Push and Pop measure the same figure.
size_t StrokeSnapshotBytes(const std::vector<Stroke>& strokes) {
    size_t bytes = sizeof(std::vector<Stroke>);
    for (const Stroke& stroke : strokes)
        bytes += sizeof(Stroke) + stroke.points.capacity() * sizeof(StrokePoint) + stroke.text.capacity() +
                 stroke.version.capacity() + stroke.author.name.capacity();
    return bytes;
}

void ContactSheetDrawings::Push(std::deque<Snapshot>& stack, size_t& bytes, Snapshot snapshot) {
    bytes += StrokeSnapshotBytes(snapshot);
    stack.push_back(std::move(snapshot));
    // A snapshot larger than kUndoBytes on its own is dropped as well, leaving the stack empty.
    while (!stack.empty() && (stack.size() > kUndoDepth || bytes > kUndoBytes)) {
        bytes -= StrokeSnapshotBytes(stack.front());
        stack.pop_front();
    }
}

ContactSheetDrawings::Snapshot ContactSheetDrawings::Pop(std::deque<Snapshot>& stack, size_t& bytes) {
    Snapshot top = std::move(stack.back());
    stack.pop_back();
    bytes -= std::min(bytes, StrokeSnapshotBytes(top));
    return top;
}

// Must run before strokes_ changes, as it copies the list as it stands.
void ContactSheetDrawings::Remember() {
    Push(undo_, undo_bytes_, strokes_);
    redo_.clear();
    redo_bytes_ = 0;
}

void ContactSheetDrawings::Commit() {
    if (!drawing) return;
    Remember();
    strokes_.push_back(std::move(in_progress));
    in_progress = Stroke{};
    drawing = false;
}

bool ContactSheetDrawings::EraseNear(float x, float y, float reach) {
    const float reach2 = reach * reach;
    auto hit = [&](const Stroke& stroke) {
        return std::any_of(stroke.points.begin(), stroke.points.end(), [&](const StrokePoint& p) {
            // Squared distances avoid a root, and the edge counts: reach 5 hits a point 3 across
            // and 4 down, as 9 + 16 <= 25.
            return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) <= reach2;
        });
    };
    // Checked before Remember so that a miss neither adds an undo step nor loses the redo steps.
    if (std::none_of(strokes_.begin(), strokes_.end(), hit)) return false;
    Remember();
    strokes_.erase(std::remove_if(strokes_.begin(), strokes_.end(), hit), strokes_.end());
    return true;
}

void ContactSheetDrawings::Undo() {
    if (undo_.empty()) return;
    // Leaves strokes_ moved from; the Pop below refills it at once.
    Push(redo_, redo_bytes_, std::move(strokes_));
    strokes_ = Pop(undo_, undo_bytes_);
}

void ContactSheetDrawings::Redo() {
    if (redo_.empty()) return;
    Push(undo_, undo_bytes_, std::move(strokes_));
    strokes_ = Pop(redo_, redo_bytes_);
}

void ContactSheetDrawings::Clear() {
    if (Empty()) return;
    Remember();
    strokes_.clear();
    notes.clear();
}

float RelativeLuminance(float red, float green, float blue) {
    auto linear = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(red) + 0.7152f * linear(green) + 0.0722f * linear(blue);
}

namespace {

// Runs from 1 for equal luminances to 21 for black against white, in either argument order.
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

}  // namespace

std::array<float, 4> ContactSheetNoteInk(const std::array<float, 4>& background, const std::array<float, 4>& colour) {
    const float sheet = RelativeLuminance(background[0], background[1], background[2]);
    // The default note colour on white reaches only about 1.14, so it falls through to the greys
    // and gets 0.08.
    if (Contrast(sheet, RelativeLuminance(colour[0], colour[1], colour[2])) >= 3.0f)
        return {colour[0], colour[1], colour[2], 1.0f};
    const float dark = Contrast(sheet, RelativeLuminance(0.08f, 0.08f, 0.08f));
    const float light = Contrast(sheet, RelativeLuminance(0.96f, 0.96f, 0.96f));
    const float grey = light > dark ? 0.96f : 0.08f;
    return {grey, grey, grey, 1.0f};
}

NoteOutline ContactSheetNoteOutline(const std::array<float, 4>& ink, float text_size) {
    NoteOutline outline;
    // Weighs the channels as they are, without the linear step of RelativeLuminance, so 0.45 is a
    // threshold on encoded values.
    const float shade = 0.2126f * ink[0] + 0.7152f * ink[1] + 0.0722f * ink[2];
    const float channel = shade > 0.45f ? 0.0f : 1.0f;
    const float alpha = ink[3] > 0.0f ? 0.8f * std::min(ink[3], 1.0f) : 0.0f;
    outline.colour = {channel, channel, channel, alpha};
    // One sixteenth of the text size in whole pixels: 16 gives 1, 48 gives 3.
    outline.width = std::max(std::round(text_size * 0.0625f), 1.0f);
    return outline;
}
