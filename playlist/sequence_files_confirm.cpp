/*
 * Decides whether a group of numbered names is one sequence, from the names first and from picture
 * sizes only when the names leave it open. ConfirmSequenceGroup turns down groups with missing or
 * overlong frame digits, accepts a gapless dot-numbered run without asking for a size, and
 * otherwise passes the sizes of the first and last member to SequenceEndsMatch. No state is kept
 * between calls.
 */
#include "playlist/sequence_files_confirm.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "playlist/sequence_files.h"

namespace {

// Nine digits pass the frame-digit rule but are too long to tell frames of
// one sequence from unrelated numbered files.
constexpr std::size_t kMostSequenceDigits = 8;

std::optional<FrameDigits> DigitsOfPath(const std::string& path, bool both_separators) {
    return FrameDigitsOfName(FileNameAfterSeparator(path, both_separators));
}

bool AllHaveShortFrameNumbers(const std::vector<std::string>& names, bool both_separators) {
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        const std::optional<FrameDigits> digits = DigitsOfPath(name, both_separators);
        return digits && digits->length <= kMostSequenceDigits;
    });
}

bool IsKnown(const PictureSize& size) { return size.width > 0 && size.height > 0; }

}  // namespace

// Nothing is sorted here, so the names must arrive in frame order: 0001, 0002 passes and 0002,
// 0001 fails.
bool IsConsecutiveDotNumbered(const std::vector<std::string>& names, bool both_separators) {
    if (names.size() < 2) return false;
    std::size_t width = 0;
    uint32_t previous = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = FileNameAfterSeparator(names[i], both_separators);
        const std::optional<FrameDigits> digits = FrameDigitsOfName(name);
        // Digits at position 0 have no character before them, and pos - 1 would wrap around, so
        // that case is ruled out before the dot is looked at.
        if (!digits || digits->pos == 0 || name[digits->pos - 1] != '.') return false;
        const uint32_t number = FrameNumberOfName(name, both_separators);
        // The first name fixes the width, so a.9.png followed by a.10.png fails although 10 is 9 +
        // 1.
        if (i == 0) {
            width = digits->length;
        } else if (digits->length != width || number != previous + 1) {
            return false;
        }
        previous = number;
    }
    return true;
}

bool SequenceEndsMatch(const std::vector<std::string>& names, const PictureSize& first, const PictureSize& last,
                       bool both_separators) {
    if (names.size() < 2 || !AllHaveShortFrameNumbers(names, both_separators)) return false;
    if (!IsKnown(first) || !IsKnown(last)) return true;
    return first.width == last.width && first.height == last.height;
}

bool ConfirmSequenceGroup(const std::vector<std::string>& names, bool both_separators,
                          const std::vector<std::string>& paths, const std::vector<std::size_t>& members) {
    if (names.size() < 2 || !AllHaveShortFrameNumbers(names, both_separators)) return false;
    if (IsConsecutiveDotNumbered(names, both_separators)) return true;
    const auto size_of = [&](std::size_t member) {
        // An index beyond `paths` counts as an unknown size, just like an empty path.
        return member < paths.size() && !paths[member].empty() ? PictureSizeOf(paths[member]) : PictureSize{};
    };
    // However long the group is, at most two sizes are asked for. The empty check is needed
    // because front() and back() are undefined on an empty vector.
    const PictureSize first = members.empty() ? PictureSize{} : size_of(members.front());
    const PictureSize last = members.empty() ? PictureSize{} : size_of(members.back());
    return SequenceEndsMatch(names, first, last, both_separators);
}
