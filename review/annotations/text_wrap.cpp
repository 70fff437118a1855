#include "review/annotations/text_wrap.h"

namespace {

// Bytes of the UTF-8 character starting at `at` (a stray byte counts alone).
std::size_t CharacterBytes(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// The longest start of `line` that fits, cut at a character boundary; never empty.
std::size_t FittingCharacters(std::string_view line, float width, const TextPieceSize& measure) {
    std::size_t cut = CharacterBytes(line, 0);
    for (std::size_t next = cut; next < line.size(); cut = next) {
        next = cut + CharacterBytes(line, cut);
        if (measure(line.substr(0, next)).first > width) break;
    }
    return cut;
}

// The end of the longest start of `line` that fits and ends before a space; 0 when none.
std::size_t FittingWords(std::string_view line, float width, const TextPieceSize& measure) {
    std::size_t fitting = 0;
    for (std::size_t space = line.find(' ', 1); space != std::string_view::npos; space = line.find(' ', space + 1)) {
        if (line[space - 1] == ' ') continue;
        if (measure(line.substr(0, space)).first > width) break;
        fitting = space;
    }
    return fitting;
}

void WrapOneLine(std::string_view line, float width, const TextPieceSize& measure, WrappedText& wrapped) {
    std::pair<float, float> size = measure(line);
    while (size.first > width) {
        const std::size_t words = FittingWords(line, width, measure);
        const std::size_t cut = words > 0 ? words : FittingCharacters(line, width, measure);
        wrapped.lines.push_back(line.substr(0, cut));
        wrapped.sizes.push_back(measure(wrapped.lines.back()));
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) return;
        size = measure(line);
    }
    wrapped.lines.push_back(line);
    wrapped.sizes.push_back(size);
}

}  // namespace

WrappedText WrapTextLines(std::string_view text, float width, const TextPieceSize& measure) {
    WrappedText lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        WrapOneLine(text.substr(start, end - start), width, measure, lines);
    WrapOneLine(text.substr(start), width, measure, lines);
    return lines;
}
