/*
 * Strips folders from message text in a single forward scan: StartsPathAt decides where a path
 * opens, EndsPath where it closes, and just the part after its last separator is copied out. When
 * paths are known beforehand, HidePathsInOcioError swaps them for names first and hands the result
 * to that scan for the rest. The functions share no state and return new strings.
 */
#include "colour/ocio_error_text.h"

#include <algorithm>

#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool OpensPath(char before) { return std::string_view(" \t'\"([<=,;").find(before) != std::string_view::npos; }

// A blank is absent here on purpose of the scan: folder names may contain blanks, so a path runs
// on through them.
bool EndsPath(char c) { return std::string_view("'\"()[]<>,;\r\n").find(c) != std::string_view::npos; }

bool StartsPathAt(std::string_view text, std::size_t i) {
    if (i > 0 && !OpensPath(text[i - 1])) return false;
    const std::size_t left = text.size() - i;
    if (left >= 3 && IsAsciiLetter(text[i]) && text[i + 1] == ':' && IsSeparator(text[i + 2])) return true;
    if (left >= 2 && text[i] == '\\' && text[i + 1] == '\\') return true;
    if (left >= 2 && text[i] == '/') {
        const char next = text[i + 1];
        // A slash standing alone, as in "read / write", is kept as text.
        return !EndsPath(next) && next != ' ' && next != '\t';
    }
    return false;
}

// Changes ASCII letters only and keeps the length, so an offset found in the lowered copy is valid
// in the original.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Replaces every occurrence of `form` in `text` by `by`, searching on after each insertion.
void ReplaceAll(std::string& text, const std::string& form, const std::string& by, bool ignore_case) {
    // An empty form would match at every position, and a single byte such as "/" would hit
    // unrelated text.
    if (form.size() < 2) return;
    const std::string wanted = ignore_case ? Lowered(form) : form;
    std::size_t at = 0;
    while (true) {
        const std::string haystack = ignore_case ? Lowered(text) : text;
        const std::size_t found = haystack.find(wanted, at);
        if (found == std::string::npos) return;
        text.replace(found, form.size(), by);
        // Stepping past the insertion ends the loop even when `by` contains `form`, as for a path
        // that is already a bare file name.
        at = found + by.size();
    }
}

std::string WithSeparators(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// A message may spell the path with either separator, so the path is tried as given, with all "/"
// and with all "\".
void ReplaceForms(std::string& text, const std::string& path, const std::string& by, bool ignore_case) {
    for (const std::string& form : {path, WithSeparators(path, '\\', '/'), WithSeparators(path, '/', '\\')})
        ReplaceAll(text, form, by, ignore_case);
}

}  // namespace

std::string RedactPathsInText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!StartsPathAt(text, i)) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && !EndsPath(text[end])) ++end;
        while (end > i && (text[end - 1] == ' ' || text[end - 1] == '.')) --end;
        if (end <= i) {
            out += text[i++];
            continue;
        }
        const std::string_view path = text.substr(i, end - i);
        const std::size_t last = path.find_last_of("/\\");
        // The words after a path survive because they follow its last separator: "/a/b c.ocio
        // failed" becomes "b c.ocio failed".
        out += last == std::string_view::npos ? path : path.substr(last + 1);
        i = end;
    }
    return out;
}

std::string ShortOcioErrorText(std::string_view text) { return RedactPathsInText(FirstLineClipped(text)); }

std::string OcioStageErrorText(std::string_view stage, std::string_view message) {
    std::string_view line = message.substr(0, message.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.remove_suffix(1);
    std::string cut(line);
    // 301 bytes become 297 plus three dots, 300 in all; the stage prefix is not counted.
    if (cut.size() > 300) cut = cut.substr(0, 297) + "...";
    return cut.empty() ? std::string(stage) : std::string(stage) + ": " + cut;
}

std::string HidePathsInOcioError(std::string_view text, const std::vector<std::string>& paths, bool ignore_case) {
    std::string out(text);
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // The full path goes before its folder; the other way round, the folder's replacement
        // would break up the full path and it would no longer match.
        ReplaceForms(out, path, FileNameOf(path), ignore_case);
        const std::size_t last = path.find_last_of("/\\");
        if (last != std::string::npos && last > 0)
            ReplaceForms(out, path.substr(0, last), "the config's folder", ignore_case);
    }
    return RedactPathsInText(out);
}
