/*
 * Turns the lines of /proc/swaps into entries. Reading the file is kept apart from parsing it, so
 * the parser works on any list of lines; an unreadable file gives no lines and hence no entries.
 */
#include "platform/paging_files.h"

#include <fstream>
#include <sstream>

namespace {

constexpr size_t kMaxSizeDigits = 12;

bool IsDecimal(const std::string& text) {
    if (text.empty() || text.size() > kMaxSizeDigits) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The kernel writes blanks, tabs, newlines and backslashes of a name as octal escapes.
std::string UnescapeName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte (\377 is 255); a backslash
        // without three such digits after it is copied as it is.
        const bool octal = name[i] == '\\' && i + 3 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '3' &&
                           name[i + 2] >= '0' && name[i + 2] <= '7' && name[i + 3] >= '0' && name[i + 3] <= '7';
        if (!octal) {
            out += name[i];
            continue;
        }
        // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        out += static_cast<char>((name[i + 1] - '0') * 64 + (name[i + 2] - '0') * 8 + (name[i + 3] - '0'));
        i += 3;
    }
    return out;
}

}  // namespace

std::vector<PagingFileEntry> ParsePagingFileEntries(const std::vector<std::string>& texts) {
    std::vector<PagingFileEntry> entries;
    for (const std::string& text : texts) {
        std::istringstream fields(text);
        std::string name, type, size, used, priority;
        // The header line drops out here because its third word, "Size", is not a number.
        // Splitting comes before unescaping, since an unescaped blank would break a name in two.
        if (!(fields >> name >> type >> size >> used >> priority) || !IsDecimal(size)) continue;
        PagingFileEntry entry;
        entry.drive = UnescapeName(name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<PagingFileEntry> ReadPagingFiles() {
    std::ifstream file("/proc/swaps");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return ParsePagingFileEntries(lines);
}
