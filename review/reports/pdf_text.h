#pragma once
// UTF-8 text as glyph items for the PDF notes file's embedded TrueType faces:
// the main face (DejaVu Sans) for what it holds, another installed face for a
// character it lacks (CJK above all), "?" where no face has the character.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PdfGlyph {
    int32_t face = 0;   // 0 the main face; 1 and on the document's other faces in the order first met
    std::string bytes;  // the character in UTF-8, "?" when replaced, empty for a line break
    bool line_break = false;
    bool blank = false;
    bool replaced = false;
    bool breaks_after = false;  // a CJK character: a line may end after it
};

// The face of a character: 0 the main face, 1 and on another face, -1 none.
using PdfFaceFinder = std::function<int32_t(char32_t code_point)>;
std::vector<PdfGlyph> PdfGlyphItems(const std::string& text, const PdfFaceFinder& face_of);

// A text string of the document's Info dictionary (its title): UTF-16BE
// behind the byte-order mark FE FF, every character kept (those past U+FFFF
// as surrogate pairs), so a reader shows every script the title holds.
std::string PdfInfoText(const std::string& text);

// Makes `text` the title of `doc`, as a hex string of the bytes above: the
// library's own setter takes a C string, which ends at the first zero byte
// of UTF-16 and, with no encoder, writes one byte per character, turning
// other scripts into "?". The Info dictionary exists once the creator is
// set; before, nothing is written.
typedef struct _HPDF_Doc_Rec* HPDF_Doc;
void SetPdfInfoTitle(HPDF_Doc doc, const std::string& text);
