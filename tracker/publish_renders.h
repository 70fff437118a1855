#pragma once
// The pictures a published note carries for the frames a reviewer drew on:
// one PNG per drawn frame, named by the frame number people see, written by
// a render function that burns the frame's drawings into the picture.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "review/reports/review_record.h"
#include "tracker/tracker_records.h"

// How a row numbers its frames in tracker notes.
struct TrackerRowNumbering {
    int32_t start_frame = -1;                         // the start frame set on the row; -1 for none
    std::string number_text;                          // digits of a sequence's first file; empty for movies
    std::function<std::string(int32_t frame)> label;  // a time code; may be empty
    int32_t default_start = 1001;
};

// Writes one picture; false with the error when it could not.
using TrackerRender = std::function<bool(std::string* error)>;

// folder + "/" + row + "_f" + frame + ".png"
std::string TrackerFrameFileName(const std::string& folder, int32_t row, int32_t frame);
// One entry per frame holding drawings, in frame order; no files for an empty folder.
std::vector<TrackerNoteAttachment> TrackerNoteFrameImages(const PlaylistItem& item, int32_t row,
                                                          const TrackerRowNumbering& numbering,
                                                          const std::string& folder);
// The note pictures of a row as a tracker note carries them: its own, then
// its guests' that are named by a real digest, each digest once. With a
// folder, the k-th is copied for the sending to folder/row<row>_image<k>
// with its kind's extension; with none the files stay empty.
std::vector<TrackerNoteAttachment> TrackerAttachmentsOf(const PlaylistItem& row, int32_t row_number,
                                                        const std::string& folder);
// Copies each note picture from the store to its file (the folder made
// first); the error names the first picture that is not on this machine or
// could not be copied.
std::optional<std::string> CopyNotePicturesForSending(const std::vector<TrackerNoteAttachment>& attachments);

// Runs the render of every frame picture of the note (entries that are not
// attachments, in order, paired with `renders`); the first failure, kind
// "export_failed", names the frame. A drawn frame is never sent without its drawings.
std::optional<TrackerError> RenderFramePictures(const std::vector<TrackerNoteAttachment>& pictures,
                                                const std::vector<TrackerRender>& renders);
