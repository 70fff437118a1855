#pragma once
// UTF-8 text as glyph items for the PDF notes file's built-in fonts: Western
// text in Helvetica (WinAnsiEncoding), the rest in the built-in Japanese,
// Chinese and Korean fonts, "?" where no font has the character.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PdfGlyph {
    int32_t script = 0;  // 0 WinAnsi; 1 Japanese, 2 Simplified Chinese, 3 Traditional Chinese, 4 Korean
    std::string bytes;   // one byte, two for a CJK code, "?" when replaced, empty for a line break
    bool line_break = false;
    bool blank = false;
    bool replaced = false;
};

struct PdfCjkFont {
    const char* encoding;
    const char* font;
};
// The encoding and font of scripts 1..4.
const PdfCjkFont& PdfCjkFontOf(int32_t script);

using PdfCodeFunction = std::function<int32_t(int32_t script, char32_t code_point)>;
std::vector<PdfGlyph> PdfGlyphItems(const std::string& text, const PdfCodeFunction& code_of);
std::vector<PdfGlyph> PdfGlyphItemsOf(const std::string& text);

// The double-byte code of the character in the script's encoding, or -1.
int32_t PdfCjkCodeOf(int32_t script, char32_t code_point);

// One byte per character for the title attribute: Latin-1 or "?".
std::string PdfInfoText(const std::string& text);
