/*
 * Shortens UTF-8 text by bytes or characters, finding boundaries by the top two bits: a byte of
 * the form 10xxxxxx continues a character.
 */
#include "foundation/utf8_prefix.h"

std::string CutUtf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // text[end] is the first byte dropped; while it continues a character, the cut moves back to
    // that character's start.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

void DropLastUtf8Character(std::string& text) {
    if (text.empty()) return;
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    text.resize(start);
}

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string CutUtf8Characters(std::string_view text, std::size_t most) {
    const std::size_t keep = most > 3 ? most - 3 : 0;
    std::size_t characters = 0, keep_end = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!StartsCharacter(text[i])) continue;
        // With `most` 5, `keep` is 2, so "abcdef" becomes "ab...".
        if (characters == keep) keep_end = i;
        if (++characters > most) return std::string(text.substr(0, keep_end)) + "...";
    }
    return std::string(text);
}
