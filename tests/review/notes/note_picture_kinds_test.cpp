// Reading a note picture's kind and size from its first bytes, and its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/notes/note_picture_kinds.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& bytes, size_t at, uint32_t value, bool big) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (big ? 24 - 8 * i : 8 * i));
}

Bytes Png(uint32_t width, uint32_t height) {
    Bytes bytes = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    bytes.resize(24);
    Put32(bytes, 16, width, true);
    Put32(bytes, 20, height, true);
    return bytes;
}

Bytes Jpeg(bool scan_first) {
    Bytes bytes = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x04, 0xAA, 0xBB};  // a DHT segment first
    if (scan_first) bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x02});
    bytes.insert(bytes.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});  // 640 x 480
    return bytes;
}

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

Bytes Exr(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Bytes bytes = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    for (const char* text : {"channels", "chlist"})
        bytes.insert(bytes.end(), text, text + std::string(text).size() + 1);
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
    Bytes short_webp = WebpX(10, 10);
    short_webp.resize(29);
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
    EXPECT_EQ(MakeNoteImageName("\x01\x02\x7f", 1), "image.png");
    EXPECT_EQ(MakeNoteImageName("a\xffz.jpg", 2), "a_z.jpg");
    EXPECT_EQ(MakeNoteImageName(std::string(200, 'n'), 3).size(), 128u);
    EXPECT_EQ(AttachmentRefusalName(AttachmentRefusal::kAlreadyThere), std::string("already_there"));
    EXPECT_EQ(AttachmentRefusalMessage(AttachmentRefusal::kNone), std::string());
    EXPECT_EQ(AttachmentRefusalName(static_cast<AttachmentRefusal>(9)), std::string()) << "a value past the list";
}

}  // namespace

TEST(NoteAttachmentMatchesBytes, TheStoredBytesMustBeWhatTheNoteSays) {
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
    const Bytes huge = Png(9000, 3);
    note.width = 9000;
    EXPECT_FALSE(NoteAttachmentMatchesBytes(std::string(huge.begin(), huge.end()), note)) << "over 8192 a side";
}
