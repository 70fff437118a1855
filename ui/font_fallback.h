#pragma once
// What every interface face carries besides its own glyphs: the character
// ranges the program's texts and its users' typing need, fallback faces merged
// in for what a face lacks, and a box drawn for any character still missing,
// which is logged once ("missing glyph U+XXXX").
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;
typedef unsigned short ImWchar16;

// The ranges every face is loaded with (pairs, ending with 0), with or
// without the ten digits (a face whose digits come from another file).
const ImWchar16* InterfaceGlyphRanges(bool with_digits);

// The faces that fill in what a face lacks, first wins: DejaVu Sans, then the
// faces of other scripts (ScriptFallbackFacePaths), so that what a user types
// in any script comes out in burn-ins and baked drawings in its script's face,
// then Symbola for the dingbats the others have not. Only the existing files.
std::vector<std::string> FallbackFacePaths();
// The faces of the scripts DejaVu Sans lacks: the CJK face, then Thai (Loma of
// fonts-tlwg-loma-ttf, else Noto Sans Thai) and Devanagari (Lohit Devanagari
// of fonts-lohit-deva, else Noto Sans Devanagari). Only the existing files.
std::vector<std::string> ScriptFallbackFacePaths();
// Noto Sans CJK (fonts-noto-cjk), else Droid Sans Fallback; "" without either.
std::string CjkFallbackFacePath();
// Whether a face that fills in is sized by its capitals (FillInScale): every
// face but Symbola's dingbats, which keep the line height the icons drawn
// with them were laid out for.
bool SizedByCapitals(const std::string& path);

// Merges the fallback faces into the face last added to `atlas` at its glyph
// offset, each at the size FillInScale gives it; the faces added later for
// what a text shows are sized alike. A fallback that is the face's own file
// is skipped.
void MergeFallbackFaces(ImFontAtlas* atlas, float size_pixels, float glyph_offset_y, const std::string& own_path);

// Builds the atlas with a box glyph in every face for the characters it has
// not (ImGui draws its replacement character, U+FFFD, for those, and that is
// the box) and the shaped glyphs asked for so far. Returns false when the atlas cannot be built.
bool BuildInterfaceAtlas(ImFontAtlas* atlas);

// The characters of `text` that `font` has no glyph for (code points above
// U+FFFF never have one: the atlas holds 16-bit characters).
std::vector<char32_t> MissingGlyphs(const ImFont* font, std::string_view text);

// Notes the characters of a drawn text that `font` lacks: one an installed
// face holds is wanted for the next frame's atlas (AddWantedGlyphs); one no
// face holds stays a box and is logged ("[Fonts] missing glyph U+XXXX") once
// for the process.
void NoteMissingGlyphs(const ImFont* font, std::string_view text);

// Merges into every face of `atlas` the wanted characters' glyphs from the
// faces fontconfig finds for them, and rebuilds the atlas: only when a text
// shows characters no face had or shaped glyphs the atlas lacks
// (shaped_screen_text.h), and each character is asked for once per atlas.
// True when the atlas was rebuilt and its texture must be uploaded again.
// Not between a frame's start and its rendering (the atlas is locked).
// It also closes the frame for BoxesOfLastFrame.
bool AddWantedGlyphs(ImFontAtlas* atlas);

// Forgets the characters wanted so far: they were drawn with faces being
// loaded anew (or with another atlas), and a frame that still draws one
// wants it again.
void ForgetWantedGlyphs();

// Gives `font`, added to `atlas` after AddWantedGlyphs grew it, the
// characters the atlas's other faces were given; the next build draws them.
void MergeAtlasAdditionsInto(ImFontAtlas* atlas, ImFont* font);

// The characters the last whole frame drew as boxes.
std::vector<char32_t> BoxesOfLastFrame();

// "U+XXXX".
std::string CodePointName(char32_t code_point);

// The log line for a missing character.
std::string MissingGlyphLine(char32_t code_point);
