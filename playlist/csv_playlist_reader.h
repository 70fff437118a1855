#pragma once
// Shot lists saved as CSV by spreadsheets and tracking tools: their text is
// repaired to UTF-8, cut into rows and cells, and the path column read. Pure
// functions of their arguments; they never throw on any input.
#include <string>
#include <string_view>
#include <vector>

using CsvRow = std::vector<std::string>;

// The text unchanged when it is valid UTF-8; otherwise every byte read as a
// Windows-1252 character (the five undefined bytes as U+FFFD) and written as
// UTF-8. Overlong forms, surrogates and values past U+10FFFF are not valid.
std::string TextAsUtf8(std::string_view text);

// The rows of a comma-separated text: quoted fields may hold commas, line
// ends and doubled quotes; LF, CR and CR LF end a row; a leading byte order
// mark is skipped. A text ending with a line end adds no empty row.
std::vector<CsvRow> ParseCsvRows(std::string_view text);

// The index of the last header cell that reads "path", "file", "filepath" or
// "url" (spaces and tabs trimmed, ASCII case ignored); -1 when none does.
int FindPathColumn(const CsvRow& header);

// The non-empty path cells of the rows after the header, as they stand (not
// trimmed). False with `error` set when the text has no rows or no path column.
bool ReadCsvPaths(std::string_view text, std::vector<std::string>& paths, std::string& error);
