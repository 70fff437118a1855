#pragma once
// The ToUnicode map of the notes PDF's embedded fonts. The PDF library gives
// each UTF-8 face a map written as a CID map ("begincidrange", every code to
// 0), which readers refuse with a warning on every page and then guess the
// text. The faces write each character as its Unicode code (two bytes), so
// the right map sends every code to itself; it is written here in the
// PDF reference's form and put in the library's place. Glyphs that no
// character names (shaped conjuncts) take private-use codes of their own,
// each read back as the letters it stands for.
#include <cstdint>
#include <map>
#include <string>

typedef struct _HPDF_Doc_Rec* HPDF_Doc;
typedef struct _HPDF_Dict_Rec* HPDF_Dict;

// Codes of a face read back as other letters than their own.
using CodeLetters = std::map<uint16_t, std::u32string>;

// The map's text: two-byte codes 0000..FFFF, each to the same UTF-16 unit
// unless `own` reads it otherwise, as blocks of at most 100 entries; a
// first byte without such a code is one range. The surrogate codes
// D800..DFFF are left out (no character is one).
std::string UnicodeCMap(const CodeLetters& own = {});

// Gives the UTF-8 face `font` of `doc` the map above, compressed like the
// document's other streams. False (the face keeps its former map) when the
// library refused a step.
bool ReplaceToUnicodeMap(HPDF_Doc doc, HPDF_Dict font, const CodeLetters& own = {});
