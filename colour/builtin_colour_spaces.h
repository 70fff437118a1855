#pragma once
// The vocabulary of the player's own colour pipeline, which works without any
// OpenColorIO configuration: every picture is read in one of eight built-in
// input spaces, converted to linear ACEScg, graded there, and shown in one of
// eight built-in display and output spaces.
//
// The indices into the two lists are what rows, export jobs, session messages
// and the viewer program carry, so their order never changes (see
// GradeInputSpace and GradeDisplaySpace). The lists are built once, on first
// use from any thread, and never change; everything here is safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The eight input labels, index 0 "Linear ACEScg" to 7 "ARRI LogC4".
const std::vector<std::string>& BuiltinInputSpaceNames();
// The eight display and output labels, index 0 "Linear ACEScg" to 7
// "ACES 2.0 SDR (sRGB)"; entries 0 and 1 carry the labels of input spaces 0 and 1.
const std::vector<std::string>& DisplaySpaceNames();
// Pointers to the texts of BuiltinInputSpaceNames, in the same order, for the
// interface's combo boxes.
const std::vector<const char*>& ColorSpaceChoices();

// The name as names are compared: only ASCII letters and digits kept, the
// letters lowered ("ARRI LogC3 (EI 800)" gives "arrilogc3ei800").
std::string FoldColorSpaceName(std::string_view name);

// The index in `list` (BuiltinInputSpaceNames or DisplaySpaceNames) that the
// name stands for, compared folded: a label of the list, a decimal number
// within the list, or a known alias whose label is in the list. -1 otherwise,
// and for an empty name or one made only of punctuation.
int32_t BuiltinSpaceIndexOf(std::string_view name, const std::vector<std::string>& list);

// The name OpenColorIO's built-in studio configuration gives the built-in
// input space at `index`; the label itself for the space it does not know
// (4, ProPhoto RGB); an empty text for an index outside the list.
std::string BuiltinSpaceOcioName(int32_t index);
