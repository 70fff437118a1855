/*
 * Decides whether an incoming file already has a row, and where new rows go. The search compares
 * normalised paths by sequence key, then narrows the candidates by exact path, frame number length
 * and the caller's test.
 */
#include "settings/launch_files.h"

#include <cstddef>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"

namespace {

// Frame numbers of 9 digits are too long to tell frames of one sequence from
// unrelated numbered files.
constexpr std::size_t kMaxMatchedFrameDigits = 8;

bool HasShortFrameNumber(const std::string& path, bool windows_rules) {
    std::size_t position = 0;
    std::size_t length = 0;
    const std::string name = FileNameAfterSeparator(path, windows_rules);
    return FindSequenceFrameDigits(name, position, length) && length <= kMaxMatchedFrameDigits;
}

}  // namespace

// Returns the first row that qualifies. With a row "shot.0010.exr", the file "shot.0011.exr" in
// the same folder has the same key, and both numbers have 4 digits, so only the final test can
// still turn it down.
int32_t FindRowOfSameClip(const std::string& file_path, const std::vector<std::string>& row_paths,
                          const SequencePictureTest& is_sequence_picture, bool windows_rules, bool sequence_detection,
                          const SameClipTest& final_test) {
    if (!sequence_detection || !is_sequence_picture || !is_sequence_picture(FileExtensionNoDot(file_path))) {
        return -1;
    }
    const std::string file_normal = NormalizePathLexically(file_path, windows_rules);
    const std::string key = SequenceKeyOfPath(file_normal);
    for (std::size_t row = 0; row < row_paths.size(); ++row) {
        const std::string& row_path = row_paths[row];
        const std::string row_normal = NormalizePathLexically(row_path, windows_rules);
        if (SequenceKeyOfPath(row_normal) != key) continue;
        // An identical path needs neither the digit limit nor the final test.
        if (row_normal == file_normal) return static_cast<int32_t>(row);
        if (!HasShortFrameNumber(row_path, windows_rules) || !HasShortFrameNumber(file_path, windows_rules)) {
            continue;
        }
        if (!final_test || final_test(row_path, file_path)) return static_cast<int32_t>(row);
    }
    return -1;
}

// With 5 rows, current row 2 gives 3, while -1 or 7 gives 5.
int32_t InsertPositionAfterCurrent(int32_t current_index, int32_t row_count) {
    if (row_count <= 0) return 0;
    return current_index >= 0 && current_index < row_count ? current_index + 1 : row_count;
}
