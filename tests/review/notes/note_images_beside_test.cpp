// Note pictures copied beside a saved playlist: written once, a planted or
// damaged file replaced without following it, a missing picture counted,
// and the close's wait for the copy jobs.
#include "review/notes/note_images_beside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "review/note_attachment_store.h"
#include "tests/support/temp_dir.h"

namespace {

// Copies pictures from a real store to the folder beside a playlist, all inside a temporary
// folder, and reads the results back from disk. A picture goes into the store first, and its copy
// is then expected under its sha256; the number returned counts the pictures that could not be
// copied. The bytes built here are a PNG signature, the start of its header and 40 fill bytes, so
// two fill letters give files of equal size and different content.
std::string BesidePng(uint32_t side, char fill) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length is given because the text starts with zero bytes; without it the string would end
    // before the first one and be empty.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t value : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
    return bytes + std::string(40, fill);
}

class NoteImagesBeside : public ::testing::Test {
protected:
    void SetUp() override {
        store_.folder_hook = [this] { return (dir_ / "store").string(); };
    }

    NoteAttachment Stored(char fill) {
        const NoteImageUpload upload = store_.AddImage(BesidePng(4, fill), "ref.png");
        EXPECT_EQ(upload.refusal, AttachmentRefusal::kNone);
        return upload.attachment;
    }
    std::filesystem::path Beside(const NoteAttachment& picture) const {
        // Only the last extension is taken off the playlist's name: take.final.qjl gives
        // take.final_attachments, not take_attachments.
        return dir_ / "take.final_attachments" / (picture.sha256 + ".png");
    }
    std::string Playlist() const { return (dir_ / "take.final.qjl").string(); }

    // Declared before the store, so it is destroyed after it and the folder is there for the
    // store's whole life.
    testsupport::TempDir dir_;
    NoteAttachmentStore store_;
};

TEST_F(NoteImagesBeside, CopiesEachPictureOnceIntoTheFolderBesideThePlaylist) {
    const NoteAttachment a = Stored('a');
    const NoteAttachment b = Stored('b');
    // The same picture listed twice is no failure, and the count stays 0.
    EXPECT_EQ(CopyNoteImagesBeside(store_, {a, b, a}, Playlist()), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(Beside(a)), BesidePng(4, 'a'));
    EXPECT_EQ(testsupport::ReadWholeFile(Beside(b)), BesidePng(4, 'b'));

    const auto written = std::filesystem::last_write_time(Beside(a));
    EXPECT_EQ(CopyNoteImagesBeside(store_, {a}, Playlist()), 0);
    EXPECT_EQ(std::filesystem::last_write_time(Beside(a)), written) << "a good copy is kept";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_ / "take.final_attachments"))
        ++files;
    EXPECT_EQ(files, 2u) << "no partial file is left";
}

TEST_F(NoteImagesBeside, APlantedLinkOrADamagedCopyIsReplacedNeverFollowed) {
    const NoteAttachment a = Stored('a');
    const NoteAttachment b = Stored('b');
    std::filesystem::create_directories(dir_ / "take.final_attachments");
    const std::filesystem::path victim = dir_ / "victim.txt";
    testsupport::WriteWholeFile(victim, "keep me");
    std::filesystem::create_symlink(victim, Beside(a));
    // Same size, other bytes: a size check alone would keep it.
    testsupport::WriteWholeFile(Beside(b), BesidePng(4, 'z'));
    // The name with .part gets a link as well: a copy written through it would end up in
    // victim.txt, whose text is checked below.
    std::filesystem::create_symlink(victim, Beside(b).string() + ".part");

    EXPECT_EQ(CopyNoteImagesBeside(store_, {a, b}, Playlist()), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(victim), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(Beside(a)));
    EXPECT_EQ(testsupport::ReadWholeFile(Beside(a)), BesidePng(4, 'a'));
    EXPECT_EQ(testsupport::ReadWholeFile(Beside(b)), BesidePng(4, 'b'));
}

TEST_F(NoteImagesBeside, APictureNoFileHoldsIsCountedNotWritten) {
    NoteAttachment ghost = Stored('g');
    // The hash has a valid length but belongs to nothing in the store, so of the two pictures just
    // this one is counted.
    ghost.sha256 = std::string(64, 'c');
    EXPECT_EQ(CopyNoteImagesBeside(store_, {Stored('a'), ghost}, Playlist()), 1);
    EXPECT_FALSE(std::filesystem::exists(Beside(ghost)));
}

TEST(NoteImageCopyJobs, TheCloseWaitEndsWhenNoJobIsLeft) { EXPECT_TRUE(WaitForNoteImageCopies(10)); }

}  // namespace
