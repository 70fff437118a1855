#pragma once
// Where the interface's font files are: the program's own faces shipped
// beside it, the system faces that stand in for them, the brand lockup faces
// and the text tool's families.
#include <functional>
#include <string>
#include <vector>

// The program's own faces, each an existing file's full path or empty.
struct InterfaceFontFiles {
    std::string regular;   // "fonts/geist/Geist-Regular.ttf"
    std::string digits;    // "fonts/geist/GeistMono-Regular.ttf": its digits replace the regular face's
    std::string mono;      // the monospaced face: the same file as the digit face
    std::string semibold;  // "fonts/geist/Geist-SemiBold.ttf", for the brand lockup
    std::string light;     // "fonts/geist/Geist-Light.ttf", for the brand lockup
};

// Resolves a shipped file's relative name to a path (FindResourceFile).
using ResourceResolver = std::function<std::string(const std::string& relative)>;

// Each name resolved with `resolve`, kept only when the path exists (as any
// kind of file system entry).
InterfaceFontFiles FindInterfaceFontFiles(const ResourceResolver& resolve);
// The same with the program's resource lookup.
InterfaceFontFiles FindInterfaceFontFiles();

// A font path and the places other distributions keep the same file: the path
// itself, then for "/usr/share/fonts/truetype/<folder>/<file>" the Fedora-style
// folder of the Liberation or DejaVu family, then "/usr/share/fonts/<folder>/<file>".
std::vector<std::string> LinuxFontCandidates(const std::string& path);

// The brand lockup's system faces when the program's own are missing: face 0
// is the 600 (semibold) face, face 1 the 300 (light) face; `windows` picks the
// Windows list. This system has no light face.
std::vector<std::string> LockupFaceCandidates(int face, bool windows);

// The system faces standing in for the interface face when the program's own
// is missing, in order of preference: on Windows Segoe UI then Arial; here
// DejaVu Sans (Debian's fonts-dejavu-core) then Liberation Sans (fonts-liberation,
// metric-compatible with Arial), each with its other-distribution places.
std::vector<std::string> InterfaceFaceStandIns(bool windows);

// The text tool's families and styles.
inline constexpr int kTextToolFamilyCount = 5;  // 0 Default, 1 Arial, 2 Times New Roman, 3 Consolas, 4 Handwritten
inline constexpr int kTextToolStyleCount = 4;   // regular, bold, italic, bold italic

// The style index of a text: (italic ? 2 : 0) + (bold ? 1 : 0).
int TextToolStyleIndex(bool bold, bool italic);
// The font file of families 1 to 4 on this system (the Liberation faces and
// Microsoft's core fonts for the handwritten family); empty for family 0 or
// out of range.
std::string TextToolFontPath(int family, int style);

// The first candidate that exists as a regular file, or empty.
std::string FirstExistingFile(const std::vector<std::string>& candidates);

// The whole file in one read (a font file is a few megabytes; reading it
// character by character cost a tenth of a second at start); empty when it
// cannot be read.
std::vector<char> ReadFontFileBytes(const std::string& path);
