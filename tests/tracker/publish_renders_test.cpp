#include <gtest/gtest.h>

#include "tracker/publish_renders.h"

namespace {

std::vector<int32_t> Frames(const PlaylistItem& item, const TrackerRowNumbering& numbering) {
    std::vector<int32_t> frames;
    for (const TrackerNoteAttachment& image : TrackerNoteFrameImages(item, 7, numbering, "/pub")) frames.push_back(image.frame);
    return frames;
}

// The frame numbers people see on a published picture follow the row's numbering.
TEST(PublishRenders, DrawnFramesAreNumberedAsTheRowNumbersThem) {
    PlaylistItem movie;
    movie.path = "/shots/a.mov";
    movie.is_video = true;
    movie.annotations[12].strokes.emplace_back();
    movie.annotations[0].strokes.emplace_back();
    movie.annotations[5];  // emptied by the eraser
    const std::vector<TrackerNoteAttachment> images = TrackerNoteFrameImages(movie, 7, {}, "/pub");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].index, 0);
    EXPECT_EQ(images[0].file, "/pub/7_f1001.png");
    EXPECT_EQ(images[1].file, "/pub/7_f1013.png");
    EXPECT_FALSE(images[1].is_attachment);

    PlaylistItem sequence = movie;
    sequence.is_video = false;
    sequence.annotations = {};
    sequence.annotations[4].strokes.emplace_back();
    const struct {
        int32_t start;
        const char* digits;
        int32_t frame;
    } cases[] = {
        {-1, "0086", 90}, {-1, "86a", 1005}, {-1, "99999999999", 1005}, {-1, "", 1005}, {10, "0086", 14},
    };
    for (const auto& c : cases) {
        TrackerRowNumbering numbering;
        numbering.start_frame = c.start;
        numbering.number_text = c.digits;
        EXPECT_EQ(Frames(sequence, numbering), std::vector<int32_t>{c.frame}) << c.digits;
    }
    TrackerRowNumbering top;
    top.start_frame = 2147483645;
    EXPECT_EQ(Frames(sequence, top), std::vector<int32_t>{2147483647});
    sequence.path.clear();
    EXPECT_TRUE(Frames(sequence, {}).empty());
}

// Guests' pictures go with the note once each; the row's own all go.
TEST(PublishRenders, AttachmentsOfTheRowAndItsGuests) {
    const std::string a(64, 'a');
    const std::string b(64, 'b');
    PlaylistItem row;
    NoteAttachment own;
    own.sha256 = a;
    row.attachments = {own, own};
    GuestNote guest;
    NoteAttachment shared;
    shared.sha256 = b;
    NoteAttachment upper;
    upper.sha256 = std::string(64, 'B');  // not a digest we keep
    guest.attachments = {shared, upper, own};
    row.guest_notes = {guest, guest};
    std::vector<std::string> digests;
    for (const NoteAttachment& attached : NoteAttachmentsOfRow(row)) digests.push_back(attached.sha256);
    EXPECT_EQ(digests, (std::vector<std::string>{a, a, b}));
}

}  // namespace
