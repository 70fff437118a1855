/*
 * Decides which font files to use and reads their bytes, without parsing them. The program's own
 * faces are located through a resolver, while system faces come as ordered lists of fixed paths
 * from which FirstExistingFile picks. A missing file shows up as an empty string or an empty
 * vector, so callers test for emptiness. The order within each list is the order of preference.
 */
#include "ui/fonts_files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/resource_file.h"

namespace {

// The error code overload reports a failed status lookup without throwing. Unlike
// FirstExistingFile, this also accepts a directory.
bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::status(path, error));
}

std::string ResolvedIfExists(const ResourceResolver& resolve, const char* relative) {
    const std::string path = resolve ? resolve(relative) : std::string();
    return Exists(path) ? path : std::string();
}

// Starting rfind at position 0 allows a match only there, so the rest of the text is not searched.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";

}  // namespace

// Each file is looked up on its own, so one missing face leaves the others usable.
InterfaceFontFiles FindInterfaceFontFiles(const ResourceResolver& resolve) {
    InterfaceFontFiles files;
    files.regular = ResolvedIfExists(resolve, "fonts/geist/Geist-Regular.ttf");
    files.digits = ResolvedIfExists(resolve, "fonts/geist/GeistMono-Regular.ttf");
    // One monospaced file serves both as the digits of the regular face and as the mono face, so
    // both are present or absent together.
    files.mono = files.digits;
    files.semibold = ResolvedIfExists(resolve, "fonts/geist/Geist-SemiBold.ttf");
    files.light = ResolvedIfExists(resolve, "fonts/geist/Geist-Light.ttf");
    return files;
}

InterfaceFontFiles FindInterfaceFontFiles() {
    return FindInterfaceFontFiles([](const std::string& relative) { return FindResourceFile(relative); });
}

// Lists the places where distributions keep the same file, the given path first.
// "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" is followed by
// "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf" and
// "/usr/share/fonts/dejavu/DejaVuSans.ttf". A path outside the truetype root, or not exactly one
// folder deep, comes back alone.
std::vector<std::string> LinuxFontCandidates(const std::string& path) {
    std::vector<std::string> candidates{path};
    const std::string root = "/usr/share/fonts/truetype/";
    if (!StartsWith(path, root)) return candidates;
    const std::string rest = path.substr(root.size());
    const std::size_t slash = rest.find('/');
    // Refuses a path with no folder, an empty folder name or nothing after the folder.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return candidates;
    const std::string folder = rest.substr(0, slash);
    const std::string file = rest.substr(slash + 1);
    if (file.find('/') != std::string::npos) return candidates;

    using Family = std::pair<const char*, const char*>;
    if (folder == "liberation") {
        for (const auto& [prefix, name] :
             {Family{"LiberationSans", "sans"}, Family{"LiberationSerif", "serif"}, Family{"LiberationMono", "mono"}}) {
            if (!StartsWith(file, prefix)) continue;
            candidates.push_back(std::string("/usr/share/fonts/liberation-") + name + "/" + file);
            break;
        }
    } else if (folder == "dejavu") {
        // The Mono prefix has to be tested before "DejaVuSans", which also matches
        // "DejaVuSansMono.ttf" and would send it to the sans folder.
        for (const auto& [prefix, name] :
             {Family{"DejaVuSansMono", "sans-mono"}, Family{"DejaVuSans", "sans"}, Family{"DejaVuSerif", "serif"}}) {
            if (!StartsWith(file, prefix)) continue;
            candidates.push_back(std::string("/usr/share/fonts/dejavu-") + name + "-fonts/" + file);
            break;
        }
    }
    candidates.push_back("/usr/share/fonts/" + folder + "/" + file);
    return candidates;
}

// Face 0 is the 600 weight and face 1 the 300 weight. Linux has no candidates for face 1, so
// without the program's light file that slot ends up with the plain face.
std::vector<std::string> LockupFaceCandidates(int face, bool windows) {
    if (windows) {
        if (face == 0) return {"C:\\Windows\\Fonts\\segoeuisb.ttf", "C:\\Windows\\Fonts\\segoeuib.ttf"};
        if (face == 1) return {"C:\\Windows\\Fonts\\segoeuil.ttf", "C:\\Windows\\Fonts\\segoeuisl.ttf"};
        return {};
    }
    if (face != 0) return {};
    std::vector<std::string> candidates = LinuxFontCandidates(std::string(kLiberation) + "LiberationSans-Bold.ttf");
    Append(candidates, LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    return candidates;
}

// Only the first existing entry is loaded, so the order decides the look: DejaVu Sans is preferred
// here, whereas the bold lockup list prefers Liberation.
std::vector<std::string> InterfaceFaceStandIns(bool windows) {
    if (windows) return {"C:\\Windows\\Fonts\\segoeui.ttf", "C:\\Windows\\Fonts\\arial.ttf"};
    std::vector<std::string> candidates = LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Append(candidates, LinuxFontCandidates(std::string(kLiberation) + "LiberationSans-Regular.ttf"));
    return candidates;
}

// Gives 0 regular, 1 bold, 2 italic and 3 bold italic, the column order of the table in
// TextToolFontPath.
int TextToolStyleIndex(bool bold, bool italic) { return (italic ? 2 : 0) + (bold ? 1 : 0); }

std::string TextToolFontPath(int family, int style) {
    // Family 0 has no file, as it draws with the interface's face, so the table starts at family
    // 1. Family 3 with style 1 reads row 2, column 1: DejaVuSansMono-Bold.ttf. The path is
    // returned without checking that it exists.
    if (family < 1 || family >= kTextToolFamilyCount || style < 0 || style >= kTextToolStyleCount) return {};
    // Debian's stand-ins: Liberation for Arial and Times New Roman, DejaVu Sans
    // Mono for Consolas and Comic Neue for the handwritten face.
    static const std::array<std::array<const char*, kTextToolStyleCount>, kTextToolFamilyCount - 1> kFiles{{
        {"truetype/liberation2/LiberationSans-Regular.ttf", "truetype/liberation2/LiberationSans-Bold.ttf",
         "truetype/liberation2/LiberationSans-Italic.ttf", "truetype/liberation2/LiberationSans-BoldItalic.ttf"},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", "truetype/liberation2/LiberationSerif-Bold.ttf",
         "truetype/liberation2/LiberationSerif-Italic.ttf", "truetype/liberation2/LiberationSerif-BoldItalic.ttf"},
        {"truetype/dejavu/DejaVuSansMono.ttf", "truetype/dejavu/DejaVuSansMono-Bold.ttf",
         "truetype/dejavu/DejaVuSansMono-Oblique.ttf", "truetype/dejavu/DejaVuSansMono-BoldOblique.ttf"},
        {"opentype/comic-neue/ComicNeue-Regular.otf", "opentype/comic-neue/ComicNeue-Bold.otf",
         "opentype/comic-neue/ComicNeue-Italic.otf", "opentype/comic-neue/ComicNeue-BoldItalic.otf"},
    }};
    return std::string("/usr/share/fonts/") +
           kFiles[static_cast<std::size_t>(family - 1)][static_cast<std::size_t>(style)];
}

std::string FirstExistingFile(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        std::error_code error;
        // Directories and paths whose lookup fails are passed over, and the search goes on with
        // the next candidate.
        if (!path.empty() && std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

std::vector<char> ReadFontFileBytes(const std::string& path) {
    // Opening at the end makes the first tellg return the file's size; the read then has to go
    // back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // A read that comes up short discards everything, so a caller gets the whole file or nothing.
    if (!in.read(bytes.data(), size)) return {};
    return bytes;
}
