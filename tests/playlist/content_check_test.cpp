/*
 * Checks how a file is judged by its bytes when they disagree with its extension. The usual order
 * is to mark a path, probe it and then take the facts filed under the same path. Marks and facts
 * are both used up by taking them, so each take is tested for what it leaves behind. A probe's
 * return value and the presence of filed facts are separate answers: a refused file returns false
 * and still files facts.
 */
#include "playlist/content_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Five frames at 24 fps, saved under a picture's name.
void WriteMovie(const std::filesystem::path& path) {
    // ASSERT_TRUE needs a void function, and on failure it returns from this helper only; the
    // calling test carries on with the failure recorded.
    ASSERT_TRUE(testsupport::CopySharedSample(
        "made.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=32x32:rate=24", "-frames:v", "5", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut}),
        path));
}

// The s suffix keeps the embedded zero bytes, which a plain C string would cut at. The pieces are
// joined with + because a hex escape takes every hex digit after it, so "\x18" written directly
// before "ftyp" would swallow the f.
const std::string kMp4Head = "\0\0\0\x18"s + "ftypisom" + "\0\0\x02\0"s;
const std::string kHeicHead = "\0\0\0\x18"s + "ftypheic" + "\0\0\0\0"s;
const std::string kJpegHead = "\xFF\xD8\xFF\xE0"s + "\0\x10JFIF\0"s;
const std::string kPngHead = "\x89PNG\r\n\x1A\n"s + "\0\0\0\rIHDR"s;

class ContentCheckTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const {
        testsupport::WriteWholeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    testsupport::TempDir dir_;
};

TEST_F(ContentCheckTest, MarksAndFactsMatchWhicheverSeparatorsThePathIsWrittenWith) {
    ContentCheckRegistry registry;
    ContentFacts facts;
    facts.action = 2;
    registry.Mark("C:/shots/a.mov");
    EXPECT_TRUE(registry.TakeMark("C:/shots/a.mov"));
    EXPECT_FALSE(registry.TakeMark("C:/shots/a.mov"));  // one mark serves one check

    registry.File("C:/shots/a.mov", facts);
    ContentFacts taken;
    ASSERT_TRUE(registry.TakeFacts("C:/shots/a.mov", taken));
    EXPECT_EQ(taken, facts);
    EXPECT_FALSE(registry.TakeFacts("C:/shots/a.mov", taken));

    registry.File("/s/b.mov", facts);
    // This mark is left unclaimed, so the capital-letter lookup below fails because of case and
    // not because the registry has no mark left.
    registry.Mark("/s/b.mov");  // marking again forgets what the last check found
    EXPECT_FALSE(registry.TakeFacts("/s/b.mov", taken));
    // Case counts on this system.
    EXPECT_FALSE(registry.TakeMark("/S/B.MOV"));
}

TEST_F(ContentCheckTest, MarksThatAreNeverProbedDoNotPileUp) {
    ContentCheckRegistry registry;
    // Indices 0 to 4096 make 4097 marks. Checking both f0 and f4096 afterwards shows that the next
    // mark drops the whole older set, not just its oldest entry.
    for (int i = 0; i < 4097; ++i) registry.Mark("/s/f" + std::to_string(i) + ".exr");
    registry.Mark("/s/newest.exr");  // the 4098th forgets the older ones first
    EXPECT_FALSE(registry.TakeMark("/s/f0.exr"));
    EXPECT_FALSE(registry.TakeMark("/s/f4096.exr"));
    EXPECT_TRUE(registry.TakeMark("/s/newest.exr"));
}

TEST_F(ContentCheckTest, ContentThatContradictsTheExtensionIsFiled) {
    struct Case {
        const char* name;
        std::string bytes;
        // What ProbeByContent returns; it is true in the rows filed with action 1 or 2 and false
        // for action 3 or nothing filed.
        bool result;
        ContentFacts filed;  // action 0: nothing filed
    };
    // Built ahead of the table because the expected facts for the JPEG contain the full path of
    // the probed file.
    const std::string jpeg_path = (dir_ / "clip.mov").string();
    const Case cases[] = {
        // A movie head that the decoder cannot open: still a movie, not ok.
        {"fake.exr",
         kMp4Head,
         true,
         {1, FileKind::QuickTime, false, MediaPathRefusal::None, true, {true, false, 0, 0.0, "", 0}}},
        {"still.exr", kHeicHead, false, {}},  // a HEIF container is not judged here
        {"clip.mov",
         kJpegHead,
         true,
         {2, FileKind::Jpeg, false, MediaPathRefusal::None, true, {false, true, 1, 0.0, jpeg_path, 0}}},
        {"a.png", "", false, {3, FileKind::Unknown, true, MediaPathRefusal::None, false, {}}},
        {"a.xyz", "", false, {3, FileKind::Unknown, true, MediaPathRefusal::None, false, {}}},
        {"b.png",
         "KVBX"s + std::string(12, '\0'),
         false,
         {3, FileKind::Kvor, false, MediaPathRefusal::None, false, {}}},
        {"right.png", kPngHead, false, {}},
        {"notes.txt", kMp4Head, false, {}},  // an unknown extension claims nothing
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        MarkForContentCheck(path);
        ClipProbeFacts out;
        out.frame_count = -7;  // shows whether the record was touched
        EXPECT_EQ(ProbeByContent(path, out), c.result) << c.name;
        ContentFacts filed;
        const bool was_filed = TakeContentFacts(path, filed);
        EXPECT_EQ(was_filed, c.filed.action != 0) << c.name;
        // With nothing filed the output record must be left alone, so the -7 has to survive.
        if (!was_filed) {
            EXPECT_EQ(out.frame_count, -7) << c.name;
            continue;
        }
        EXPECT_EQ(filed, c.filed) << c.name;
        // For action 3 the expected facts are a default record, so a refusal must overwrite the -7
        // even though the probe returned false.
        EXPECT_EQ(out, c.filed.facts) << c.name;
    }
}

// Unlike fake.exr above, which has only a movie head, this file can be decoded, so ok is true and
// the frame count and rate are real measurements.
TEST_F(ContentCheckTest, AMovieUnderAPictureNameIsMeasuredByTheMovieDecoder) {
    const std::filesystem::path path = dir_ / "shot.exr";
    WriteMovie(path);
    MarkForContentCheck(path.string());
    ClipProbeFacts out;
    ASSERT_TRUE(ProbeByContent(path.string(), out));
    EXPECT_TRUE(out.is_video);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.frame_count, 5);
    EXPECT_DOUBLE_EQ(out.frame_rate, 24.0);
    EXPECT_TRUE(out.first_file.empty());
}

TEST_F(ContentCheckTest, OnlyMarkedReadableFilesAreLookedAt) {
    // The same mismatch as fake.exr, which is filed when marked; only the missing mark can explain
    // the false result here.
    const std::string movie_bytes_under_png = Write("unmarked.png", kMp4Head);
    ClipProbeFacts out;
    out.frame_count = -7;
    EXPECT_FALSE(ProbeByContent(movie_bytes_under_png, out));
    EXPECT_EQ(out.frame_count, -7);
    ContentFacts filed;
    EXPECT_FALSE(TakeContentFacts(movie_bytes_under_png, filed));

    // A folder and a missing file: nothing read, nothing filed.
    for (const std::string& path : {dir_.Path().string(), (dir_ / "gone.png").string()}) {
        MarkForContentCheck(path);
        EXPECT_FALSE(ProbeByContent(path, out)) << path;
        EXPECT_FALSE(TakeContentFacts(path, filed)) << path;
    }
}

TEST_F(ContentCheckTest, APipeIsRefusedWithoutBeingOpened) {
    const std::string pipe = (dir_ / "pipe.png").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    MarkForContentCheck(pipe);
    // Opening a pipe for reading blocks until a writer appears, so the probe runs on its own
    // thread and the test can give up waiting.
    auto probe = std::async(std::launch::async, [&] {
        ClipProbeFacts out;
        return ProbeByContent(pipe, out);
    });
    if (probe.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opened after all: a writer releases the blocked open so the test can end.
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails instead of blocking when no reader is waiting, hence the
        // check. Releasing the reader matters because the future's destructor waits for the thread
        // even after FAIL returns.
        if (writer >= 0) close(writer);
        FAIL() << "the probe opened the pipe";
    }
    // get() comes before the facts are taken, so the probe has finished filing them.
    EXPECT_FALSE(probe.get());
    ContentFacts filed;
    ASSERT_TRUE(TakeContentFacts(pipe, filed));
    EXPECT_EQ(filed.action, 3);
    EXPECT_EQ(filed.refusal, MediaPathRefusal::NotRegularFile);
    EXPECT_FALSE(filed.result);
}

}  // namespace
