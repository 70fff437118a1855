#pragma once
// export.json, the machine-readable half of a review folder: one entry per
// row with its name, decision, note, frame range, decider, guest notes, note
// images, drawn frames and tracker identities, written by hand in a fixed
// layout. Building it also names the picture of every drawn frame, so the
// record and the pictures always agree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/note_attachment.h"
#include "model/playlist_item.h"
#include "playlist/row_frame_numbering.h"

// One picture of a drawn frame.
struct PictureSlot {
    uint64_t row = 0;  // index into the rows of the export
    std::string row_name;
    int32_t frame = 0;          // within the clip
    int32_t display_frame = 0;  // as the player numbers it
    std::string file_name;
    bool operator==(const PictureSlot&) const = default;
};

struct ReviewRecord {
    std::string text;                // the whole of export.json
    std::vector<PictureSlot> slots;  // rows in order, frames ascending
};

// Escapes a hand-written JSON string; ill-formed UTF-8 becomes U+FFFD first.
std::string JsonEscapeText(std::string_view text);

// The row's display name, else its media's file name.
std::string ReviewRowName(const PlaylistItem& row);

// "Approved" / "Not Approved" / "Pending" + " by " + name + " (online
// review)" while the stamp describes the present status; else empty.
std::string ReviewDecidedByText(const PlaylistItem& row);

// The row's own note images, all of them, then those of its guest notes that a
// true digest names and the list does not hold yet.
std::vector<NoteAttachment> TrackerNotePictures(const PlaylistItem& row);

// The pictures of a row as a report lists them, one object each with the
// name of its copy in the report folder ("image"), "name", "content_type",
// "bytes", "width", "height" and "sha256".
nlohmann::json ReportImagesJson(const std::vector<NoteAttachment>& pictures, std::string_view row_name,
                                uint64_t row_index);

// The name's bytes that are no ASCII letter or digit become "_".
std::string SafeNamePart(std::string_view name);
// "<name>_<n+1>_image_<k>" and the extension of the picture type.
std::string NoteImageFileName(std::string_view row_name, uint64_t row_index, int32_t number,
                              const NoteAttachment& image);
// "<name>_frame_<D>.jpg".
std::string AnnotatedFramePictureName(std::string_view row_name, int32_t display_frame);

// Frames whose stroke list is not empty, ascending; none without a path.
std::vector<int32_t> DrawnFramesOfRow(const PlaylistItem& row);

// ", \"authors\": [...]", ", \"hold\": N", ", \"proposed\": true" as they apply.
std::string FrameDrawingsJsonExtras(const std::vector<Stroke>& strokes);

// Distinct non-empty author names in first-stroke order.
std::vector<AuthorStamp> FrameDrawingAuthors(const std::vector<Stroke>& strokes);

// The record of every row; `numberings` has one entry per row. Two alike-named
// rows drawn on one display frame keep apart: the later adds "_r<n+1>".
ReviewRecord BuildReviewRecord(const std::vector<PlaylistItem>& rows, const std::vector<RowFrameNumbering>& numberings);
