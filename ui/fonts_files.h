#pragma once
// Finding font files by name in the user's and the system's font folders.
#include <string>
#include <vector>

// For each name in order, the first file of exactly that name in the folders
// (searched in order, each with its subfolders). Names not found are left out.
std::vector<std::string> FindFontFiles(const std::vector<std::string>& names, const std::vector<std::string>& folders);

// The file names tried for the brand lockup: weight 0 is the 600 (semibold)
// face, weight 1 the 300 (light) face; any other weight gives none. The
// player's own faces come first, then common Linux faces of that weight.
std::vector<std::string> BrandFontCandidateNames(int weight);
// The candidate files of that weight found in the font folders, in order of
// preference; LoadBrandFonts takes the first that loads.
std::vector<std::string> BrandFontCandidates(int weight);

// The interface faces found in the font folders, in order of preference.
std::vector<std::string> InterfaceFaceCandidates();
