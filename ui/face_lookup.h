#pragma once
// Which installed font file holds a character, as fontconfig answers: the
// faces the program loads at start cover the Latin, Greek and Cyrillic
// scripts; the others (CJK above all) come from whatever the system has.
#include <optional>
#include <string>

struct CoveringFace {
    std::string path;
    int index = 0;  // the face's number inside a collection file (.ttc)
    bool operator==(const CoveringFace&) const = default;
};

// libharu embeds only faces with TrueType outlines; the interface's
// rasterizer reads CFF outlines as well.
enum class FaceOutlines { kAny, kTrueTypeOnly };

// The face fontconfig prefers for the character among the installed faces
// that hold it; none when no face does. Answers are kept for the process.
std::optional<CoveringFace> FaceCovering(char32_t code_point, FaceOutlines outlines);

// Whether the face file (its first face) holds the character; false for a
// file fontconfig does not know.
bool FaceHolds(const std::string& path, char32_t code_point);
