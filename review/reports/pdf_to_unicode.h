#pragma once
// The ToUnicode map of the notes PDF's embedded fonts. The PDF library gives
// each UTF-8 face a map written as a CID map ("begincidrange", every code to
// 0), which readers refuse with a warning on every page and then guess the
// text. The faces write each character as its Unicode code (two bytes), so
// the right map sends every code to itself; it is written here in the
// PDF reference's form and put in the library's place.
#include <string>

typedef struct _HPDF_Doc_Rec* HPDF_Doc;
typedef struct _HPDF_Dict_Rec* HPDF_Dict;

// The map's text: two-byte codes 0000..FFFF, each to the same UTF-16 unit,
// as "beginbfrange" blocks of at most 100 ranges that each keep their first
// byte; the surrogate codes D800..DFFF are left out (no character is one).
std::string IdentityUnicodeCMap();

// Gives the UTF-8 face `font` of `doc` the map above, compressed like the
// document's other streams. False (the face keeps the library's map) when
// the library refused a step.
bool ReplaceToUnicodeMap(HPDF_Doc doc, HPDF_Dict font);
