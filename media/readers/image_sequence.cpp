/*
 * Sorts a list of file paths into image sequences by building one text key per path and numbering
 * the keys. SequenceGroupsOfPaths splits each file name at its frame digits and gathers files that
 * agree in folder, prefix and suffix; KeyGroupMembers then cuts such a group by padding width, and
 * GroupFrameNumbers cuts each width into runs. Two paths land in one sequence exactly when their
 * final keys are equal, so whatever must keep files apart has to be part of the key.
 */
#include "media/readers/image_sequence.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "foundation/paths.h"

namespace {

std::size_t LastSeparatorOf(std::string_view path) { return path.find_last_of("/\\"); }

std::string_view NameOf(std::string_view path) {
    const std::size_t cut = LastSeparatorOf(path);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// One numbered file of a candidate sequence.
struct NumberedMember {
    std::size_t input_index = 0;
    std::string digits;
    uint64_t number = 0;
};

// Numbered files that share folder, prefix and suffix, before the cut by
// padding and density.
struct NumberedGroup {
    std::string key;
    bool first_cleanly_separated = false;
    std::vector<NumberedMember> members;
};

// A lone "0" is not padded, so 0, 1, 2 stay together as unpadded numbers.
bool IsPadded(const std::string& digits) { return digits.size() >= 2 && digits.front() == '0'; }

// The padding width a member belongs to: its own digit count when it is
// zero-padded; otherwise the widest padding of the group that it reaches, so
// 1000 joins 0999 (width 4) while 100 next to 0099 stands apart (width 0).
std::size_t WidthOf(const NumberedMember& member, const std::vector<std::size_t>& padding_widths) {
    if (IsPadded(member.digits)) return member.digits.size();
    // Width 0 stands for no padding reached. With paddings 3 and 4 in the group, 12345 gets width
    // 4 and 12 gets width 0.
    std::size_t width = 0;
    for (std::size_t padding : padding_widths) {
        if (padding <= member.digits.size()) width = std::max(width, padding);
    }
    return width;
}

// Writes the final key of every member of the group into `keys`.
void KeyGroupMembers(const NumberedGroup& group, std::vector<std::string>& keys) {
    std::vector<std::size_t> padding_widths;
    for (const NumberedMember& member : group.members) {
        if (IsPadded(member.digits)) padding_widths.push_back(member.digits.size());
    }
    std::map<std::size_t, std::vector<uint64_t>> numbers_by_width;
    std::vector<std::size_t> widths;
    widths.reserve(group.members.size());
    for (const NumberedMember& member : group.members) {
        widths.push_back(WidthOf(member, padding_widths));
        numbers_by_width[widths.back()].push_back(member.number);
    }
    std::map<std::size_t, std::unordered_map<uint64_t, uint64_t>> ids_by_width;
    for (auto& [width, numbers] : numbers_by_width) {
        // Two members can carry the same number, such as a path listed twice. They must be reduced
        // to one here, since GroupFrameNumbers wants strictly rising numbers; the lookup by number
        // further down still gives both the same id.
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        const std::vector<uint64_t> firsts = GroupFrameNumbers(numbers, group.first_cleanly_separated);
        std::unordered_map<uint64_t, uint64_t>& ids = ids_by_width[width];
        for (std::size_t k = 0; k < numbers.size(); ++k) ids[numbers[k]] = firsts[k];
    }
    for (std::size_t m = 0; m < group.members.size(); ++m) {
        const NumberedMember& member = group.members[m];
        const uint64_t id = ids_by_width[widths[m]].at(member.number);
        keys[member.input_index] = group.key + "|" + std::to_string(widths[m]) + "|" + std::to_string(id);
    }
}

}  // namespace

std::vector<uint64_t> GroupFrameNumbers(const std::vector<uint64_t>& numbers, bool allow_steps) {
    std::vector<uint64_t> firsts(numbers.size(), 1);
    std::vector<std::size_t> loose;
    std::size_t i = 0;
    while (i < numbers.size()) {
        const uint64_t first = numbers[i];
        std::size_t end = i + 1;
        // A run of n files may span at most 2n numbers, counted from its first: 4 for two files, 6
        // for three. So 1, 2, 10 breaks before 10, whose span of 10 exceeds 6. The unsigned
        // subtraction relies on rising input.
        for (uint64_t added = 0; end < numbers.size() && numbers[end] - first + 1 <= 4 + 2 * added; ++added) ++end;
        // A window without two consecutive numbers is no dense run: its numbers stay on their own
        // and go to the stepped search.
        bool has_neighbours = false;
        for (std::size_t k = i + 1; k < end; ++k) has_neighbours |= numbers[k] - numbers[k - 1] == 1;
        for (std::size_t k = i; k < end; ++k) {
            firsts[k] = has_neighbours ? first : numbers[k];
            if (!has_neighbours) loose.push_back(k);
        }
        i = end;
    }
    if (!allow_steps) return firsts;
    std::size_t k = 0;
    while (k < loose.size()) {
        std::size_t last = k;
        if (k + 1 < loose.size()) {
            const uint64_t step = numbers[loose[k + 1]] - numbers[loose[k]];
            if (step >= 2 && step <= 5) {
                last = k + 1;
                while (last + 1 < loose.size() && numbers[loose[last + 1]] - numbers[loose[last]] == step) ++last;
            }
        }
        // Three frames make a stepped run. After a shorter one k moves on by one, so the last of a
        // failed pair can start the next run: in 10, 15, 17, 19 the pair 10, 15 fails at step 5
        // and 15, 17, 19 then share first number 15.
        if (last - k + 1 >= 3) {
            for (std::size_t t = k; t <= last; ++t) firsts[loose[t]] = numbers[loose[k]];
            k = last + 1;
        } else {
            ++k;
        }
    }
    return firsts;
}

std::string FrameNumberTextOfPath(std::string_view path) {
    const std::string_view name = NameOf(path);
    const std::optional<FrameDigits> digits = FrameDigitsOfName(name);
    return digits ? std::string(name.substr(digits->pos, digits->length)) : std::string();
}

std::string ClipPathKey(std::string_view path) { return NormalizePathKey(path); }

std::vector<int64_t> SequenceGroupsOfPaths(const std::vector<std::string>& paths, bool normalise) {
    std::vector<std::string> keys(paths.size());
    std::vector<NumberedGroup> groups;
    std::unordered_map<std::string, std::size_t> group_of_key;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string path = paths[i];
        if (normalise) std::replace(path.begin(), path.end(), '\\', '/');
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
        const std::optional<FrameDigits> digits = FrameDigitsOfName(name);
        if (!digits) {
            // The "s|" and "f|" starts keep a single file's key from equalling a numbered one.
            keys[i] = "s|" + path;
            continue;
        }
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string key = "f|" + folder + "|" + std::string(name.substr(0, digits->pos)) + "|" +
                                std::string(name.substr(digits->pos + digits->length));
        auto [found, inserted] = group_of_key.try_emplace(key, groups.size());
        // The first file of a group decides for all of it whether stepped runs are allowed.
        if (inserted) groups.push_back(NumberedGroup{key, digits->cleanly_separated, {}});
        std::string digit_text(name.substr(digits->pos, digits->length));
        const uint64_t number = std::stoull(digit_text);
        groups[found->second].members.push_back(NumberedMember{i, std::move(digit_text), number});
    }
    for (const NumberedGroup& group : groups) KeyGroupMembers(group, keys);

    std::vector<int64_t> numbers(paths.size());
    std::unordered_map<std::string, int64_t> number_of_key;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The size is read before the insert, so a new key gets the next free number, and a known
        // key keeps its old one.
        numbers[i] = number_of_key.try_emplace(keys[i], static_cast<int64_t>(number_of_key.size())).first->second;
    }
    return numbers;
}
