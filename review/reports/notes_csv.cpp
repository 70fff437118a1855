/*
 * Writes a review document as CSV, one row for each note, guest note and drawn frame.
 * WriteNotesCsv walks the shots and sends every row through WriteCsvRow, which passes each cell to
 * CsvField for escaping. Times come out as timecode when the shot has a frame rate and as plain
 * frame numbers when it has none.
 */
#include <nlohmann/json.hpp>

#include "model/timecode.h"
#include "review/reports/notes_files.h"

namespace {

using nlohmann::json;

void WriteCsvRow(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + CsvField(fields[i]);
    out += "\r\n";
}

std::string Timecode(int64_t frame, double fps) { return FormatTimecode(std::max<int64_t>(frame, 0), fps, false); }

std::string ShotTimecodeRange(const json& shot, double fps) {
    // Three outcomes: no range gives an empty cell, no frame rate gives frame numbers, and a range
    // of one frame gives a single timecode without a dash.
    const ShotFrameRangeRecord range = ShotFrameRange(shot);
    if (!range.has_range) return "";
    if (fps <= 0.0) return ShotRangeText(shot);
    std::string text = Timecode(range.display_start, fps);
    if (range.display_start < range.display_end) text += "-" + Timecode(range.display_end, fps);
    return text;
}

}  // namespace

std::string CsvField(const std::string& text) {
    std::string field = text;
    // Spreadsheets read a cell starting with one of these characters as a formula, so an
    // apostrophe goes in front to keep it text: =1+2 becomes '=1+2. This comes before the quoting
    // test, which must see the final field.
    if (!field.empty() && std::string("=+-@\t\r").find(field.front()) != std::string::npos) field.insert(0, "'");
    const bool quote = field.find_first_of(",\"\r\n") != std::string::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return field;
    std::string quoted = "\"";
    // A quote inside a quoted field is doubled: 5" lens becomes "5"" lens".
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string VersionTokenOf(const std::string& name) {
    std::string token;
    if (name.size() < 2) return token;
    std::size_t i = 0;
    while (i + 1 < name.size()) {
        const bool letter = name[i] == 'v' || name[i] == 'V';
        const bool after_break = i == 0 || name[i - 1] == '_' || name[i - 1] == '.' || name[i - 1] == '-';
        if (letter && after_break && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
            std::size_t end = i + 1;
            while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
            // Each match overwrites the one before, so the last token wins: sh010_v002_comp_v013
            // gives v013. The v must open the name or follow a break, so "rev2" gives nothing.
            token = name.substr(i, end - i);
            i = end;
        } else {
            ++i;
        }
    }
    return token;
}

std::string WriteNotesCsv(const json& document, const NotesCsvOptions& options) {
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding.
    std::string out = "\xEF\xBB\xBF";
    WriteCsvRow(out, {"Shot", "Version", "Status", "Author", "Note", "Timecode"});
    if (!document.is_object() || !document.contains("shots") || !document["shots"].is_array()) return out;
    const json& shots = document["shots"];
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const json& shot = shots[i];
        if (!shot.is_object()) continue;
        const std::string name = ReportShotName(shot), version = VersionTokenOf(ShotText(shot, "name"));
        const std::string status = ShotText(shot, "status");
        // Frame rates are matched by position in the shots array, so entries skipped above still
        // use up an index. A shot beyond the list gets 0, meaning no timecode.
        const double fps = i < options.frame_rates.size() ? options.frame_rates[i] : 0.0;
        // The size is remembered to see whether this shot writes anything; if not, a row with
        // name, version and status keeps it in the table.
        const std::size_t before = out.size();
        const std::string note = ShotText(shot, "note");
        if (!note.empty())
            WriteCsvRow(out, {name, version, status, options.exporting_user, note, ShotTimecodeRange(shot, fps)});
        if (shot.contains("guest_notes") && shot["guest_notes"].is_array())
            for (const json& guest : shot["guest_notes"])
                if (guest.is_object() && !ShotText(guest, "text").empty())
                    WriteCsvRow(out, {name, version, status, ShotText(guest, "author"), ShotText(guest, "text"), ""});
        if (shot.contains("frames") && shot["frames"].is_array())
            for (const json& frame : shot["frames"]) {
                if (!frame.is_object()) continue;
                const int64_t display = ShotInteger(frame, "display_frame", ShotInteger(frame, "frame", 0));
                WriteCsvRow(out, {name, version, status, "", "Drawing",
                                  fps > 0.0 ? Timecode(display, fps) : std::to_string(display)});
            }
        if (out.size() == before) WriteCsvRow(out, {name, version, status, "", "", ""});
    }
    return out;
}
