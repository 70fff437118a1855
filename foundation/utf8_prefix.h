#pragma once
// Cutting text to a byte limit, or by its last character, without splitting
// a UTF-8 character.
#include <cstddef>
#include <string>
#include <string_view>

// At most `limit` bytes of the text, cut back while the byte at the cut
// continues a character.
std::string CutUtf8Prefix(std::string_view text, std::size_t limit);

// Removes the text's last character, all of its bytes; nothing when empty.
void DropLastUtf8Character(std::string& text);

// The text when it holds at most `most` characters (code points); otherwise
// its first `most` - 3 characters followed by "...". Counting characters, not
// bytes, keeps a name of wide letters as long on screen as a plain one.
std::string CutUtf8Characters(std::string_view text, std::size_t most);
