/*
 * Builds output names by plain text substitution, keeping no state and touching no files.
 * ExportFramePath takes the longest way through: it fills the name tokens, appends a default file
 * name when the pattern has no frame placeholder, and numbers the placeholder last. Inserted text
 * loses its separators and placeholder characters first, because numbering takes the first
 * placeholder it meets.
 */
#include "export/output_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "export/export_job.h"

namespace {

// Inserted names stay inside one file name and print no frame number.
std::string NeutralisedInsert(std::string text) {
    for (char& c : text) {
        if (c == '/' || c == '\\' || c == '#' || c == '%') c = '_';
    }
    return text;
}

// Inserted values are not searched again, so a value that contains the token cannot loop. The
// token must not be empty, as an empty one would be found at the same place forever.
std::string ReplaceEvery(const std::string& text, std::string_view token, const std::string& value) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
        result.append(text, from, at - from);
        result += value;
        from = at + token.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

// Frame 12 at width 4 gives "0012"; a number longer than the width keeps all its digits.
std::string PaddedNumber(int32_t number, int width) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%0*d", std::clamp(width, 1, 31), number);
    return std::string(digits).substr(0, 31);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ExportFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ClipNameForOutput(const std::string& source) {
    const std::size_t slash = source.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    // A dot at position 0 begins the name rather than an extension, so ".exr" stays whole.
    if (dot != std::string::npos && dot != 0) stem.resize(dot);
    std::size_t digits_start = stem.size();
    while (digits_start > 0 && IsDigit(stem[digits_start - 1])) --digits_start;
    // "shot.0101" becomes "shot", while "shot0101" and a bare "0101" keep their digits for want of
    // a separator before them.
    if (digits_start < stem.size() && digits_start > 0 &&
        (stem[digits_start - 1] == '.' || stem[digits_start - 1] == '_'))
        stem.resize(digits_start - 1);
    return stem.empty() ? "frame" : stem;
}

std::string SanitizeFileName(const std::string& text) {
    std::string safe = text;
    for (char& c : safe) {
        // Unsigned, so that UTF-8 bytes above 127 do not count as control bytes where char is
        // signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
    }
    const std::size_t first = safe.find_first_not_of(" .");
    if (first == std::string::npos) return {};
    const std::size_t last = safe.find_last_not_of(" .");
    return safe.substr(first, last - first + 1);
}

bool HasFramePlaceholder(const std::string& pattern) {
    return pattern.find('#') != std::string::npos || pattern.find("%0") != std::string::npos;
}

std::string ExpandOutputNamePattern(const std::string& pattern, const std::string& clip, const std::string& version) {
    return ReplaceEvery(ReplaceEvery(pattern, "<clip>", NeutralisedInsert(clip)), "<version>",
                        NeutralisedInsert(version));
}

std::string ReplaceRecipientToken(const std::string& pattern, const std::string& recipient) {
    return ReplaceEvery(pattern, "<recipient>", RecipientFileNameForm(recipient));
}

std::string RecipientFileNameForm(const std::string& recipient) {
    // Sanitizing leaves "#" and "%" alone; the second step removes them, or they could be taken
    // for the frame placeholder.
    return NeutralisedInsert(SanitizeFileName(recipient));
}

std::string NumberFramePlaceholder(const std::string& text, int32_t frame_number) {
    // A "#" run wins over a "%0" field: "a.####.exr" at frame 7 becomes "a.0007.exr".
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos) {
        std::size_t end = hash;
        while (end < text.size() && text[end] == '#') ++end;
        return text.substr(0, hash) + PaddedNumber(frame_number, static_cast<int>(end - hash)) + text.substr(end);
    }
    const std::size_t field = text.find("%0");
    if (field == std::string::npos) return text;
    const std::size_t d = text.find('d', field);
    if (d == std::string::npos) return text;
    // For "%04d" this reads "4"; "%0d" reads as 0 and is raised to 1 below.
    const int width = std::atoi(text.substr(field + 2, d - field - 2).c_str());
    return text.substr(0, field) + PaddedNumber(frame_number, std::max(width, 1)) + text.substr(d + 1);
}

std::string ExportFramePath(const std::string& pattern, const std::string& clip, int32_t format, int32_t frame_number,
                            int32_t padding) {
    std::string path = ExpandOutputNamePattern(pattern, clip, "");
    if (!HasFramePlaceholder(path)) {
        if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
        // Folder "/out", clip "shot" and padding 4 give "/out/shot.####." plus the format's key,
        // which the last step numbers.
        path += NeutralisedInsert(clip) + "." + std::string(static_cast<std::size_t>(std::max(padding, 1)), '#') + "." +
                ExportFormatKey(format);
    }
    return NumberFramePlaceholder(path, frame_number);
}

bool IsFullOutputPath(const std::string& path) { return path.starts_with('/'); }
