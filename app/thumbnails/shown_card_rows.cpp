#include "app/thumbnails/shown_card_rows.h"
#include "platform/main_thread.h"

#include <algorithm>
#include <vector>

namespace {

// Past this many notes in one frame the frame counts as showing every row
// (a frame that was never closed, or a view of thousands of cards).
constexpr size_t kMostNotedCardRows = 4096;

struct ShownCardRowList {
    std::vector<int32_t> rows;  // unsorted, may repeat
    bool every = false;
    void Clear() {
        rows.clear();
        every = false;
    }
    bool Holds(int32_t row) const { return every || std::find(rows.begin(), rows.end(), row) != rows.end(); }
};

ShownCardRowList& CardRowsBeingDrawn() {
    static ShownCardRowList rows;
    DOVRANE_MAIN_THREAD_STATIC(rows);
    return rows;
}

ShownCardRowList& CardRowsLastShown() {
    static ShownCardRowList rows;
    DOVRANE_MAIN_THREAD_STATIC(rows);
    return rows;
}

}  // namespace

void NoteCardRowShown(int32_t row) {
    ShownCardRowList& drawing = CardRowsBeingDrawn();
    if (drawing.every) return;
    if (drawing.rows.size() >= kMostNotedCardRows) {
        drawing.Clear();
        drawing.every = true;
        return;
    }
    drawing.rows.push_back(row);
}

void NoteEveryCardRowShown() {
    CardRowsBeingDrawn().rows.clear();
    CardRowsBeingDrawn().every = true;
}

void EndCardRowsFrame() {
    std::swap(CardRowsLastShown(), CardRowsBeingDrawn());
    CardRowsBeingDrawn().Clear();
}

bool CardRowShown(int32_t row) { return CardRowsLastShown().Holds(row) || CardRowsBeingDrawn().Holds(row); }
