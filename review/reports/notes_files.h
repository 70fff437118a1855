#pragma once
// Notes files made from a review folder's export.json: CSV for spreadsheets
// and trackers, one self-contained HTML page, and an A4 PDF. Each writer
// returns the whole file; none reads or writes files itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/note_picture_kinds.h"

enum class NotesFileFormat : int32_t { Pdf = 0, Csv = 1, Html = 2 };

// "pdf", "csv" or "html".
std::string NotesFileFormatWord(NotesFileFormat format);
// "pdf", "csv" or "html" in any letter case; false for anything else.
bool NotesFileFormatFromName(const std::string& name, NotesFileFormat& format);

struct NotesCsvOptions {
    std::vector<double> frame_rates;  // one per playlist row
    std::string exporting_user;
};

struct NotesHtmlOptions {
    std::string playlist_title;
    std::string export_date;
};

// Reads a picture of the review folder by its bare file name.
using NotesPictureLoader = std::function<bool(const std::string& name, std::string& bytes)>;

// A shot's frame range as export.json holds it.
struct ShotFrameRangeRecord {
    bool has_range = false;
    int64_t display_start = 0;
    int64_t display_end = 0;
};
ShotFrameRangeRecord ShotFrameRange(const nlohmann::json& shot);
// "1001-1010", "1001", or empty without a range.
std::string ShotRangeText(const nlohmann::json& shot);

// A field made safe for CSV readers and spreadsheets: a leading = + - @ TAB
// or CR gets a single quote in front, so no formula runs.
std::string CsvField(const std::string& text);
std::string WriteNotesCsv(const nlohmann::json& document, const NotesCsvOptions& options);
// The version token of a shot name ("v003" of sh010_comp_v003.mov).
std::string VersionTokenOf(const std::string& name);

// One page with every picture embedded; no script.
std::string WriteNotesHtml(const nlohmann::json& document, const NotesPictureLoader& loader,
                           const NotesHtmlOptions& options);

// An A4 landscape PDF; empty when the document could not be made.
std::string WriteNotesPdf(const nlohmann::json& document, const NotesPictureLoader& loader,
                          const NotesHtmlOptions& options);

// "Review" + " — " title + " — " date as they are set.
std::string NotesPageTitle(const NotesHtmlOptions& options);

// A member of a shot read as text (empty when absent or no string) and as an
// integer (the fallback when absent or no integer).
std::string ShotText(const nlohmann::json& object, const char* key);
int64_t ShotInteger(const nlohmann::json& object, const char* key, int64_t fallback);
// A report row's shot: its tracker "shot_name" when set, else its "name".
std::string ReportShotName(const nlohmann::json& row);
// Not empty, neither "." nor "..", and no "/", "\" or ":": a name that stays in its folder.
bool IsPlainFileName(const std::string& name);
// The media type of a note picture's kind that an HTML report shows as an
// image, read from the file name's extension in any case; else empty.
std::string ImageMimeOfName(const std::string& name);

// True when the bytes are a note picture within its limits (its header read
// as the kinds' table reads it). Pictures beyond them are shown as missing:
// a crafted header could otherwise make the writers allocate gigabytes.
bool NotePictureFits(const std::string& bytes);
