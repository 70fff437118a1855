/*
 * Lists the pictures a note will carry and then puts their files in place. TrackerNoteFrameImages
 * describes the drawn frames and TrackerAttachmentsOf the pictures attached to the note, both as
 * the same record type told apart by `is_attachment`. CopyNotePicturesForSending and
 * RenderFramePictures then produce the files at the paths in those records, each skipping the
 * other's kind. Both stop at the first failure and return nullopt when all went well, so a value
 * means the note is not ready.
 */
#include "tracker/publish_renders.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include <filesystem>
#include <system_error>

#include "model/note_attachment.h"
#include "playlist/note_images.h"
#include "playlist/row_frame_numbering.h"
#include "review/reports/review_folder.h"

namespace {

// The first frame number people see: the row's start frame, else a sequence's
// own numbering, else the default.
int64_t FirstFrameNumber(const PlaylistItem& item, const TrackerRowNumbering& numbering) {
    RowFrameNumbering facts;
    facts.start_frame = numbering.start_frame;
    facts.single_picture = item.is_video;  // a movie's name number is no frame number either
    facts.first_number_text = numbering.number_text;
    facts.default_start = numbering.default_start;
    return RowFrameNumbering::FirstFrameNumber(facts);
}

// Symbolic links are followed, so a link to a regular file passes, while a folder or an empty path
// does not.
bool IsRegularFile(const std::string& path) {
    struct stat facts {};
    return !path.empty() && ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

}  // namespace

std::string TrackerFrameFileName(const std::string& folder, int32_t row, int32_t frame) {
    return folder + "/" + std::to_string(row) + "_f" + std::to_string(frame) + ".png";
}

std::vector<TrackerNoteAttachment> TrackerNoteFrameImages(const PlaylistItem& item, int32_t row,
                                                          const TrackerRowNumbering& numbering,
                                                          const std::string& folder) {
    std::vector<TrackerNoteAttachment> images;
    if (item.path.empty()) return images;
    std::vector<int32_t> drawn;
    // Frames whose strokes are all gone may still have an entry; they get no picture.
    for (const auto& [index, frame] : item.annotations)
        if (!frame.strokes.empty()) drawn.push_back(index);
    // RenderFramePictures pairs renders by position, so this order is the one the list of renders
    // has to follow.
    std::sort(drawn.begin(), drawn.end());
    const int64_t first = FirstFrameNumber(item, numbering);
    for (const int32_t index : drawn) {
        TrackerNoteAttachment image;
        image.index = index;
        // The sum is made in 64 bits and clamped before narrowing, so a large start number cannot
        // wrap. With a first number of 1001, index 4 becomes frame 1005, and row 3 gets the file
        // 3_f1005.png.
        image.frame = static_cast<int32_t>(std::clamp<int64_t>(first + index, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max()));
        if (numbering.label) image.label = numbering.label(image.frame);
        if (!folder.empty()) image.file = TrackerFrameFileName(folder, row, image.frame);
        images.push_back(image);
    }
    return images;
}

std::vector<TrackerNoteAttachment> TrackerAttachmentsOf(const PlaylistItem& row, int32_t row_number,
                                                        const std::string& folder) {
    std::vector<TrackerNoteAttachment> records;
    int32_t k = 0;
    for (const NoteAttachment& picture : TrackerNotePictures(row)) {
        // Counts every picture, also one without a usable digest, so the number in the file name
        // is the picture's place in the list.
        ++k;
        TrackerNoteAttachment record;
        // Frame 0 can also be a real frame number, so code that tells the kinds apart has to test
        // `is_attachment`, not the frame.
        record.frame = 0;
        record.index = -1;
        record.is_attachment = true;
        record.file_name = picture.name;
        record.content_type = picture.content_type;
        record.sha256 = picture.sha256;
        // Only a picture named by its digest and kept on this machine can go;
        // a guest's still on the relay has no file here.
        if (IsAttachmentDigest(picture.sha256)) record.source = NoteImageSource(picture);
        if (!folder.empty()) {
            // The second picture of row 3 gets the stem "row3_image2".
            const std::string stem = "row" + std::to_string(row_number) + "_image" + std::to_string(k);
            record.file =
                folder + "/" + NoteImageFileName(stem, picture.content_type);  // the stem and the kind's extension
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<std::string> CopyNotePicturesForSending(const std::vector<TrackerNoteAttachment>& attachments) {
    for (const TrackerNoteAttachment& picture : attachments) {
        if (!picture.is_attachment) continue;
        const std::string missing = "an image attached to the note is missing (" + picture.file_name + ")";
        // Records made without a folder have an empty `file` and end here too, with the same
        // message.
        if (picture.file.empty() || !IsRegularFile(picture.source)) return missing;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(picture.file).parent_path(), error);
        // Each step runs only if the one before left `error` clear, so the single test at the end
        // reports the first step that failed. Overwriting lets a second attempt reuse the same
        // folder.
        if (!error)
            std::filesystem::copy_file(picture.source, picture.file, std::filesystem::copy_options::overwrite_existing,
                                       error);
        // A copy takes its source's mode; a staged file is the user's alone.
        if (!error) std::filesystem::permissions(picture.file, std::filesystem::perms(0600), error);
        if (error) return missing + ": " + error.message();
    }
    return std::nullopt;
}

std::optional<TrackerError> RenderFramePictures(const std::vector<TrackerNoteAttachment>& pictures,
                                                const std::vector<TrackerRender>& renders) {
    // Counts frame pictures only. For frame 1001, an attachment and frame 1005, the frames use
    // renders 0 and 1. Surplus renders are ignored.
    std::size_t next = 0;
    for (const TrackerNoteAttachment& picture : pictures) {
        if (picture.is_attachment) continue;
        const std::string name = "frame " + std::to_string(picture.frame);
        const TrackerRender* render = next < renders.size() ? &renders[next] : nullptr;
        ++next;
        std::string error;
        // A missing render, an empty function and a render that returns false without a message
        // all read "not flattened".
        if (render == nullptr || !*render || !(*render)(&error))
            return TrackerError{"export_failed", name + ": " + (error.empty() ? "not flattened" : error)};
        // A render's word is not enough: the file has to exist before the note may go out.
        if (!IsRegularFile(picture.file)) return TrackerError{"export_failed", name + ": no PNG written"};
    }
    return std::nullopt;
}
