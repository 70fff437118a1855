#pragma once
// The glyphs a notes PDF's embedded TrueType face must keep besides those its
// texts name. The PDF library subsets each face to the glyphs drawn and the
// parts of the composite ones, but it drops a part whose glyph number is
// 32768 or more: the large CJK faces (Droid Sans Fallback holds 49,000
// glyphs) build many ideographs from such parts, and 語 came out without 言.
typedef struct _HPDF_Dict_Rec* HPDF_Dict;

// Marks as used, in the face behind `font`, every glyph a used composite
// glyph is built from (and the parts of those parts). Call it once every
// text is drawn and before the document is saved; a font that is not an
// embedded TrueType face is left as it is.
void KeepCompositeGlyphParts(HPDF_Dict font);
