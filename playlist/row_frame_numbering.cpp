/*
 * Gathers what decides a row's first frame number and hands it to FirstFrameNumberOfClip, which
 * makes the choice. The record can be filled from separate values or from a playlist row; both
 * ways leave the number text empty for a single picture unless the row already carries one.
 */
#include "playlist/row_frame_numbering.h"

#include "foundation/paths.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"

int32_t RowFrameNumbering::FirstFrameNumber(const RowFrameNumbering& numbering) {
    // A single picture's name number is not a frame number, like a movie's.
    return FirstFrameNumberOfClip(numbering.start_frame, numbering.single_picture, numbering.first_number_text,
                                  numbering.default_start);
}

// Only `single` holds back the path's number here; movies are not told apart as they are in
// RowFrameNumberingOfRow.
RowFrameNumbering::RowFrameNumbering(int32_t start, bool single, const std::string& path, int32_t default_start_number)
    : start_frame(start),
      single_picture(single),
      first_number_text(single ? std::string() : FrameNumberTextOfPath(path)),
      default_start(default_start_number) {}

RowFrameNumbering RowFrameNumberingOfRow(const PlaylistItem& row, int32_t default_start) {
    RowFrameNumbering numbering;
    numbering.start_frame = row.start_frame;
    numbering.single_picture = row.single_frame;
    numbering.first_number_text = row.frame_number_text;
    // A sequence row not probed yet names its first file with its path.
    const bool movie = row.is_video || IsMovieExtension(LowerExtensionOf(row.path));
    // A number text already on the row wins over the path. For an unprobed sequence at
    // "plate.1001.exr" with start_frame -1, the path supplies "1001", so the default start is not
    // used.
    if (numbering.first_number_text.empty() && !movie && !row.single_frame)
        numbering.first_number_text = FrameNumberTextOfPath(row.path);
    numbering.default_start = default_start;
    return numbering;
}
