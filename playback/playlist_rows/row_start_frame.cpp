/*
 * Passes a new start number for the current row to whichever writer is installed, after limiting
 * it to the allowed range.
 */
#include "platform/main_thread.h"
#include "playback/playlist_rows/row_start_frame.h"

#include <algorithm>
#include <utility>

namespace {

RowStartFrameWriter& Writer() {
    static RowStartFrameWriter writer;
    DOVRANE_MAIN_THREAD_STATIC(writer);
    return writer;
}

}  // namespace

int32_t ClampStartFrameNumber(int64_t start) {
    // The limit is applied in 64 bits, before narrowing: 3000000000 becomes 10000000 instead of
    // wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(start, kNoStartFrame, kMaxStartFrame));
}

void SetRowStartFrameWriter(RowStartFrameWriter writer) { Writer() = std::move(writer); }

void SetRowStartFrameNumber(int64_t start) {
    if (Writer()) Writer()(ClampStartFrameNumber(start));
}
