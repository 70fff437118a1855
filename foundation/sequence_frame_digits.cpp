/*
 * Picks names, versions and frame numbers out of file names, with FrameDigitsOfName as the one
 * place that decides which digits are a frame number. The sequence name, the frame number and the
 * sequence key are all cut from the range it returns, so a change to its rule moves all three
 * together. It calls FindVersionToken only for digits glued to a word, to tell a version from a
 * frame.
 */
#include "foundation/sequence_frame_digits.h"

#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

// FrameNumberOfName relies on this limit: ten digits could exceed 32 bits.
constexpr std::size_t kMaxFrameDigits = 9;
constexpr std::size_t kMinGluedDigits = 4;

bool IsFrameDigit(char c) { return c >= '0' && c <= '9'; }

bool IsCleanSeparator(char c) { return c == '.' || c == ' ' || c == '-' || c == '_'; }

}  // namespace

std::optional<FrameDigits> FrameDigitsOfName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    std::size_t start = dot;
    while (start > 0 && IsFrameDigit(name[start - 1]) && dot - start <= kMaxFrameDigits) --start;
    const std::size_t length = dot - start;
    // The walk back stops after ten digits, so a longer run arrives here as length 10 and is
    // refused instead of losing its front digits.
    if (length == 0 || length > kMaxFrameDigits) return std::nullopt;
    FrameDigits digits{start, length, start == 0 || IsCleanSeparator(name[start - 1])};
    if (digits.cleanly_separated) return digits;
    if (length < kMinGluedDigits) return std::nullopt;
    std::size_t version_pos = 0;
    std::size_t version_length = 0;
    // In "comp_v0012.exr" the token starts at 5 with length 5 and so ends at 10, where the last
    // dot stands.
    if (FindVersionToken(name, version_pos, version_length) && version_pos + version_length == dot) {
        return std::nullopt;  // the digits are a version number, not a frame
    }
    return digits;
}

bool FindSequenceFrameDigits(std::string_view name, std::size_t& pos, std::size_t& length) {
    const std::optional<FrameDigits> digits = FrameDigitsOfName(name);
    if (!digits) return false;
    pos = digits->pos;
    length = digits->length;
    return true;
}

bool FindVersionToken(std::string_view name, std::size_t& pos, std::size_t& length) {
    bool found = false;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        const bool letter = name[i] == 'v' || name[i] == 'V';
        // The "v" in "rev3" follows a letter, so it starts no version.
        const bool starts_word = i == 0 || name[i - 1] == '_' || name[i - 1] == '.' || name[i - 1] == '-';
        if (!letter || !starts_word || !IsFrameDigit(name[i + 1])) continue;
        std::size_t end = i + 1;
        while (end < name.size() && IsFrameDigit(name[end])) ++end;
        // Later matches overwrite earlier ones, so the last token wins; without a match both
        // outputs stay untouched.
        pos = i;
        length = end - i;
        found = true;
    }
    return found;
}

std::string VersionTokenOf(std::string_view name) {
    std::size_t pos = 0;
    std::size_t length = 0;
    if (!FindVersionToken(name, pos, length)) return {};
    return ToLowerAscii(name.substr(pos, length));
}

std::string SequenceNameOfFile(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    const std::optional<FrameDigits> digits = FrameDigitsOfName(file_name);
    if (!digits || digits->pos == 0) return std::string(stem);
    std::size_t end = digits->pos;
    const char before = file_name[end - 1];
    // Only one separator goes, and "_0001.exr" keeps its "_" because the name would otherwise be
    // empty.
    if (end > 1 && (before == '.' || before == '_' || before == '-' || before == ' ')) --end;
    return std::string(file_name.substr(0, end));
}

std::string ClipNameOfFile(std::string_view file_name, bool sequence) {
    if (sequence) return SequenceNameOfFile(file_name);
    const std::size_t dot = file_name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? file_name : file_name.substr(0, dot));
}

uint32_t FrameNumberOfName(std::string_view path, bool either_separator) {
    const std::string name = FileNameAfterSeparator(path, either_separator);
    const std::optional<FrameDigits> digits = FrameDigitsOfName(name);
    // A real frame 0 gives the same result, so 0 does not prove that digits are missing.
    if (!digits) return 0;
    uint32_t number = 0;  // at most 9 digits: always fits
    for (std::size_t i = digits->pos; i < digits->pos + digits->length; ++i) {
        number = number * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    return number;
}

std::string SequenceKeyOfPath(std::string_view path) {
    std::string name = FileNameOf(path);
    // Both dots stay, so "plate.1.exr" and "plate.0001.exr" share "plate..exr", which differs from
    // "plate.exr".
    if (const std::optional<FrameDigits> digits = FrameDigitsOfName(name)) name.erase(digits->pos, digits->length);
    return FolderOf(path) + "|" + name;
}
