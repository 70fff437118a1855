#pragma once
// Cutting text to a byte limit without splitting a UTF-8 character.
#include <cstddef>
#include <string>
#include <string_view>

// At most `limit` bytes of the text, cut back while the byte at the cut
// continues a character.
std::string CutUtf8Prefix(std::string_view text, std::size_t limit);
