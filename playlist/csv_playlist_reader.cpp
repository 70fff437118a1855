/*
 * Turns CSV bytes into a list of path strings. ReadCsvPaths repairs the encoding, cuts the
 * repaired text into rows, takes the first row as the header and collects one column from the
 * rest. The encoding is settled first, so header names are compared and paths returned as UTF-8.
 * Nothing is kept between calls, and the rows own copies of their text.
 */
#include "playlist/csv_playlist_reader.h"

#include <array>
#include <cstdint>

#include "foundation/text.h"

namespace {

// Windows-1252's characters for 0x80 to 0x9F; the undefined ones as U+FFFD.
constexpr std::array<uint16_t, 32> kWindows1252High = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Writes one to three bytes, so the code must not exceed 0xFFFF; single bytes and the 16-bit table
// entries keep to that. For example, 0x201C becomes E2 80 9C.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string ReadAsWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside this range a Windows-1252 byte equals its code point: 0xE9 goes through as
        // U+00E9, while 0x93 takes entry 19, U+201C.
        if (byte >= 0x80 && byte <= 0x9F) {
            AppendUtf8(out, kWindows1252High[byte - 0x80]);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}

std::string TrimmedLowerAscii(const std::string& cell) {
    std::size_t begin = 0;
    std::size_t end = cell.size();
    while (begin < end && (cell[begin] == ' ' || cell[begin] == '\t')) ++begin;
    while (end > begin && (cell[end - 1] == ' ' || cell[end - 1] == '\t')) --end;
    std::string out = cell.substr(begin, end - begin);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string TextAsUtf8(std::string_view text) {
    if (text.empty() || IsWellFormedUtf8(text)) return std::string(text);
    return ReadAsWindows1252(text);
}

std::vector<CsvRow> ParseCsvRows(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool in_quotes = false;
    bool field_start = true;
    bool last_was_line_end = true;  // an empty text adds no row
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        last_was_line_end = false;
        if (in_quotes) {
            if (c != '"') {
                field.push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote stands for one, and the skip keeps its second half from closing
                // the field: "a,""b""",c gives the cells a,"b" and c.
                field.push_back('"');
                ++i;
            } else {
                // field_start stays false here, so text between the closing quote and the next
                // comma joins the cell: "a"b reads as ab.
                in_quotes = false;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character; further in, as in 5"x,
        // it is kept as text.
        if (c == '"' && field_start) {
            in_quotes = true;
            field_start = false;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            field_start = true;
        } else if (c == '\n' || c == '\r') {
            // The LF of a CR LF pair is skipped, or it would end a second row holding one empty
            // cell.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            field_start = true;
            last_was_line_end = true;
        } else {
            field.push_back(c);
            field_start = false;
        }
    }
    // The last row may lack a line end, or an unclosed quote may have run to the end of the text;
    // what was gathered still becomes a row.
    if (!last_was_line_end) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

int FindPathColumn(const CsvRow& header) {
    int column = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = TrimmedLowerAscii(header[i]);
        if (name == "path" || name == "file" || name == "filepath" || name == "url") column = static_cast<int>(i);
    }
    return column;
}

bool ReadCsvPaths(std::string_view text, std::vector<std::string>& paths, std::string& error) {
    paths.clear();
    const std::vector<CsvRow> rows = ParseCsvRows(TextAsUtf8(text));
    const int column = rows.empty() ? -1 : FindPathColumn(rows.front());
    if (column < 0) {
        error = "no path, file, filepath or url column in the header";
        return false;
    }
    const auto index = static_cast<std::size_t>(column);
    // Rows too short to reach the column are skipped. A header with no rows below it gives true
    // and an empty list.
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (index < rows[r].size() && !rows[r][index].empty()) paths.push_back(rows[r][index]);
    return true;
}
