/*
 * Finds the frame number in a file name and cuts it out, so that frames of one sequence in one
 * folder share a key.
 */
#include "settings/launch_files_sequence.h"

#include "foundation/paths.h"

namespace {

constexpr std::size_t kMaxFrameDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// In "shot_v012.exr" the "v" follows "_", so 012 is a version; in "rev012.exr" it follows "e", so
// 012 counts as a frame number.
bool IsVersionMark(std::string_view name, std::size_t digits_start) {
    if (digits_start == 0) return false;
    const char mark = name[digits_start - 1];
    if (mark != 'v' && mark != 'V') return false;
    if (digits_start == 1) return true;
    const char before = name[digits_start - 2];
    return before == '_' || before == '.' || before == '-';
}

}  // namespace

bool FindSequenceFrameDigits(std::string_view file_name, std::size_t& position, std::size_t& length) {
    const std::size_t dot = file_name.rfind('.');
    // A dot at the very start opens no extension, so ".0010" ends in frame digits.
    const std::size_t end = dot == std::string_view::npos || dot == 0 ? file_name.size() : dot;
    std::size_t start = end;
    while (start > 0 && IsDigit(file_name[start - 1])) --start;
    const std::size_t count = end - start;
    // Position and length stay untouched on refusal.
    if (count == 0 || count > kMaxFrameDigits || IsVersionMark(file_name, start)) return false;
    position = start;
    length = count;
    return true;
}

std::string SequenceKeyOfPath(std::string_view path) {
    std::string name = FileNameOf(path);
    std::size_t position = 0;
    std::size_t length = 0;
    if (FindSequenceFrameDigits(name, position, length)) name.erase(position, length);
    return FolderOf(path) + "|" + name;
}
