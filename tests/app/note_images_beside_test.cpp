// Note images copied beside a saved playlist: each picture once, a file in
// place kept only when its content is the picture, a planted file of the
// right size replaced, and pictures the store lacks counted.
#include "app/loop/note_images_beside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "review/note_attachment_store.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NoteImagesBeside : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook places the store inside the test's own temporary folder, next to the playlist,
        // so nothing is read from or left in a real store.
        store_.folder_hook = [this] { return (dir_ / "store").string(); };
        image_ = Stored("first picture bytes");
    }

    // The hash and size are taken from the bytes themselves, so the record matches what is stored.
    NoteAttachment Stored(const std::string& bytes) {
        NoteAttachment image;
        image.sha256 = Sha256HexOf(bytes);
        image.content_type = "image/png";
        image.bytes = static_cast<int64_t>(bytes.size());
        EXPECT_TRUE(store_.StoreBytes(image, bytes));
        return image;
    }

    // The folder's name follows the playlist's, cut.qjl giving cut_attachments, and the file is
    // named by its content's hash.
    std::filesystem::path Beside(const NoteAttachment& image) const {
        return dir_ / "cut_attachments" / (image.sha256 + ".png");
    }

    std::string Playlist() const { return (dir_ / "cut.qjl").string(); }

    testsupport::TempDir dir_;
    NoteAttachmentStore store_;
    NoteAttachment image_;
};

TEST_F(NoteImagesBeside, CopiesEachPictureAndReplacesAFileOfTheRightSizeButOtherContent) {
    int reported = -1;
    // The same picture is listed twice and nothing is missing; the callback must hear the 0 as
    // well as the caller.
    EXPECT_EQ(WriteNoteImagesBeside(store_, Playlist(), {image_, image_}, [&](int missing) { reported = missing; }), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(Read(Beside(image_)), "first picture bytes");

    // Same size, other bytes: another picture, so it is written over.
    testsupport::WriteWholeFile(Beside(image_), "FIRST PICTURE BYTES");
    EXPECT_EQ(WriteNoteImagesBeside(store_, Playlist(), {image_}, {}), 0);
    EXPECT_EQ(Read(Beside(image_)), "first picture bytes");
    EXPECT_FALSE(std::filesystem::exists(Beside(image_).string() + ".part"));
}

TEST_F(NoteImagesBeside, PicturesTheStoreLacksAreCountedAndReported) {
    NoteAttachment gone;
    // Has the length of a SHA-256 in hex, but no such picture was stored.
    gone.sha256 = std::string(64, 'a');
    gone.content_type = "image/png";
    gone.bytes = 3;
    int hooked = -1;
    store_.missing_images_hook = [&](int32_t count) { hooked = count; };
    // One missing picture must not keep the other from being copied.
    EXPECT_EQ(WriteNoteImagesBeside(store_, Playlist(), {image_, gone}, {}), 1);
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(std::filesystem::exists(Beside(image_)));
    int reported = -1;
    // With no pictures at all the callback is still called, with 0.
    EXPECT_EQ(WriteNoteImagesBeside(store_, Playlist(), {}, [&](int missing) { reported = missing; }), 0);
    EXPECT_EQ(reported, 0);
}

}  // namespace
