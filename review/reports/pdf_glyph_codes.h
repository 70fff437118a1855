#pragma once
// Codes for glyphs a shaper picked that no character of their face names: a
// conjunct, a half form, a vowel sign drawn before its consonant. The notes
// PDF writes a face's text as Unicode codes, which the font turns into
// glyphs by the face's own character map, so such a glyph takes a
// private-use code of its own, together with the letters it stands for.
// Before the document is saved the font's code-to-glyph map, its widths and
// its ToUnicode map are made to know these codes, so the page draws the
// shaped glyphs and its text still reads back as the letters typed. A
// character the text is set in for its shape (an Arabic letter's joined
// form) reads back as the letters it was typed as, in the same way.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

typedef struct _HPDF_Doc_Rec* HPDF_Doc;
typedef struct _HPDF_Dict_Rec* HPDF_Dict;

class PdfGlyphCodes {
public:
    // The code that draws `glyph`, `width` thousandths of an em wide, and
    // reads back as `letters`; 0 once the private-use codes are spent.
    uint16_t CodeOf(uint16_t glyph, const std::u32string& letters, int width);

    // Makes the character `code` of the face read back as `letters`.
    void ReadAs(char32_t code, const std::u32string& letters);

    // Makes the UTF-8 TrueType `font` of `doc` draw, measure, embed and read
    // back every code given out. False when the font is not such a face.
    bool WriteInto(HPDF_Doc doc, HPDF_Dict font) const;

private:
    struct Code {
        uint16_t glyph = 0;
        int width = 0;
        std::u32string letters;
    };
    std::map<std::pair<uint16_t, std::u32string>, uint16_t> known_;
    std::map<uint16_t, Code> codes_;
    std::map<uint16_t, std::u32string> readings_;
};
