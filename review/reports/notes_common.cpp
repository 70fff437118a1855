/*
 * Small readers shared by the notes writers: they take names, numbers and frame ranges out of a
 * review's JSON rows and test pictures and file names before use. A member that is missing or of
 * the wrong type gives a fallback or an empty result, so callers need not check each row first.
 * ShotRangeText builds on ShotFrameRange, and ReportShotName on ShotText.
 */
#include "review/reports/notes_files.h"

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "playlist/json_number_members.h"

namespace {

// `value` is written before the range test, so after a false result it may hold a number outside
// the range; read it only after true.
bool IntegerIn(const nlohmann::json& shot, const char* key, int64_t low, int64_t high, int64_t& value) {
    const auto found = shot.find(key);
    if (found == shot.end() || !found->is_number_integer()) return false;
    value = found->get<int64_t>();
    return value >= low && value <= high;
}

}  // namespace

std::string NotesFileFormatWord(NotesFileFormat format) {
    if (format == NotesFileFormat::Pdf) return "pdf";
    return format == NotesFileFormat::Csv ? "csv" : "html";
}

bool NotesFileFormatFromName(const std::string& name, NotesFileFormat& format) {
    const std::string lower = ToLowerAscii(name);
    if (lower == "pdf") format = NotesFileFormat::Pdf;
    else if (lower == "csv")
        format = NotesFileFormat::Csv;
    else if (lower == "html")
        format = NotesFileFormat::Html;
    else
        return false;
    return true;
}

ShotFrameRangeRecord ShotFrameRange(const nlohmann::json& shot) {
    ShotFrameRangeRecord range;
    if (!shot.is_object()) return range;
    int64_t in = 0, out = 0;
    // Both ends must be integers from 0 to 10000000 and in order, otherwise the record goes back
    // untouched.
    if (!IntegerIn(shot, "frame_in", 0, 10000000, in) || !IntegerIn(shot, "frame_out", 0, 10000000, out) || out < in)
        return range;
    range.has_range = true;
    range.display_start = in;
    range.display_end = out;
    uint64_t display = 0;
    // Each display number replaces its own end separately, so a row with just one of them mixes
    // the two numberings. With frames 0 to 47 and only display_frame_in 1001, the range becomes
    // 1001 to 47, and the clamp below raises the end to 1001.
    if (JsonFrameMember(shot, "display_frame_in", display)) range.display_start = static_cast<int64_t>(display);
    if (JsonFrameMember(shot, "display_frame_out", display)) range.display_end = static_cast<int64_t>(display);
    if (range.display_end < range.display_start) range.display_end = range.display_start;
    return range;
}

std::string ShotRangeText(const nlohmann::json& shot) {
    const ShotFrameRangeRecord range = ShotFrameRange(shot);
    if (!range.has_range) return "";
    if (range.display_start == range.display_end) return std::to_string(range.display_start);
    return std::to_string(range.display_start) + "-" + std::to_string(range.display_end);
}

std::string NotesPageTitle(const NotesHtmlOptions& options) {
    std::string title = "Review";
    if (!options.playlist_title.empty()) title += " \xE2\x80\x94 " + options.playlist_title;
    if (!options.export_date.empty()) title += " \xE2\x80\x94 " + options.export_date;
    return title;
}

bool NotePictureFits(const std::string& bytes) {
    PictureProbe probe;
    // The byte limit is tested first, so an oversized picture is turned down without being probed.
    if (bytes.size() > static_cast<size_t>(kMaxNotePictureBytes) ||
        !ProbeImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), probe))
        return false;
    return NotePictureSideFits(probe.width) && NotePictureSideFits(probe.height);
}

std::string ShotText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

int64_t ShotInteger(const nlohmann::json& object, const char* key, int64_t fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int64_t>() : fallback;
}

// A non-empty shot_name under x_tracking wins; otherwise the row's own name is used, which may be
// empty.
std::string ReportShotName(const nlohmann::json& row) {
    const auto tracking = row.find("x_tracking");
    if (tracking != row.end() && tracking->is_object()) {
        std::string name = ShotText(*tracking, "shot_name");
        if (!name.empty()) return name;
    }
    return ShotText(row, "name");
}

bool IsPlainFileName(const std::string& name) {
    // With separators, the colon and both dot names refused, a name joined to a folder stays
    // directly inside it.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

std::string ImageMimeOfName(const std::string& name) {
    const NotePictureKind* kind = NotePictureKindOfFileName(name);
    // An empty result covers both an unknown picture kind and a known one that is not shown in
    // HTML.
    return kind != nullptr && kind->shown_in_html ? std::string(kind->mime) : std::string();
}
