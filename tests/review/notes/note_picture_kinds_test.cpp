// Reading a note picture's kind and size from its first bytes, and its name;
// and every part that takes, keeps, sends or shows a note picture answering
// each kind as the kinds' table says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include "model/note_json.h"
#include "model/note_picture_kinds.h"
#include "playlist/note_images.h"
#include "review/note_attachment_store.h"
#include "review/notes/clipboard_bitmap.h"
#include "review/notes/note_picture_kinds.h"
#include "review/notes/note_relay.h"
#include "review/reports/notes_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes that must already exist. 640 is 0x280, so it becomes 00 00 02 80 with big
// set and 80 02 00 00 without.
void Put32(Bytes& bytes, size_t at, uint32_t value, bool big) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (big ? 24 - 8 * i : 8 * i));
}

// The first 24 bytes of a PNG, with the width at 16 and the height at 20. There is no checksum and
// no pixel data, so it can be probed but not decoded.
Bytes Png(uint32_t width, uint32_t height) {
    Bytes bytes = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    bytes.resize(24);
    Put32(bytes, 16, width, true);
    Put32(bytes, 20, height, true);
    return bytes;
}

// The length of the DHT segment, 4, counts its own two bytes, so a reader must step over AA BB to
// reach the frame. The frame stores the height first: 01 E0 is 480, then 02 80 is 640.
Bytes Jpeg(bool scan_first) {
    Bytes bytes = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x04, 0xAA, 0xBB};  // a DHT segment first
    if (scan_first) bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x02});
    bytes.insert(bytes.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});  // 640 x 480
    return bytes;
}

// VP8X stores each side less one in three bytes, lowest first: 8192 is kept as 8191, or FF 1F 00.
// A side of 0 would wrap around, so callers must pass at least 1.
Bytes WebpX(uint32_t width, uint32_t height) {
    Bytes bytes(30, 0);
    std::copy_n("RIFF", 4, bytes.begin());
    std::copy_n("WEBPVP8X", 8, bytes.begin() + 8);
    for (int i = 0; i < 3; ++i) {
        bytes[24 + i] = static_cast<uint8_t>((width - 1) >> (8 * i));
        bytes[27 + i] = static_cast<uint8_t>((height - 1) >> (8 * i));
    }
    return bytes;
}

// An EXR header lists attributes as name, type, size and value. The channel list comes first, so a
// reader has to step over it by its size to find the data window. The window's corners are both
// inclusive: 0 to 1919 is 1920 pixels.
Bytes Exr(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Bytes bytes = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    // One byte more than the text is copied, since each name and type in the file ends with a
    // zero.
    for (const char* text : {"channels", "chlist"})
        bytes.insert(bytes.end(), text, text + std::string(text).size() + 1);
    // A size of 1 with the lowest byte first, then the single zero that ends an empty channel
    // list.
    bytes.insert(bytes.end(), {1, 0, 0, 0, 0});
    for (const char* text : {"dataWindow", "box2i"})
        bytes.insert(bytes.end(), text, text + std::string(text).size() + 1);
    bytes.insert(bytes.end(), {16, 0, 0, 0});
    const size_t at = bytes.size();
    bytes.resize(at + 16);
    for (int i = 0; i < 4; ++i)
        Put32(bytes, at + 4 * i, static_cast<uint32_t>(std::vector<int32_t>{x0, y0, x1, y1}[i]), false);
    return bytes;
}

// A TIFF with big-endian numbers, the classic mark 0x2A and 12-byte entries, not the 64-bit
// BigTIFF format. The directory starts at byte 8 with two entries: width 64 in a four-byte value,
// and height 32 as a short, which sits in the first two bytes of its value.
Bytes BigTiff(uint16_t width_type) {
    Bytes bytes = {'M', 'M', 0, 0x2A, 0, 0, 0, 8, 0, 2};
    bytes.insert(bytes.end(), {0x01, 0x00, 0, static_cast<uint8_t>(width_type), 0, 0, 0, 1, 0, 0, 0, 64});
    bytes.insert(bytes.end(), {0x01, 0x01, 0, 3, 0, 0, 0, 1, 0, 32, 0, 0});
    return bytes;
}

TEST(ProbeImageSize, ReadsEachKindAndRefusesWhatOnlyLooksLikeOne) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool found;
        PictureProbe probe;
    };
    // One byte short of the 30 that WebpX writes, which cuts off the top byte of the height.
    Bytes short_webp = WebpX(10, 10);
    short_webp.resize(29);
    // A probe reports what the header says, not whether the picture is usable: a zero side still
    // counts as found, so callers must check the size. 0xFFFFFFFF does not fit a signed 32-bit
    // number and is held at 2147483647 instead of turning negative.
    const std::vector<Case> cases = {
        {"PNG with a zero width", Png(0, 5), true, {1, 0, 5}},
        {"PNG of a huge side", Png(0xFFFFFFFFu, 2), true, {1, 2147483647, 2}},
        {"JPEG frame after a DHT", Jpeg(false), true, {2, 640, 480}},
        {"JPEG scan before any frame", Jpeg(true), false, {}},
        {"29-byte WebP", short_webp, false, {}},
        {"VP8X WebP", WebpX(8192, 8192), true, {3, 8192, 8192}},
        {"EXR", Exr(0, 0, 1919, 1079), true, {4, 1920, 1080}},
        {"EXR inverted window", Exr(10, 10, 0, 0), true, {4, 0, 0}},
        {"TIFF width of type 5", BigTiff(5), false, {}},
        {"TIFF of shorts and longs", BigTiff(4), true, {5, 64, 32}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, false, {}},
    };
    for (const Case& c : cases) {
        // Starting from nines shows that a failed probe clears its output, since the refused cases
        // expect all zeros.
        PictureProbe probe{9, 9, 9};
        EXPECT_EQ(ProbeImageSize(c.bytes.data(), c.bytes.size(), probe), c.found) << c.what;
        EXPECT_EQ(probe, c.probe) << c.what;
    }
}

TEST(SanitizeUtf8Text, EachByteThatStartsNoWellFormedCharacterBecomesOneUnderscore) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Control characters such as tab, newline and 0x7F vanish without an underscore. Bad bytes are
    // replaced one by one, so the two left from a cut three-byte character give two underscores.
    const Case cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac"},
        {"a\tb\nc\x7f", "abc"},
        {"\x80x", "_x"},               // a stray continuation byte
        {"\xc0\xafx", "__x"},          // an over-long "/"
        {"\xe0\x80\xafx", "___x"},     // an over-long three-byte form
        {"\xed\xa0\x80", "___"},       // a surrogate
        {"\xf4\x90\x80\x80", "____"},  // past U+10FFFF
        {"ab\xe2\x82", "ab__"},        // cut at the end
        {"\xf8\xff", "__"},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitizeUtf8Text(c.in), c.out) << c.in;
}

TEST(MakeNoteImageName, KeepsTheLastPartAsValidUtf8) {
    EXPECT_EQ(MakeNoteImageName("C:\\grabs\\shots/frame 12.png", 1), "frame 12.png");
    // Nothing is left once the control characters are dropped, so the name is made from the kind,
    // here 1 for PNG.
    EXPECT_EQ(MakeNoteImageName("\x01\x02\x7f", 1), "image.png");
    EXPECT_EQ(MakeNoteImageName("a\xffz.jpg", 2), "a_z.jpg");
    // A long name is cut to 128 bytes.
    EXPECT_EQ(MakeNoteImageName(std::string(200, 'n'), 3).size(), 128u);
    EXPECT_EQ(AttachmentRefusalName(AttachmentRefusal::kAlreadyThere), std::string("already_there"));
    EXPECT_EQ(AttachmentRefusalMessage(AttachmentRefusal::kNone), std::string());
    EXPECT_EQ(AttachmentRefusalName(static_cast<AttachmentRefusal>(9)), std::string()) << "a value past the list";
}

}  // namespace

TEST(NoteAttachmentMatchesBytes, TheStoredBytesMustBeWhatTheNoteSays) {
    // The header alone is enough here: the match needs the type, the byte count and the size, not
    // the pixels.
    const Bytes png = Png(4, 3);
    const std::string bytes(png.begin(), png.end());
    NoteAttachment note;
    note.content_type = "image/png";
    note.bytes = static_cast<int64_t>(bytes.size());
    note.width = 4;
    note.height = 3;
    EXPECT_TRUE(NoteAttachmentMatchesBytes(bytes, note));

    struct Case {
        const char* what;
        NoteAttachment note;
    };
    std::vector<Case> cases;
    // Each case starts from the matching note and changes one field, so a refusal can come from
    // that field alone.
    cases.push_back({"another type", note});
    cases.back().note.content_type = "image/jpeg";
    cases.push_back({"another size", note});
    cases.back().note.bytes += 1;
    cases.push_back({"another width", note});
    cases.back().note.width = 5;
    cases.push_back({"another height", note});
    cases.back().note.height = 0;
    for (const Case& c : cases) EXPECT_FALSE(NoteAttachmentMatchesBytes(bytes, c.note)) << c.what;

    EXPECT_FALSE(NoteAttachmentMatchesBytes("not a picture", note));
    // The note is changed to agree with these bytes in width, and both pictures are 24 bytes long,
    // so just the limit on a side is left to refuse it.
    const Bytes huge = Png(9000, 3);
    note.width = 9000;
    EXPECT_FALSE(NoteAttachmentMatchesBytes(std::string(huge.begin(), huge.end()), note)) << "over 8192 a side";
}

namespace {

std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Pictures the PDF library can decode, 4 x 3.
std::string RealPng() { return EncodePng(std::vector<uint8_t>(4 * 3 * 4, 200), 4, 3); }
std::string RealJpeg() {
    std::string out;
    const std::vector<uint8_t> pixels(4 * 3 * 3, 200);
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            // The writer may hand the file over in several pieces, so each one is appended.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &out, 4, 3, 3, pixels.data(), 90);
    return out;
}

// One picture of each kind of the table, as the program would be given it.
std::string SampleOf(int32_t kind) {
    // PNG and JPEG are real pictures because the PDF has to decode them. The other kinds are
    // headers only, enough for their size to be read. An unknown kind gives no bytes, which would
    // fail at AddImage.
    switch (kind) {
        case 1: return RealPng();
        case 2: return RealJpeg();
        case 3: return Text(WebpX(10, 10));
        case 4: return Text(Exr(0, 0, 19, 9));
        case 5: return Text(BigTiff(4));
        default: return {};
    }
}

std::string PdfText(const std::string& pdf, const testsupport::TempDir& dir) {
    const auto path = dir / "notes.pdf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before pdftotext opens it.
    std::ofstream(path, std::ios::binary) << pdf;
    return testsupport::ShellOutput("pdftotext '" + path.string() + "' -");
}

class NotePictureTakers : public ::testing::Test {
protected:
    void SetUp() override {
        store_.folder_hook = [this] { return (dir_ / "store").string(); };
    }

    testsupport::TempDir dir_;
    NoteAttachmentStore store_;
};

}  // namespace

// Each row's kind is taken in, kept in a stored note and its file, sent
// through the relay or refused there, and shown by the reports, all as the
// row says; so is a kind the table does not hold refused by every one.
TEST_F(NotePictureTakers, EachAnswersEveryKindAsItsRowSays) {
    using nlohmann::json;
    const std::string sha(64, 'a');
    ASSERT_EQ(NotePictureKinds().size(), 5u) << "a new kind needs its sample here";
    // The expected answers come from the row itself, so changing a flag in the table changes what
    // is asked of every part at once.
    for (const NotePictureKind& kind : NotePictureKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        const std::string bytes = SampleOf(kind.kind);
        const std::string file = "pic" + std::string(kind.extension);

        // No name is given, so the store has to make one from the kind it found in the bytes, such
        // as image.png.
        const NoteImageUpload upload = store_.AddImage(bytes, "");
        ASSERT_EQ(upload.refusal, AttachmentRefusal::kNone);
        const NoteAttachment& taken = upload.attachment;
        EXPECT_EQ(taken.content_type, kind.mime);
        EXPECT_EQ(taken.name, "image" + std::string(kind.extension));
        EXPECT_TRUE(NoteAttachmentMatchesBytes(bytes, taken));
        EXPECT_EQ(NoteImageFileName(taken.sha256, taken.content_type), taken.sha256 + std::string(kind.extension));
        EXPECT_EQ(NoteAttachmentStore::FileIn("f", taken), "f/" + NoteImageFileName(taken.sha256, kind.mime));

        const json stored = {{"sha256", sha},        {"content_type", kind.mime}, {"bytes", bytes.size()},
                             {"width", taken.width}, {"height", taken.height},    {"name", ""}};
        const std::vector<NoteAttachment> read = ReadNoteAttachments(json::array({stored}));
        ASSERT_EQ(read.size(), 1u) << "a stored note keeps it";
        // The note was stored with an empty name too, and reading it must fill in the same name as
        // the store did.
        EXPECT_EQ(read[0].name, taken.name);

        const json message = {
            {"attachments",
             {{{"id", "att-" + std::string(32, '0')}, {"content_type", kind.mime}, {"bytes", bytes.size()}}}}};
        EXPECT_EQ(RelayCarriesType(kind.mime), kind.travels_relay) << "uploaded";
        std::vector<NoteImage> images;
        EXPECT_EQ(ReadMessageAttachments(message, images, nullptr), kind.travels_relay);
        NoteImage reference;
        reference.content_type = kind.mime;
        reference.bytes = static_cast<int64_t>(bytes.size());
        // An empty answer means the download is accepted. Status, byte count and type all agree
        // with the reference, so "type" can only come from a kind the relay does not carry.
        EXPECT_EQ(CheckNoteImageDownload(200, bytes, std::string(kind.mime), reference),
                  kind.travels_relay ? "" : "type");

        EXPECT_EQ(ImageMimeOfName(file), kind.shown_in_html ? kind.mime : "");
        // The loader answers any path with the sample, so a picture absent from a report is left
        // out for its kind and not because it was not found.
        const NotesPictureLoader loader = [&](const std::string&, std::string& out) {
            out = bytes;
            return true;
        };
        const json shot = {{"name", "sh"}, {"attachments", {{{"image", file}, {"name", "p"}}}}};
        const std::string page = WriteNotesHtml(json{{"shots", {shot}}}, loader, {});
        EXPECT_EQ(page.find("<img alt=\"p\"") != std::string::npos, kind.shown_in_html);
        // A picture the page cannot show has to be offered as a download, so exactly one of the
        // two tags appears.
        EXPECT_EQ(page.find("<a download=\"" + file + "\"") != std::string::npos, !kind.shown_in_html);
        const std::string pdf = PdfText(WriteNotesPdf(json{{"shots", {shot}}}, loader, {}), dir_);
        EXPECT_EQ(pdf.find(file + " (not shown in a PDF)") != std::string::npos, kind.pdf == NotePdfImage::kNotShown)
            << pdf;
        EXPECT_EQ(pdf.find("missing"), std::string::npos) << pdf;
    }

    const std::string gif = "GIF89a\x04\x00\x03\x00\x00\x00\x00";
    EXPECT_EQ(store_.AddImage(gif, "").refusal, AttachmentRefusal::kUnsupportedType);
    // The hash, byte count and sides are all plausible, so the type is what makes the reader drop
    // this note.
    const json stored = {{"sha256", sha}, {"content_type", "image/gif"}, {"bytes", 13}, {"width", 4}, {"height", 3},
                         {"name", ""}};
    EXPECT_TRUE(ReadNoteAttachments(json::array({stored})).empty());
    std::vector<NoteImage> images;
    EXPECT_FALSE(ReadMessageAttachments(
        {{"attachments", {{{"id", "att-" + std::string(32, '0')}, {"content_type", "image/gif"}, {"bytes", 13}}}}},
        images, nullptr));
    EXPECT_FALSE(RelayCarriesType("image/gif"));
    EXPECT_EQ(ImageMimeOfName("pic.gif"), "");
    // With no row to give an extension, the file name is the bare hash.
    EXPECT_EQ(NoteImageFileName(sha, "image/gif"), sha);
}
