#pragma once
// What the notes PDF's text reads back as where its glyphs are not its
// letters: the scripts it sets as the glyphs a shaper picks, the joined
// Arabic forms, and the letters each shaped glyph stands for.
#include <string>
#include <vector>

#include "ui/shaped_line.h"

// A letter of the scripts whose vowel signs, conjuncts and marks take their
// form and place from their neighbours (Devanagari to Sinhala, Thai, Lao,
// Tibetan, Myanmar, Khmer).
bool TakesFormFromNeighbours(char32_t c);
bool HoldsShapedScript(const std::u32string& letters);

// The joined Arabic forms a right-to-left run is set in: they read back as
// the letters typed, never as themselves, or a search for the typed word fails.
bool IsJoinedForm(char32_t c);

// The letters each glyph of a shaped run reads back as, in the order drawn:
// a cluster's letters go one a glyph, its last glyph taking what is left, so
// the glyphs read in turn give the cluster's letters in their typed order
// (the i sign drawn before its consonant reads as the consonant); a glyph
// left without one reads as a joiner.
std::vector<std::u32string> LettersOfGlyphs(const ShapedLine& line, const std::u32string& letters);
