/*
 * Works out both numbers, falling back to the displayed one wherever the file list gives none.
 */
#include "app/viewport/burn_in_frame_numbers.h"

#include <algorithm>
#include <limits>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"

BurnInFrameNumbers BurnInFrameNumbersFor(int32_t source_frame, int32_t first_number, bool movie,
                                         const SharedFileList& files) {
    BurnInFrameNumbers numbers;
    // Added in 64 bits, then clamped, so a large sum cannot overflow: 2147483647 + 5 stays
    // 2147483647.
    const int64_t shown = static_cast<int64_t>(source_frame) + first_number;
    numbers.frame = static_cast<int32_t>(
        std::clamp<int64_t>(shown, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    numbers.file_frame = numbers.frame;
    if (movie || !files || source_frame < 0 || static_cast<size_t>(source_frame) >= files->size()) return numbers;
    const int32_t in_name = FrameNumberInFileName((*files)[static_cast<size_t>(source_frame)]);
    // A negative result counts as no number in the name, so the displayed one stands.
    if (in_name >= 0) numbers.file_frame = in_name;
    return numbers;
}
