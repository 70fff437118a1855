#pragma once
// Text of the scripts whose letters join or reorder (Devanagari, Bengali and
// the other Indic scripts, Sinhala, Thai, Lao, Tibetan, Myanmar, Khmer) as the
// screen draws it. Dear ImGui sets one atlas glyph per character, so a vowel
// sign stands after the consonant it goes before and a conjunct falls apart
// into letters and viramas. Such a stretch is shaped by HarfBuzz in the face
// that holds its letters (ShapeLine) and drawn glyph by glyph at its shaped
// places from glyphs the font atlas holds by face and glyph index; the rest
// of the text is drawn by the library as before. Every drawn text reaches
// this through the draw list's wrapped AddText (drawn_text_watch.cpp), so
// names, notes, fields, chat and drawings on the picture are shaped alike.
// Main thread, as drawing is.
#include <cstddef>
#include <string_view>
#include <vector>

#include <imgui.h>

// Whether `text` holds a letter of those scripts.
bool NeedsShaping(std::string_view text);

// Whether `text` is drawn here rather than by the library: it needs shaping,
// or it holds right-to-left letters, each of its lines then drawn in the
// order it is read (VisualCharacters) in its paragraph's direction, taken
// from the paragraph's first strong letter as the notes and burn-ins do. A
// file name in a row, a track header or a note card reads as it is written.
bool DrawnHere(std::string_view text);

// While one lives, drawn text is taken as already in the order it is seen
// (a painter that reordered it, or a field drawn over as it is seen) and
// is not reordered again; it is still shaped.
class TextAlreadySeen {
public:
    TextAlreadySeen();
    ~TextAlreadySeen();
    TextAlreadySeen(const TextAlreadySeen&) = delete;
    TextAlreadySeen& operator=(const TextAlreadySeen&) = delete;
};

// Draws `text` as ImDrawList::AddText would (a null font is the list's), its
// stretches of those scripts shaped and its lines in reading order. A glyph the atlas does not hold yet is
// asked for the next build (ShapedGlyphsWanted) and its stretch drawn letter
// by letter this frame.
void AddShapedText(ImDrawList* list, const ImFont* font, float size, ImVec2 pos, ImU32 colour, std::string_view text,
                   float wrap_width, const ImVec4* clip);

// The size `text` is drawn at by AddShapedText (joined Arabic
// letters are narrower than the same letters apart), for the
// library's measure of it: a name fitted to its row must fit as it is drawn.
// With a positive `wrap_width` the text is broken as AddShapedText breaks it.
ImVec2 ShapedTextSize(const ImFont* font, float size, std::string_view text, float wrap_width = 0.0f);

// Where a character of a line is drawn by AddShapedText: the left and right
// ends of the cluster it is drawn in, from the line's left end, and the index
// of that cluster's first character. A consonant with its vowel signs, or a
// conjunct's letters, are one cluster, as HarfBuzz shaped them (a vowel sign
// drawn before its consonant included); every other character is a cluster
// of its own. A caret stands only between clusters.
struct DrawnCell {
    float left = 0.0f, right = 0.0f;
    std::size_t cluster = 0;
};

// Per character of `line` (one line, in the order it is seen), as drawn at `size`.
std::vector<DrawnCell> DrawnCells(const ImFont* font, float size, std::string_view line);

// Whether a glyph was asked for that `atlas` does not hold.
bool ShapedGlyphsWanted(const ImFontAtlas* atlas);

// Around the atlas's build: a place reserved for every shaped glyph asked
// for, then each one drawn into the built texture.
void ReserveShapedGlyphs(ImFontAtlas* atlas);
void PaintShapedGlyphs(ImFontAtlas* atlas);
