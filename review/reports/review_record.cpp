/*
 * Builds the JSON text of a review and, in the same pass, the list of pictures its drawn frames
 * refer to. BuildReviewRecord walks the rows in order and joins lines from small helpers; several
 * of them return an empty string when a row has nothing to tell, so that the member vanishes
 * whole. The layout is written by hand with Quoted escaping the strings, while image lists, author
 * lists and extra tracking values go through the JSON library. File names are computed from the
 * row and the image or frame number, never read from disk, so other code can arrive at the same
 * names.
 */
#include "review/reports/review_record.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/decision_status.h"
#include "model/note_attachment.h"
#include "model/note_picture_kinds.h"
#include "viewer/small_display_helpers.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// A range that ends past this frame is left out whole, not cut short.
constexpr int32_t kMaxOutFrame = 10000000;

std::string Quoted(std::string_view text) { return "\"" + JsonEscapeText(text) + "\""; }
std::string Key(std::string_view key) { return Quoted(key) + ": "; }

std::string Compact(const json& value) { return JsonText(value); }

// Display numbers are summed in 64 bits and pinned here: 2147483640 + 100 gives 2147483647 instead
// of overflowing.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string ImageExtension(std::string_view content_type) {
    // An unknown type gives no extension, so the file name then ends at the image number.
    const NotePictureKind* kind = NotePictureKindOfMime(content_type);
    return kind != nullptr ? std::string(kind->extension) : std::string();
}

// The row's in and out frames when it sets at least one of them: an unset
// end is the clip's own first or last frame (the player stores an in point
// at the first frame and an out point at the last one as unset).
std::optional<std::pair<int32_t, int32_t>> RowFrameRange(const PlaylistItem& row) {
    // For a clip of 100 frames, in 10 with out unset gives 10 to 99, and in unset with out 49
    // gives 0 to 49. With a duration of 0 and no out frame, out becomes -1 and the range is
    // dropped below.
    if (row.in_frame < 0 && row.out_frame < 0) return std::nullopt;
    const int32_t in = std::max(0, row.in_frame);
    const int32_t out = row.out_frame >= 0 ? row.out_frame : row.duration - 1;
    if (out < in || out > kMaxOutFrame) return std::nullopt;
    return std::make_pair(in, out);
}

// The line ends in a comma, which is valid only because the caller always writes the frames member
// later in the same object. The guest note and attachment lines rely on this too.
std::string FrameRangeJson(const PlaylistItem& row, const RowFrameNumbering& numbering) {
    const auto range = RowFrameRange(row);
    if (!range) return "";
    const auto [in, out] = *range;
    const int64_t first = RowFrameNumbering::FirstFrameNumber(numbering);
    return "      " + Key("frame_in") + std::to_string(in) + ", " + Key("frame_out") + std::to_string(out) + ", " +
           Key("display_frame_in") + std::to_string(Saturated(first + in)) + ", " + Key("display_frame_out") +
           std::to_string(Saturated(first + out)) + ",\n";
}

std::string GuestNotesJson(const PlaylistItem& row) {
    if (row.guest_notes.empty()) return "";
    std::string line = "      " + Key("guest_notes") + "[";
    // The comma depends on what was written, not on the position, since notes without text are
    // skipped. When all are skipped, an empty list is still written.
    bool first = true;
    for (const GuestNote& note : row.guest_notes) {
        if (note.text.empty()) continue;
        line += (first ? "" : ", ") + std::string("{") + Key("author") + Quoted(note.author_name) + ", " + Key("text") +
                Quoted(note.text) + "}";
        first = false;
    }
    return line + "],\n";
}

std::string AttachmentsJson(const PlaylistItem& row, uint64_t index, const std::string& name) {
    // Image numbers follow the order of this list, so whoever copies the files must walk the same
    // list for their names to match the record.
    const std::vector<NoteAttachment> images = TrackerNotePictures(row);
    if (images.empty()) return "";
    return "      " + Key("attachments") + Compact(ReportImagesJson(images, name, index)) + ",\n";
}

std::string TrackingJson(const TrackingMetadata& tracking) {
    // These seven are written even when empty; the optional ones below only when they have a
    // value.
    std::vector<std::string> members = {Key("shot_id") + Quoted(tracking.shot_id),
                                        Key("shot_name") + Quoted(tracking.shot_name),
                                        Key("version_id") + Quoted(tracking.version_id),
                                        Key("shotgrid_version_id") + std::to_string(tracking.shotgrid_version_id),
                                        Key("ftrack_id") + Quoted(tracking.ftrack_id),
                                        Key("artist") + Quoted(tracking.artist),
                                        Key("task") + Quoted(tracking.task)};
    const std::pair<const char*, const std::string*> optional[] = {{"tracker_kind", &tracking.tracker_kind},
                                                                   {"tracker_site", &tracking.tracker_site},
                                                                   {"task_id", &tracking.task_id},
                                                                   {"playlist_id", &tracking.playlist_id},
                                                                   {"media_ref", &tracking.media_ref}};
    for (const auto& [key, value] : optional)
        if (!value->empty()) members.push_back(Key(key) + Quoted(*value));
    const PublishedNote& published = tracking.published;
    // content alone is enough to make the published member appear, though its text is not written
    // out.
    if (!published.note_id.empty() || !published.hash.empty() || !published.at.empty() || !published.content.empty())
        members.push_back(Key("published") + "{" + Key("note_id") + Quoted(published.note_id) + ", " + Key("hash") +
                          Quoted(published.hash) + ", " + Key("at") + Quoted(published.at) + "}");
    // Keys not taken over from extra: those written above, which could otherwise appear twice in
    // the object, and the two studio_status fields, which stay out of the record.
    static const std::set<std::string> kKnown = {
        "shot_id",     "shot_name", "version_id",   "shotgrid_version_id", "ftrack_id",
        "artist",      "task",      "tracker_kind", "tracker_site",        "task_id",
        "playlist_id", "media_ref", "published",    "studio_status",       "studio_status_of"};
    const json& extra = tracking.extra.Get();
    if (extra.is_object())
        for (const auto& item : extra.items())
            if (!kKnown.count(item.key())) members.push_back(Key(item.key()) + Compact(item.value()));
    std::string text = "      " + Key("x_tracking") + "{\n";
    for (std::size_t i = 0; i < members.size(); ++i)
        text += "        " + members[i] + (i + 1 < members.size() ? ",\n" : "\n");
    return text + "      }";
}

bool HasTracking(const TrackingMetadata& tracking) {
    const TrackingMetadata none;
    // Both studio_status fields are reset in a copy before comparing, so a row that has nothing
    // but those counts as untracked and gets no x_tracking.
    TrackingMetadata compared = tracking;
    compared.studio_status = none.studio_status;
    compared.studio_status_of = none.studio_status_of;
    return !(compared == none);
}

// A picture name no earlier slot of this export took.
std::string UniquePictureName(const std::string& row_name, int32_t display, uint64_t index,
                              std::set<std::string>& taken) {
    // When the row at index 4, named "shot 1", finds shot_1_frame_12.jpg taken, its picture
    // becomes shot_1_frame_12_r5.jpg.
    std::string name = AnnotatedFramePictureName(row_name, display);
    if (taken.count(name)) {
        name = SafeNamePart(row_name) + "_frame_" + std::to_string(display) + "_r" + std::to_string(index + 1) + ".jpg";
    }
    taken.insert(name);
    return name;
}

}  // namespace

std::string JsonEscapeText(std::string_view raw) {
    const std::string text = SanitizeUtf8(raw);
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // Where char is signed, a byte of 128 or more is negative and would be escaped as a
        // control character; as unsigned it passes through, which keeps UTF-8 letters whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 32) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else
            out += c;
    }
    return out;
}

std::string ReviewRowName(const PlaylistItem& row) {
    return row.display_name.empty() ? FileNameAfterSeparator(row.path, true) : row.display_name;
}

std::string ReviewDecidedByText(const PlaylistItem& row) {
    // Once the row's status is changed after the online decision, the two no longer match and the
    // text is dropped, so nobody is named for a decision they did not make.
    if (row.decided_status < 0 || row.decided_status != row.status || row.decided_by_name.empty()) return "";
    return DecisionStatusLabel(row.decided_status) + " by " + row.decided_by_name + " (online review)";
}

json ReportImagesJson(const std::vector<NoteAttachment>& pictures, std::string_view row_name, uint64_t row_index) {
    json list = json::array();
    int32_t number = 0;
    for (const NoteAttachment& image : pictures) {
        ++number;
        list.push_back({{"bytes", image.bytes},
                        {"content_type", image.content_type},
                        {"height", image.height},
                        {"image", NoteImageFileName(row_name, row_index, number, image)},
                        {"name", image.name},
                        {"sha256", image.sha256},
                        {"width", image.width}});
    }
    return list;
}

std::vector<NoteAttachment> TrackerNotePictures(const PlaylistItem& row) {
    std::vector<NoteAttachment> images = row.attachments;
    std::set<std::string> seen;
    // Filled from the row's own pictures, which are all kept, even repeated ones; only guest
    // pictures are dropped as duplicates.
    for (const NoteAttachment& image : images) seen.insert(image.sha256);
    // A guest's picture comes from another seat: only one named by a real
    // digest, and each picture once.
    for (const GuestNote& note : row.guest_notes)
        for (const NoteAttachment& image : note.attachments)
            if (IsAttachmentDigest(image.sha256) && seen.insert(image.sha256).second) images.push_back(image);
    return images;
}

// Works byte by byte on ASCII ranges, whatever the locale: "shot 1.mov" becomes shot_1_mov, and a
// two-byte UTF-8 letter becomes two underscores. Different names can therefore end up equal, and
// callers must tell them apart.
std::string SafeNamePart(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) c = '_';
    }
    return safe;
}

// The row position keeps rows of equal name apart: image 2 of the row at index 0, "shot 1.mov", is
// shot_1_mov_1_image_2 plus the extension.
std::string NoteImageFileName(std::string_view row_name, uint64_t row_index, int32_t number,
                              const NoteAttachment& image) {
    return SafeNamePart(row_name) + "_" + std::to_string(row_index + 1) + "_image_" + std::to_string(number) +
           ImageExtension(image.content_type);
}

// Carries no row position, so two rows can yield the same name; UniquePictureName deals with that
// during an export.
std::string AnnotatedFramePictureName(std::string_view row_name, int32_t display_frame) {
    return SafeNamePart(row_name) + "_frame_" + std::to_string(display_frame) + ".jpg";
}

std::vector<int32_t> DrawnFramesOfRow(const PlaylistItem& row) {
    std::vector<int32_t> frames;
    // A row without a path yields no frames, even when it holds drawings.
    if (row.path.empty()) return frames;
    for (const auto& [frame, drawings] : row.annotations)
        if (!drawings.strokes.empty()) frames.push_back(frame);
    // Sorting fixes the order of slots and of frames in the record, whatever order the annotations
    // are stored in.
    std::sort(frames.begin(), frames.end());
    return frames;
}

// Lists authors in the order of their first stroke and tells them apart by name only, so the first
// stamp of a name also supplies its colour. Strokes without an author name are passed over.
std::vector<AuthorStamp> FrameDrawingAuthors(const std::vector<Stroke>& strokes) {
    std::vector<AuthorStamp> authors;
    for (const Stroke& stroke : strokes) {
        if (stroke.author.name.empty()) continue;
        const bool known = std::any_of(authors.begin(), authors.end(),
                                       [&](const AuthorStamp& a) { return a.name == stroke.author.name; });
        if (!known) authors.push_back(stroke.author);
    }
    return authors;
}

// Gives text to append inside an open frame object, hence the comma leading each member; it is
// empty when no member applies.
std::string FrameDrawingsJsonExtras(const std::vector<Stroke>& strokes) {
    std::string extras;
    const std::vector<AuthorStamp> authors = FrameDrawingAuthors(strokes);
    if (!authors.empty()) {
        json list = json::array();
        for (const AuthorStamp& author : authors) {
            json entry = json::object();
            // A negative rgb leaves the colour out. The mask limits the rest to six digits, which
            // with the # and the terminating zero fill the 8 bytes: 255 gives #0000ff.
            if (author.rgb >= 0) {
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%06x", author.rgb & 0xFFFFFF);
                entry["color"] = colour;
            }
            entry["name"] = author.name;
            list.push_back(entry);
        }
        extras += ", " + Key("authors") + Compact(list);
    }
    // The longest hold among the strokes counts for the frame; a result of 1 is not written.
    int32_t hold = 1;
    bool proposed = false;
    for (const Stroke& stroke : strokes) {
        hold = std::max(hold, stroke.hold);
        proposed = proposed || stroke.proposed;
    }
    if (hold >= 2) extras += ", " + Key("hold") + std::to_string(hold);
    if (proposed) extras += ", " + Key("proposed") + "true";
    return extras;
}

// Rows and numberings are matched by position, and a row beyond the end of numberings gets a
// default one. The slots come out in the same order as the frames in the text.
ReviewRecord BuildReviewRecord(const std::vector<PlaylistItem>& rows,
                               const std::vector<RowFrameNumbering>& numberings) {
    ReviewRecord record;
    // Shared by all rows, so a name used by one row is noticed in the later ones.
    std::set<std::string> taken;
    std::ostringstream out;
    out << "{\n  \"shots\": [\n";
    for (uint64_t n = 0; n < rows.size(); ++n) {
        const PlaylistItem& row = rows[n];
        const RowFrameNumbering numbering = n < numberings.size() ? numberings[n] : RowFrameNumbering{};
        const std::string name = ReviewRowName(row);
        if (n > 0) out << ",\n";
        out << "    {\n";
        out << "      " << Key("name") << Quoted(name) << ",\n";
        out << "      " << Key("status") << Quoted(DecisionStatusLabel(row.status)) << ",\n";
        out << "      " << Key("note") << Quoted(row.notes) << ",\n";
        out << FrameRangeJson(row, numbering);
        const std::string decided = ReviewDecidedByText(row);
        if (!decided.empty()) out << "      " << Key("decided_by") << Quoted(decided) << ",\n";
        out << GuestNotesJson(row) << AttachmentsJson(row, n, name);
        out << "      " << Key("frames") << "[\n";
        bool first = true;
        for (int32_t frame : DrawnFramesOfRow(row)) {
            const int32_t display = DisplayFrameNumber(numbering, frame);
            const std::string picture = UniquePictureName(name, display, n, taken);
            record.slots.push_back({n, name, frame, display, picture});
            // The slot and the record get the same picture string, so both point to one file. at()
            // finds its entry because frame was taken from the keys of annotations.
            out << (first ? "" : ",\n") << "        { " << Key("frame") << frame << ", " << Key("display_frame")
                << display << ", " << Key("image") << Quoted(picture)
                << FrameDrawingsJsonExtras(row.annotations.at(frame).strokes) << " }";
            first = false;
        }
        out << "\n      ]";
        // The comma comes first here because this member is optional and the last of its object.
        if (HasTracking(row.x_tracking)) out << ",\n" << TrackingJson(row.x_tracking);
        out << "\n    }";
    }
    out << "\n  ]\n}\n";
    record.text = out.str();
    return record;
}
