/*
 * Words the relink window's lines and works out the folder it suggests to replace. The suggestion
 * starts from the first path's folder names, shortens that list to what each further path shares,
 * and joins what is left. The remaining functions turn counts, a path or a long text into
 * something that fits a line or a field. Nothing is kept between calls, so they can run in any
 * order.
 */
#include "playlist/relink_texts.h"

#include <algorithm>
#include <cctype>

#include "foundation/paths.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/relink_search.h"

namespace {

// The four-iterator std::equal compares lengths too, so "show" never matches "shows". The casts
// matter because std::tolower is undefined for negative char values.
bool SamePart(const std::string& a, const std::string& b, bool case_insensitive) {
    if (!case_insensitive) return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> FolderParts(const std::string& path, bool case_insensitive) {
    std::vector<std::string> parts = SplitPathComponents(path, case_insensitive);
    parts.pop_back();  // the file name; the list is never empty
    return parts;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

std::string CommonFolderOfPaths(const std::vector<std::string>& paths, bool case_insensitive) {
    if (paths.empty()) return {};
    std::vector<std::string> common = FolderParts(paths.front(), case_insensitive);
    for (size_t i = 1; i < paths.size() && !common.empty(); ++i) {
        const std::vector<std::string> parts = FolderParts(paths[i], case_insensitive);
        size_t shared = 0;
        // Stops at the first differing name: "/a/b/x.mov" and "/a/c/y.mov" share the empty root
        // part and "a", which join to "/a".
        while (shared < common.size() && shared < parts.size() &&
               SamePart(common[shared], parts[shared], case_insensitive))
            ++shared;
        common.resize(shared);
    }
    if (common.empty()) return {};
    // A single empty part is just the leading separator. The empty test must come first, since
    // back() needs a character.
    if (common.size() == 1 && (common[0].empty() || common[0].back() == ':')) return {};

    std::string joined;
    for (size_t i = 0; i < common.size(); ++i) {
        if (i > 0) joined += '/';
        joined += common[i];
    }
    // With "\\srv\show\a.mov" the split keeps one empty part, so the join gives "/srv/show" and
    // the extra "/" makes it "//srv/show".
    const std::string& first = paths.front();
    // A UNC start ("\\srv" or "//srv") lost one of its two separators to the split.
    if (case_insensitive && first.size() >= 3 && IsSeparator(first[0]) && IsSeparator(first[1])) joined = "/" + joined;
    return joined;
}

std::string RelinkHeaderText(int64_t shots) {
    if (shots <= 0) return "Every shot of this playlist is found.";
    const std::string head = shots == 1 ? std::string("1 shot of this playlist was")
                                        : std::to_string(shots) + " shots of this playlist were";
    return head +
           " not found on this machine. Their notes and drawings are kept: they come back as soon as a shot is "
           "relinked, and a save writes them as they are.";
}

std::string RelinkResultText(int64_t relinked, int64_t total) {
    if (relinked > 0) return std::to_string(relinked) + " of " + Counted(total, " shot", " shots") + " relinked.";
    if (total == 1) return "No file found for the missing shot.";
    return "No file found for the " + std::to_string(total) + " missing shots.";
}

// Without drawings the notes part stands alone even at zero, so two zeros read "0 notes".
std::string KeptCountsText(int32_t notes, int32_t drawings) {
    const std::string notes_part = Counted(notes, " note", " notes");
    const std::string drawings_part = Counted(drawings, " drawing", " drawings");
    if (notes > 0 && drawings > 0) return notes_part + " \xC2\xB7 " + drawings_part;
    if (drawings > 0) return drawings_part;
    return notes_part;
}

std::string RelinkShotNameOfPath(std::string_view path) {
    std::string name = FileNameAfterSeparator(path, true);
    // Only the last extension goes: "sh010.1001.exr" is passed on as "sh010.1001". A dot in first
    // place is part of the name.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    return ShotNameOf(name, "");
}

std::string CutToBytes(std::string text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than
    // max_bytes. Cutting "aé" (3 bytes) to 2 finds the second byte of "é" there, steps back to 1
    // and leaves "a".
    size_t end = max_bytes;
    // Step back over continuation bytes so the cut lands between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}
