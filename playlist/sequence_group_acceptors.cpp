/*
 * Judges whether a group of numbered pictures may become one sequence, with one test for dropped
 * files and one for files found in a folder. The first compares the group with what
 * ListSequenceFiles reports for its first member. The second works from the frame digits in the
 * names and turns to picture dimensions only when the numbers have gaps, repeats or mixed widths.
 */
#include "playlist/sequence_group_acceptors.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "foundation/sequence_frame_digits.h"
#include "media/readers/picture_reader_dimensions.h"
#include "playlist/sequence_files.h"

namespace {

std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

struct NumberedName {
    uint64_t number = 0;
    std::size_t width = 0;
};

// Stops at the first name that fails, so `numbers` may be partly filled when the answer is false.
bool ReadNumbers(const std::vector<std::string>& members, std::vector<NumberedName>& numbers) {
    for (const std::string& member : members) {
        const std::string_view name = FileNameOf(member);
        std::size_t pos = 0;
        std::size_t length = 0;
        if (!FindSequenceFrameDigits(name, pos, length) || length < 1 || length > 8) return false;
        NumberedName numbered{0, length};
        // Eight digits reach 99999999 at most, far below the 64-bit limit. "0042" becomes number
        // 42 with width 4, which keeps the leading zeros that the number loses.
        for (const char digit : name.substr(pos, length)) numbered.number = numbered.number * 10 + (digit - '0');
        numbers.push_back(numbered);
    }
    return true;
}

// Takes a copy because it sorts. Numbers 3, 1, 2 of one width pass; 1, 1, 2 fails because a repeat
// is not the previous number plus one.
bool ConsecutiveWithOneWidth(std::vector<NumberedName> numbers) {
    std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i].width != numbers[0].width || numbers[i].number != numbers[i - 1].number + 1) return false;
    return true;
}

bool SameDimensionsOrUnreadable(const std::string& first, const std::string& last) {
    int32_t first_width = 0, first_height = 0, last_width = 0, last_height = 0;
    if (!PictureDimensions(first, first_width, first_height) || !PictureDimensions(last, last_width, last_height))
        return true;
    return first_width == last_width && first_height == last_height;
}

}  // namespace

bool AcceptDroppedSequenceGroup(const std::vector<std::string>& members) {
    if (members.empty()) return false;
    const std::vector<std::string> listing = ListSequenceFiles(members.front());
    if (listing.size() < 2) return false;
    std::unordered_set<std::string> listed;
    // Both sides of the lookup go through Slashed, so a\b.png matches a/b.png. Letter case still
    // has to agree.
    for (const std::string& file : listing) listed.insert(Slashed(file));
    return std::all_of(members.begin(), members.end(),
                       [&](const std::string& member) { return listed.count(Slashed(member)) > 0; });
}

bool AcceptFolderSequenceGroup(const std::vector<std::string>& members) {
    std::vector<NumberedName> numbers;
    if (members.empty() || !ReadNumbers(members, numbers)) return false;
    // This comes before the dimension test so that a gapless group is accepted without opening a
    // picture.
    if (ConsecutiveWithOneWidth(numbers)) return true;
    std::vector<std::string> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    return SameDimensionsOrUnreadable(sorted.front(), sorted.back());
}
