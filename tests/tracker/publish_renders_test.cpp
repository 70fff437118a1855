/*
 * Checks how a playlist row is turned into the pictures that go out with its note. Strokes give
 * one picture per drawn frame, numbered by the row's numbering; attached pictures of the row and
 * its guests are gathered by digest, turned into records with a target path, and then copied
 * there. Building the records and copying the files are separate calls, and the copy works on the
 * records of the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

#include "tracker/publish_renders.h"

namespace {

// Reduces the pictures to their frame numbers, in the order returned; the row number 7 and the
// folder only shape the file paths.
std::vector<int32_t> Frames(const PlaylistItem& item, const TrackerRowNumbering& numbering) {
    std::vector<int32_t> frames;
    for (const TrackerNoteAttachment& image : TrackerNoteFrameImages(item, 7, numbering, "/pub"))
        frames.push_back(image.frame);
    return frames;
}

// The frame numbers people see on a published picture follow the row's numbering.
TEST(PublishRenders, DrawnFramesAreNumberedAsTheRowNumbersThem) {
    PlaylistItem movie;
    movie.path = "/shots/a.mov";
    movie.is_video = true;
    // Added out of order, yet the pictures are expected by ascending index. With no numbering
    // given, counting starts at 1001: index 0 is 1001 and index 12 is 1013.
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
    // The stroke sits at index 4. A start frame wins: 10 + 4 = 14. Otherwise the digits count, 86
    // + 4 = 90, unless they contain a letter, overflow or are empty; then 1001 + 4 = 1005.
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
    // 2147483645 + 4 does not fit in 32 bits, so the number stops at the largest value instead of
    // wrapping to a negative one.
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
    for (const NoteAttachment& attached : TrackerNotePictures(row)) digests.push_back(attached.sha256);
    // The row's two equal pictures both stay. Of the first guest only b is added: the capital
    // digest is dropped and a is already there. The second guest adds nothing.
    EXPECT_EQ(digests, (std::vector<std::string>{a, a, b}));
}

// Each note picture becomes a tracker record copied to row<n>_image<k> with
// its kind's extension; a guest's picture still downloading stays out.
TEST(PublishRenders, NotePicturesBecomeTrackerRecordsCopiedBesideTheFramePictures) {
    testsupport::TempDir dir;
    const std::filesystem::path stored = dir.Path() / "store.png";
    testsupport::WriteWholeFile(stored, "picture bytes");
    NoteAttachment own;
    own.sha256 = std::string(64, 'c');
    own.name = "ref.png";
    own.content_type = "image/png";
    own.local_path = stored.string();
    NoteAttachment second = own;
    second.sha256 = std::string(64, 'd');
    second.name = "grade.jpg";
    second.content_type = "image/jpeg";
    second.local_path = (dir.Path() / "not_there.jpg").string();
    PlaylistItem row;
    row.attachments = {own, second};
    GuestNote guest;
    NoteAttachment downloading;  // no digest yet
    downloading.name = "late.png";
    guest.attachments = {own, downloading};
    row.guest_notes = {guest};

    const std::string folder = (dir.Path() / "publish").string();
    const std::vector<TrackerNoteAttachment> records = TrackerAttachmentsOf(row, 12, folder);
    // Four attachments give two records: the guest's copy of own is a repeat, and the one without
    // a digest is skipped.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].file, folder + "/row12_image1.png");
    EXPECT_EQ(records[1].file, folder + "/row12_image2.jpg");
    EXPECT_TRUE(records[0].is_attachment);
    EXPECT_EQ(records[0].index, -1);
    EXPECT_EQ(records[0].frame, 0);
    EXPECT_TRUE(records[0].label.empty());
    EXPECT_EQ(records[0].file_name, "ref.png");
    EXPECT_EQ(records[1].content_type, "image/jpeg");
    EXPECT_EQ(records[1].sha256, second.sha256);
    EXPECT_EQ(TrackerAttachmentsOf(row, -1, folder)[0].file, folder + "/row-1_image1.png");
    // An empty folder leaves the target path empty, not a path at the root.
    EXPECT_TRUE(TrackerAttachmentsOf(row, 3, "")[0].file.empty());

    // The second picture is not on this machine: the sending is refused by its name.
    const std::optional<std::string> refused = CopyNotePicturesForSending(records);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("grade.jpg"), std::string::npos) << *refused;
    // The first picture was copied although the second was refused, and its target folder was
    // never made by this test.
    EXPECT_EQ(testsupport::ReadWholeFile(records[0].file), "picture bytes") << "copied from the store";
    // Sending again over a copy that already exists is no refusal.
    EXPECT_FALSE(CopyNotePicturesForSending({records[0]}).has_value());
}

}  // namespace
