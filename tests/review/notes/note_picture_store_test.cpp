// The profile's store of note pictures: taken in once by digest, kept in a
// private folder, and never read back unless the bytes match their digest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "review/note_attachment_store.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes just enough of a PNG for the header to be read: the 8-byte signature, the IHDR length and
// name, two sizes, then 40 filler bytes. There is no pixel data. Changing fill changes the digest
// and leaves the length at 64 bytes, which the damage test relies on.
std::string PngBytes(uint32_t width, uint32_t height, char fill) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The count of 8 is needed because the literal starts with NUL bytes; without it the string
    // would end up empty.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // PNG sizes are big-endian, so the top byte goes first: 8193 is written as 00 00 20 01.
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
    return bytes + std::string(40, fill);
}

// A path that can't be read gives 0, so a missing file fails the comparison with 0700 or 0600
// instead of passing unnoticed.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class NotePictureStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this and reads dir_, which is declared before store_ and so outlives
        // it.
        store_.folder_hook = [this] { return (dir_ / "store").string(); };
    }

    testsupport::TempDir dir_;
    NoteAttachmentStore store_;
};

TEST_F(NotePictureStore, TakesInAPictureOnceIntoAPrivateFolder) {
    const NoteImageUpload upload = store_.AddImage(PngBytes(4, 3, 'a'), "/grabs/ref.png");
    ASSERT_EQ(upload.refusal, AttachmentRefusal::kNone);
    EXPECT_EQ(upload.attachment.sha256, Sha256HexOf(PngBytes(4, 3, 'a')));
    EXPECT_EQ(upload.attachment.name, "ref.png");
    EXPECT_EQ(upload.attachment.content_type, "image/png");
    EXPECT_EQ(upload.attachment.width, 4);
    const std::filesystem::path stored = dir_ / "store" / (upload.attachment.sha256 + ".png");
    EXPECT_EQ(testsupport::ReadWholeFile(stored), PngBytes(4, 3, 'a'));
    EXPECT_EQ(ModeOf(dir_ / "store"), 0700u);
    EXPECT_EQ(ModeOf(stored), 0600u);
    EXPECT_EQ(store_.LocalPathOf(upload.attachment), stored.string());
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_ / "store")) ++files;
    EXPECT_EQ(files, 1u) << "no partial file is left";
}

TEST_F(NotePictureStore, RefusesWhatIsNoPictureToTakeIn) {
    struct Case {
        std::string bytes;
        AttachmentRefusal refusal;
    };
    using enum AttachmentRefusal;
    // The oversized string is no picture either, so kTooLarge shows that size is judged before
    // type.
    for (const Case& c : {Case{"", kEmpty}, Case{std::string(16 * 1024 * 1024 + 1, 'x'), kTooLarge},
                          Case{"just some text", kUnsupportedType}, Case{PngBytes(0, 3, 'a'), kBadDimensions},
                          Case{PngBytes(8193, 3, 'a'), kBadDimensions}})
        EXPECT_EQ(store_.AddImage(c.bytes, "x").refusal, c.refusal) << c.bytes.substr(0, 20);
    testsupport::WriteWholeFile(dir_ / "real.png", PngBytes(2, 2, 'r'));
    std::filesystem::create_symlink(dir_ / "real.png", dir_ / "link.png");
    // The link leads to a good picture, which is taken directly two lines on, so the refusal can
    // come from nothing but the link.
    EXPECT_EQ(store_.AddImageFile((dir_ / "link.png").string()).refusal, AttachmentRefusal::kUnreadable)
        << "a link is not taken";
    EXPECT_EQ(store_.AddImageFile((dir_ / "real.png").string()).refusal, AttachmentRefusal::kNone);
}

TEST_F(NotePictureStore, ADamagedStoreFileIsNeverReadAndAGoodCopyRepairsIt) {
    const std::string good = PngBytes(4, 3, 'g');
    const NoteImageUpload upload = store_.AddImage(good, "ref.png");
    ASSERT_EQ(upload.refusal, AttachmentRefusal::kNone);
    const std::filesystem::path stored = dir_ / "store" / (upload.attachment.sha256 + ".png");
    // Same size, other bytes: a damaged or planted file under this picture's name.
    testsupport::WriteWholeFile(stored, PngBytes(4, 3, 'X'));
    std::string bytes;
    // Size and name still match here; the digest is what gives the change away.
    EXPECT_FALSE(store_.ReadPicture(upload.attachment, bytes));
    EXPECT_EQ(store_.LocalPathOf(upload.attachment), "");

    // A copy beside a playlist with other bytes is skipped; the good one is adopted.
    testsupport::WriteWholeFile(dir_ / "wrong.png", PngBytes(4, 3, 'w'));
    testsupport::WriteWholeFile(dir_ / "beside.png", good);
    // The wrong copy comes first in the list, so taking the first path without checking its digest
    // would fail the test.
    store_.RememberKnownPaths(upload.attachment.sha256,
                              {(dir_ / "wrong.png").string(), (dir_ / "beside.png").string()});
    ASSERT_TRUE(store_.ReadPicture(upload.attachment, bytes));
    EXPECT_EQ(bytes, good);
    EXPECT_EQ(testsupport::ReadWholeFile(stored), good) << "the store file is written anew";
    EXPECT_EQ(store_.LocalPathOf(upload.attachment), stored.string());
}

TEST_F(NotePictureStore, AKnownCopyIsAdoptedOnFirstUse) {
    // This attachment is filled in by hand and never goes through AddImage, so the store has no
    // file for it.
    NoteAttachment attachment;
    const std::string bytes = PngBytes(5, 5, 'k');
    attachment.sha256 = Sha256HexOf(bytes);
    attachment.content_type = "image/png";
    attachment.bytes = static_cast<int64_t>(bytes.size());
    testsupport::WriteWholeFile(dir_ / "beside.png", bytes);
    std::string read;
    // A failed read must not be remembered as final: the same picture is found once a path is
    // known.
    EXPECT_FALSE(store_.ReadPicture(attachment, read));
    store_.RememberKnownPaths(attachment.sha256, {(dir_ / "beside.png").string()});
    // Asking for the path is enough to adopt the copy, and the answer names the file in the store,
    // not the one beside.
    EXPECT_EQ(store_.LocalPathOf(attachment), (dir_ / "store" / (attachment.sha256 + ".png")).string());
}

}  // namespace
