#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "media/readers/file_kind_notice.h"
#include "media/readers/file_kind_notice_keys.h"
#include "platform/regular_file_head.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01"s;
const std::string kExr = "\x76\x2F\x31\x01\x02\0\0\0channels"s;
const std::string kQuickTime =
    "\0\0\0\x14"
    "ftypqt  \0\0\0\0"s;
const std::string kHeic =
    "\0\0\0\x18"
    "ftypheic\0\0\0\0"s;
const std::string kKvor = "KVBX\x01\0\0\0\0\0\0\0\0\0\0\0"s;
const std::string kMatroska = "\x1A\x45\xDF\xA3\x01\0\0\0\0\0\0\x1F"s;

FileKind KindOfHead(const std::string& bytes) {
    return FileKindOfHead(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

class FileKindProbeTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = temp_ / name;
        testsupport::WriteWholeFile(path, bytes);
        return path.string();
    }
    // The head as the probe reads it: at most a FileHead's 16 bytes, a regular file only.
    static HeadReadResult ReadHead(const std::string& path, FileHead& head) {
        return ReadRegularFileHead(path, head.bytes.data(), head.bytes.size(), head.count);
    }
    testsupport::TempDir temp_;
};

// The readers declare the bytes their kinds start with; the first declared
// signature a head matches decides, so a head that could start two kinds (our
// own "KVBX" picture with a movie's box after it, a short "BM") keeps its kind.
TEST(FileKindOfHeadTest, TheFirstDeclaredSignatureAHeadMatchesDecides) {
    using namespace std::string_view_literals;
    struct HeadCase {
        std::string_view head;
        int kind;
    };
    const HeadCase cases[] = {
        {"\x76\x2F\x31\x01\x02\x00\x00\x00"sv, 1},
        {"\x53\x44\x50\x58"sv, 2},
        {"\x58\x50\x44\x53"sv, 2},
        {"\x89\x50\x4E\x47\x0D\x0A\x1A\x0A"sv, 3},
        {"\xFF\xD8\xFF\xE0"sv, 4},
        {"\x49\x49\x2A\x00"sv, 5},
        {"\x4D\x4D\x00\x2A"sv, 5},
        {"\x49\x49\x2B\x00"sv, 5},
        {"\x4D\x4D\x00\x2B"sv, 5},
        {"\x49\x49\x2A"sv, 0},
        {"\x47\x49\x46\x38\x37\x61"sv, 7},
        {"\x47\x49\x46\x38\x39\x61"sv, 7},
        {"\x47\x49\x46\x38"sv, 0},
        {"\x00\x00\x00\x18\x66\x74\x79\x70\x69\x73\x6F\x6D"sv, 8},
        {"\x00\x00\x00\x18\x66\x74\x79\x70\x68\x65\x69\x63"sv, 0},
        {"\x00\x00\x00\x18\x66\x74\x79\x70\x61\x76\x69\x66"sv, 0},
        {"\x00\x00\x00\x18\x66\x74\x79\x70"sv, 8},
        {"\x00\x00\x00\x08\x6D\x6F\x6F\x76"sv, 8},
        {"\x00\x00\x00\x08\x6D\x64\x61\x74"sv, 8},
        {"\x00\x00\x00\x08\x77\x69\x64\x65"sv, 8},
        {"\x1A\x45\xDF\xA3"sv, 9},
        {"\x52\x49\x46\x46\x00\x00\x00\x00\x41\x56\x49\x20"sv, 10},
        {"\x52\x49\x46\x46\x00\x00\x00\x00\x57\x41\x56\x45"sv, 0},
        {"\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01"sv, 11},
        {"\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01"sv, 0},
        {"\x4B\x56\x42\x58"sv, 12},
        {"\x42\x4D"sv, 0},
        {"\x42\x4D\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x31\x32"sv, 6},
        {"\x42\x4D\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x31\x32\x33"sv, 6},
        {"\x4B\x56\x42\x58\x66\x74\x79\x70\x68\x65\x69\x63"sv, 0},
        {"\x4B\x56\x42\x58\x66\x74\x79\x70\x69\x73\x6F\x6D"sv, 8},
        {"\x42\x4D\x41\x41\x66\x74\x79\x70\x68\x65\x69\x63\x58\x58\x58\x58\x58\x58"sv, 0},
        {"\x1A\x45\xDF\xA3\x66\x74\x79\x70\x68\x65\x69\x63"sv, 0},
        {"\x52\x49\x46\x46\x66\x74\x79\x70\x41\x56\x49\x20"sv, 8},
        {"\x52\x49\x46\x46\x6D\x6F\x6F\x76\x41\x56\x49\x20"sv, 8},
        {"\x53\x44\x50\x58\x66\x74\x79\x70"sv, 2},
        {"\x89\x50\x4E\x47\x66\x74\x79\x70"sv, 8},
        {"\x4B\x56\x42\x58\x6D\x6F\x6F\x76"sv, 8},
        {""sv, 0},
        {"\x78"sv, 0},
        {"\x23\x45\x58\x54\x4D\x33\x55"sv, 0},
        {"\x68\x65\x6C\x6C\x6F\x20\x77\x6F\x72\x6C\x64\x31\x32\x33\x34\x35"sv, 0},
    };
    for (const HeadCase& c : cases) {
        const std::string head(c.head);
        EXPECT_EQ(static_cast<int>(KindOfHead(head)), c.kind) << testing::PrintToString(head);
    }
}

TEST(FileKindOfHeadTest, TellsEachKindFromItsFirstBytesAndSkipsTestsWithoutEnoughBytes) {
    struct Case {
        std::string bytes;
        FileKind kind;
    };
    const std::vector<Case> cases = {
        {kExr, FileKind::OpenExr},
        {"SDPX\0\0\0\0"s, FileKind::Dpx},
        {"XPDS"s, FileKind::Dpx},
        {kPng, FileKind::Png},
        {"\x89PNG\r\n\x1A"s, FileKind::Unknown},  // 7 bytes: the PNG test needs 8
        {"\xFF\xD8\xFF"s, FileKind::Jpeg},
        {"II*\0"s, FileKind::Tiff},
        {"MM\0*"s, FileKind::Tiff},
        {"II+\0"s, FileKind::Tiff},
        {"MM\0+"s, FileKind::Tiff},
        {"GIF89a"s, FileKind::Gif},
        {"GIF88a"s, FileKind::Unknown},
        {kQuickTime, FileKind::QuickTime},
        {"\0\0\0\x14"
         "ftyp"s,
         FileKind::QuickTime},  // no major brand yet: a movie
        {kHeic, FileKind::Unknown},
        {"\0\0\0\x18"
         "ftypavif"s,
         FileKind::Unknown},
        // Only the major brand counts, never the compatible ones.
        {"\0\0\0\x18"
         "ftypisomheic"s,
         FileKind::QuickTime},
        {"\0\0\0\x08"
         "wide"s,
         FileKind::QuickTime},
        {"\0\0\0\x08"
         "mdat"s,
         FileKind::QuickTime},
        {kMatroska, FileKind::Matroska},
        {"RIFF\0\0\0\0AVI LIST"s, FileKind::Avi},
        {"RIFF\0\0\0\0WAVEfmt "s, FileKind::Unknown},
        {"\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01"s, FileKind::Mxf},
        {kKvor, FileKind::Kvor},
        {"BM\0\0\0\0\0\0\0\0"s, FileKind::Unknown},  // 10 bytes: too short for a BMP
        {"BM\0\0\0\0\0\0\0\0\0\0\0\0"s, FileKind::Bmp},
        {""s, FileKind::Unknown},
        {"hello world, text"s, FileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfHead(c.bytes), c.kind) << testing::PrintToString(c.bytes);
}

TEST_F(FileKindProbeTest, JudgesContentAgainstTheExtensionsClaim) {
    struct Case {
        std::string name;
        std::string bytes;
        FileKindVerdict verdict;
        FileKind kind;
        std::string text;  // FileKindNoticeText
    };
    const std::vector<Case> cases = {
        {"clip.mov", kPng, FileKindVerdict::OpenAsPicture, FileKind::Png,
         "This file is a PNG picture, whatever its extension says. Opened as such: clip.mov"},
        {"shot.EXR", kQuickTime, FileKindVerdict::OpenAsMovie, FileKind::QuickTime,
         "This file is a QuickTime or MP4 movie, whatever its extension says. Opened as such: shot.EXR"},
        {"plate.mkv", kExr, FileKindVerdict::OpenAsPicture, FileKind::OpenExr,
         "This file is an OpenEXR picture, whatever its extension says. Opened as such: plate.mkv"},
        {"photo.mov", kHeic, FileKindVerdict::NoRemark, FileKind::Unknown, ""},
        {"x.png", kJpeg, FileKindVerdict::NoRemark, FileKind::Jpeg, ""},          // picture under another picture name
        {"a.avi", kMatroska, FileKindVerdict::NoRemark, FileKind::Matroska, ""},  // movie under another movie name
        {"frame.png", kKvor, FileKindVerdict::CannotShow, FileKind::Kvor,
         "This is a KVOR picture under another name, rename it to .kvbx: frame.png"},
        {"frame.mov", kKvor, FileKindVerdict::CannotShow, FileKind::Kvor,
         "This is a KVOR picture under another name, rename it to .kvbx: frame.mov"},
        {"frame.kvbx", kKvor, FileKindVerdict::NoRemark, FileKind::Kvor, ""},
        {"frame.dat", kKvor, FileKindVerdict::NoRemark, FileKind::Kvor, ""},
        {"noise.exr", "garbage bytes here"s, FileKindVerdict::NoRemark, FileKind::Unknown, ""},
        {"a.mp4", "", FileKindVerdict::CannotShow, FileKind::Unknown,
         "This file is empty, there is nothing to show: a.mp4"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        bool opened = false;
        const FileKindProbe probe = ProbeFileKind(path, opened);
        EXPECT_TRUE(opened) << c.name;
        EXPECT_EQ(probe.verdict, c.verdict) << c.name;
        EXPECT_EQ(probe.content_kind, c.kind) << c.name;
        EXPECT_EQ(probe.empty, c.bytes.empty()) << c.name;
        EXPECT_EQ(probe.refusal, MediaPathRefusal::None) << c.name;
        EXPECT_EQ(FileKindNoticeText(probe, path), c.text) << c.name;
    }
}

TEST_F(FileKindProbeTest, AMissingFileOrAFolderDrawsNoVerdict) {
    for (const std::string& path : {(temp_ / "absent.mov").string(), temp_.Path().string()}) {
        bool opened = true;
        EXPECT_EQ(ProbeFileKind(path, opened), FileKindProbe{}) << path;
        EXPECT_FALSE(opened);
        FileHead head;
        EXPECT_EQ(ReadHead(path, head), HeadReadResult::Failed);
        EXPECT_EQ(head.count, 0u);
    }
}

TEST_F(FileKindProbeTest, ReadsAtMostSixteenBytes) {
    FileHead head;
    ASSERT_EQ(ReadHead(Write("long.bin", std::string(100, 'x')), head), HeadReadResult::Read);
    EXPECT_EQ(head.count, 16u);
    ASSERT_EQ(ReadHead(Write("short.bin", "abc"), head), HeadReadResult::Read);
    EXPECT_EQ(head.count, 3u);
}

// A pipe would block the probe forever and a device may have effects of its
// own: both are refused without being opened, with an explanation.
TEST_F(FileKindProbeTest, RefusesPipesAndDevicesWithoutOpeningThem) {
    const std::string fifo = (temp_ / "render.mov").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        bool opened = true;
        const FileKindProbe probe = ProbeFileKind(path, opened);
        EXPECT_FALSE(opened) << path;
        EXPECT_EQ(probe.verdict, FileKindVerdict::CannotShow) << path;
        EXPECT_EQ(probe.refusal, MediaPathRefusal::NotRegularFile) << path;
        EXPECT_FALSE(probe.empty) << path;  // /dev/null reads as 0 bytes, but it is no empty file
        FileHead head;
        EXPECT_EQ(ReadHead(path, head), HeadReadResult::Special) << path;
        EXPECT_EQ(head.count, 0u);
    }
    EXPECT_EQ(FileKindNoticeText(ProbeFileKind(fifo), fifo),
              "This is not a regular file (a pipe, device or socket), so it is not opened: render.mov");
}

TEST_F(FileKindProbeTest, RefusesWebAddressesAndStreamPlaylistsWithAMessage) {
    const std::string address = "https://user:secret@example.com/shots/b.mov?sig=token#t=3";
    FileKindProbe probe = ProbeFileKind(address);
    EXPECT_EQ(probe.verdict, FileKindVerdict::CannotShow);
    EXPECT_EQ(probe.refusal, MediaPathRefusal::WebAddress);
    const std::string text = FileKindNoticeText(probe, address);
    EXPECT_EQ(text,
              "This is a web address, not a file on disk; Dovrane Review opens only local files, so download it "
              "first: b.mov");

    const std::string playlist = Write("stream.mp4", "#EXTM3U\n#EXT-X-VERSION:3\nhttp://x/seg0.ts\n");
    probe = ProbeFileKind(playlist);
    EXPECT_EQ(probe.refusal, MediaPathRefusal::StreamPlaylist);
    EXPECT_EQ(FileKindNoticeText(probe, playlist),
              "This is a streaming playlist (M3U), not a media file; open the media files it lists instead: "
              "stream.mp4");
    EXPECT_EQ(ProbeFileKind(Write("bom.m3u8", "\xEF\xBB\xBF#EXTM3U\n")).refusal, MediaPathRefusal::StreamPlaylist);
}

TEST(WebAddressTest, TellsSchemesFromPaths) {
    for (const char* text : {"http://a/b.mov", "HTTPS://a", "ftp://x", "file:/tmp/a.mov", "concat:a.mp4|b.mp4",
                             "rtmp+tls://h/x", "subfile:,,start,0,end,0,,:/a"}) {
        EXPECT_TRUE(IsWebAddress(text)) << text;
    }
    for (const char* text : {"/shots/a.mov", "C:/shots/a.exr", "C:\\shots\\a.exr", "relative/a:b.mov", "", ":x",
                             "1x://y", "/x/http://y"}) {
        EXPECT_FALSE(IsWebAddress(text)) << text;
    }
}

TEST(FileKindTextTest, NamesEveryKindAndTreatsOtherValuesAsUnknown) {
    EXPECT_EQ(FileKindText(FileKind::Avi), "an AVI movie");
    EXPECT_EQ(FileKindText(FileKind::Mxf), "an MXF movie");
    EXPECT_EQ(FileKindText(FileKind::Kvor), "a KVOR picture");
    EXPECT_EQ(FileKindText(static_cast<FileKind>(13)), "an unknown file");
    EXPECT_EQ(FileKindText(static_cast<FileKind>(-1)), "an unknown file");
    FileKindProbe odd;
    odd.verdict = static_cast<FileKindVerdict>(7);
    EXPECT_EQ(FileKindNoticeText(odd, "/a/b.mov"), "");
    EXPECT_EQ(NotReadableText("/shots\\x/plate.exr"),
              "This file is not a picture or a movie Dovrane Review can read: plate.exr");
}

TEST(FileKindExtensionTest, ExtensionsAndTheKindTheyClaim) {
    EXPECT_EQ(LowerCaseExtensionOf("/shots/plate.EXR"), "exr");
    EXPECT_EQ(LowerCaseExtensionOf("/shots.v2/plate"), "");
    EXPECT_EQ(LowerCaseExtensionOf("C:\\shots.v2\\plate"), "");
    EXPECT_EQ(LowerCaseExtensionOf("/shots/plate."), "");
    EXPECT_EQ(LowerCaseExtensionOf("noext"), "");
    EXPECT_EQ(LowerCaseExtensionOf("/x/.Profile"), "profile");

    struct Case {
        const char* extension;
        FileKind kind;
    };
    for (const Case& c :
         {Case{"jpeg", FileKind::Jpeg}, Case{"tif", FileKind::Tiff}, Case{"3gp", FileKind::QuickTime},
          Case{"webm", FileKind::Matroska}, Case{"mxf", FileKind::Mxf}, Case{"kvbx", FileKind::Unknown},
          Case{"hdr", FileKind::Unknown}, Case{"", FileKind::Unknown}, Case{"EXR", FileKind::Unknown}}) {
        EXPECT_EQ(FileKindFromExtension(c.extension), c.kind) << c.extension;
    }
}

TEST(FileKindHelpersTest, FlashPathsAndTheUnsupportedText) {
    EXPECT_TRUE(IsSwfPath("/work/Intro.SWF"));
    EXPECT_FALSE(IsSwfPath("/work/.swf"));
    EXPECT_FALSE(IsSwfPath("/work/anim.swf/frames"));
    EXPECT_FALSE(IsSwfPath("/work/anim.swf2"));

    EXPECT_EQ(UnsupportedFormatText(), "This format is not supported in this build.");
}

class ExplainUnreadableFileTest : public FileKindProbeTest {
protected:
    void SetUp() override {
        detail::ResetExplainThrottleForTest();
        SetViewerNoticeSink([this](const std::string& text) { notices_.push_back(text); });
    }
    void TearDown() override { SetViewerNoticeSink(nullptr); }
    std::vector<std::string> notices_;
};

TEST_F(ExplainUnreadableFileTest, ExplainsAPathThatKeepsFailingOnceEveryTwentySeconds) {
    const std::string a = Write("a.exr", "not really an exr");
    const std::string b = Write("b.exr", "nor is this one");
    for (double t = 0.0; t < 60.0; t += 0.5) detail::ExplainUnreadableFileAt(a, 100.0 + t);
    ASSERT_EQ(notices_.size(), 3u);  // at 0, 20 and 40 s
    EXPECT_EQ(notices_[0], "This file is not a picture or a movie Dovrane Review can read: a.exr");

    notices_.clear();
    detail::ExplainUnreadableFileAt(b, 161.0);
    detail::ExplainUnreadableFileAt(a, 162.0);  // b in between frees the slot for a at once
    detail::ExplainUnreadableFileAt(a, 163.0);
    EXPECT_EQ(notices_.size(), 2u);
}

TEST_F(ExplainUnreadableFileTest, SaysWhyEmptyRenamedAndRefusedFilesFailAndStaysQuietForMissingOnes) {
    const std::string fifo = (temp_ / "pipe.exr").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> paths = {
        Write("empty.exr", ""),           Write("pic.exr", kKvor),
        Write("movie.png", kQuickTime),  // verdict 1: the playlist already opened it as a movie
        (temp_ / "missing.exr").string(), fifo,
    };
    for (std::size_t i = 0; i < paths.size(); ++i) detail::ExplainUnreadableFileAt(paths[i], 10.0 * i);
    EXPECT_EQ(notices_, (std::vector<std::string>{
                            "This file is empty, there is nothing to show: empty.exr",
                            "This is a KVOR picture under another name, rename it to .kvbx: pic.exr",
                            "This file is not a picture or a movie Dovrane Review can read: movie.png",
                            "This is not a regular file (a pipe, device or socket), so it is not opened: pipe.exr",
                        }));
}

TEST(ViewerNoticeKeysTest, AsksForAttentionOnlyWhenANoticeIsNew) {
    ViewerNoticeCardState card;
    const PictureNotice alpha{1, "The picture has alpha"};
    const PictureNotice media{3, "The clip is short"};
    EXPECT_TRUE(UpdateViewerNoticeKeys(card, {alpha}));
    card.attention = false;
    card.collapsed = true;

    EXPECT_TRUE(UpdateViewerNoticeKeys(card, {alpha, media}));
    EXPECT_TRUE(card.attention);
    EXPECT_FALSE(card.collapsed);
    EXPECT_EQ(card.keys_last_seen,
              (std::vector<std::string>{"alpha:The picture has alpha", "media:The clip is short"}));

    card.collapsed = true;
    card.open = true;
    EXPECT_FALSE(UpdateViewerNoticeKeys(card, {alpha, media}));
    EXPECT_TRUE(card.collapsed);  // unchanged when nothing is new
    EXPECT_TRUE(card.open);

    // The same text under another kind is another notice; an unknown kind has an empty name.
    EXPECT_TRUE(UpdateViewerNoticeKeys(card, {PictureNotice{9, "The clip is short"}}));
    EXPECT_EQ(card.keys_last_seen, (std::vector<std::string>{":The clip is short"}));

    EXPECT_FALSE(UpdateViewerNoticeKeys(card, {}));
    EXPECT_FALSE(card.open);
    EXPECT_FALSE(card.attention);
    EXPECT_TRUE(card.keys_last_seen.empty());
}

}  // namespace
