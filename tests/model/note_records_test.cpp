#include "model/guest_note.h"
#include "model/note_attachment.h"
#include "model/note_image_job.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

NoteAttachment SampleAttachment() {
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, 'a');
    attachment.name = "frame 12.png";
    attachment.content_type = "image/png";
    attachment.bytes = 2048;
    attachment.width = 640;
    attachment.height = 360;
    attachment.local_path = "/home/u/notes/frame.png";
    return attachment;
}

TEST(NoteRecords, Defaults) {
    const NoteAttachment attachment;
    EXPECT_TRUE(attachment.sha256.empty() && attachment.name.empty() && attachment.local_path.empty());
    EXPECT_EQ(attachment.bytes, 0);
    EXPECT_EQ(attachment.width, 0);

    const NoteImageJob job;
    EXPECT_EQ(job.kind, kNoteJobThumbnail);
    EXPECT_EQ(job.kind, 3);
    EXPECT_EQ(job.index, -1);
    EXPECT_FALSE(job.done);

    const NoteImageJobResult result;
    EXPECT_EQ(result.kind, 3);
    EXPECT_EQ(result.index, -1);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.value, 0);

    const NoteImagePreview preview;
    EXPECT_FALSE(preview.open);
    EXPECT_EQ(preview.texture, 0u);
    EXPECT_EQ(preview.index, -1);
}

TEST(NoteRecords, RelayAttachmentIds) {
    const std::string digits = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        bool relay;
    };
    const Case cases[] = {
        {"att-" + digits, true},
        {"att-" + digits.substr(0, 31), false},
        {"att-" + digits + "0", false},
        {"att-0123456789ABCDEF0123456789abcdef", false},
        {"att-0123456789abcdeg0123456789abcdef", false},
        {"ATT-" + digits, false},
        {"/home/u/att-" + digits, false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRelayAttachmentId(c.text), c.relay) << c.text;
}

TEST(NoteRecords, CopyMoveAndSelfAssignment) {
    const NoteAttachment original = SampleAttachment();

    NoteAttachment copy = original;
    EXPECT_EQ(copy, original);

    NoteAttachment& alias = copy;
    copy = alias;
    EXPECT_EQ(copy, original);

    NoteAttachment moved = std::move(copy);
    EXPECT_EQ(moved, original);
    EXPECT_TRUE(copy.sha256.empty() && copy.name.empty() && copy.content_type.empty() &&
                copy.local_path.empty());
    EXPECT_EQ(copy.bytes, original.bytes);  // numbers are copied

    GuestNote note{"n1", "seat-2", "Guest", "too dark", 3, 1700000000000, {original}};
    GuestNote note_copy = note;
    EXPECT_EQ(note_copy, note);
    GuestNote note_moved;
    note_moved = std::move(note_copy);
    EXPECT_EQ(note_moved, note);
    EXPECT_TRUE(note_copy.text.empty() && note_copy.attachments.empty());
    EXPECT_EQ(note_copy.rev, 3);

    GuestNotes::Incoming incoming;
    incoming.text = "hello";
    NoteImage image;
    image.attachment_id = "att-" + std::string(32, '0');
    incoming.attachments.push_back(image);
    const GuestNotes::Incoming incoming_moved = std::move(incoming);
    EXPECT_EQ(incoming_moved.attachments.size(), 1u);
    EXPECT_TRUE(incoming.text.empty() && incoming.attachments.empty());
}

TEST(NoteRecords, JobMovesIntoTheWorkerWithItsCallback) {
    int runs = 0;
    NoteImageJob job;
    job.kind = kNoteJobRunTask;
    job.tag = "row-3";
    job.attachment = SampleAttachment();
    job.done = [&runs] { ++runs; };

    NoteImageJob taken = std::move(job);
    EXPECT_TRUE(job.tag.empty() && job.attachment.name.empty());
    ASSERT_TRUE(taken.done);
    taken.done();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(taken.tag, "row-3");
}

}  // namespace
