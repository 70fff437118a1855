/*
 * Checks which files on disk count as one picture sequence, by writing small real files, pipes and
 * pictures into a temporary folder and comparing whole path lists. A listing starts from one path
 * and looks at its siblings in the folder; the drop acceptors, the grown-sequence check and the
 * clip probe are tested on the same kinds of folder. Marks for single pictures and for content
 * checks are set through free functions before the call they should influence. Calls that could
 * hang on a pipe run on a second thread with a time limit.
 */
#include "playlist/sequence_files.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "playlist/content_check.h"
#include "playlist/sequence_group_acceptors.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Each test gets its own fixture object and so its own folder; files made by one test are not
// siblings in another.
class ListSequenceFilesTest : public ::testing::Test {
protected:
    // The content is the single byte "x", so such a file has a picture's name but no readable
    // picture size. Tests where the size matters use MakePicture instead.
    std::string Make(const std::string& name) const {
        const fs::path path = folder_ / name;
        fs::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "x");
        return path.string();
    }

    // "prefix" + each number written with `width` digits + "suffix".
    std::vector<std::string> MakeRun(const std::string& prefix, int first, int last, int width = 4,
                                     const std::string& suffix = ".exr") const {
        std::vector<std::string> paths;
        for (int n = first; n <= last; ++n) {
            std::string digits = std::to_string(n);
            // The guard matters because the subtraction is unsigned: with more digits than width
            // it would wrap to a huge count. With width 4, 7 becomes 0007 and 1001 stays as it is.
            if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
            paths.push_back(Make(prefix + digits + suffix));
        }
        return paths;
    }

    std::string MakePicture(const std::string& name, int width, int height) const {
        const std::string path = (folder_ / name).string();
        OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
        std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 80);
        std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
        // Closing is part of the check, as an encoder may write its last data only then. A failure
        // is reported without stopping the test, since the fatal form cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) &&
                    out->close());
        return path;
    }

    // Gives a path without creating anything, for missing files, pipes and pictures written by
    // hand.
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    testsupport::TempDir folder_;
};

TEST_F(ListSequenceFilesTest, AnyFrameGivesItsWholeSequenceInFrameOrder) {
    // The files made after these three differ from them in one respect each, so a rule that is
    // dropped shows up as an extra entry in the list.
    const std::vector<std::string> plate = {Make("plate.1001.exr"), Make("plate.1002.exr"), Make("plate.1003.exr")};
    Make("plate.1001.png");     // another extension
    Make("Plate.1001.exr");     // another name: case counts
    Make("plate_v2.1001.exr");  // another prefix
    Make("plate.01001.exr");    // another padding
    Make("notes.txt");
    fs::create_directories(folder_ / "plate.1004.exr");  // a folder, not a frame

    EXPECT_EQ(ListSequenceFiles(plate[1]), plate);
    EXPECT_EQ(ListSequenceFiles(plate[0]), plate);
}

TEST_F(ListSequenceFilesTest, GapsSplitRunsButMissingFramesKeepTheirPlaces) {
    const std::vector<std::string> early = MakeRun("a.", 1, 3);
    // From 3 to 100 is too far to bridge: the run asked about ends at 3 although prefix, padding
    // and extension match.
    MakeRun("a.", 100, 102);
    EXPECT_EQ(ListSequenceFiles(early[1]), early);

    // The missing frame keeps its place under its own name.
    const std::vector<std::string> holed = MakeRun("b.", 1, 10);
    // Frames 4 and 5 go, yet all ten paths are expected back, so a listed path need not exist on
    // disk.
    fs::remove(holed[3]);
    fs::remove(holed[4]);
    EXPECT_EQ(ListSequenceFiles(holed[0]), holed);
    // Frames on twos have no holes between them.
    const std::vector<std::string> twos = {Make("g_0001.exr"), Make("g_0003.exr"), Make("g_0005.exr")};
    // Here the step is 2 throughout, so three paths are expected and no places for 2 and 4.
    EXPECT_EQ(ListSequenceFiles(twos[1]), twos);
}

TEST_F(ListSequenceFilesTest, MixedPaddingGroupsByTheWidthANumberReaches) {
    // 1000 and 1001 carry no padding but are as wide as 0998: one sequence.
    const std::vector<std::string> wide = {Make("c.0998.exr"), Make("c.0999.exr"), Make("c.1000.exr"),
                                           Make("c.1001.exr")};
    EXPECT_EQ(ListSequenceFiles(wide[3]), wide);
    // Unpadded numbers of different widths sort as text, not by number.
    const std::vector<std::string> loose = {Make("d.10.exr"), Make("d.8.exr"), Make("d.9.exr")};
    // As text "10" comes before "8", because '1' sorts before '8'; the expected order is therefore
    // 10, 8, 9.
    EXPECT_EQ(ListSequenceFiles(loose[1]), loose);
}

TEST_F(ListSequenceFilesTest, PathsThatAreNotListedStandAlone) {
    const std::string movie = Make("shot.1001.mov");
    Make("shot.1002.mov");
    const std::string single = Make("poster.exr");
    const std::string version = Make("shot_v0012.exr");
    Make("shot_v0013.exr");
    const std::string long_number = Make("e.123456789.exr");
    Make("e.123456790.exr");
    const std::vector<std::string> chosen = MakeRun("f.", 1, 3);
    // The mark is kept outside the fixture and is taken off again below, which also shows that the
    // same path then lists its whole run.
    SetSinglePicturePath(chosen[1], true);

    for (const std::string& path : {movie, single, version, long_number, chosen[1]}) {
        EXPECT_EQ(ListSequenceFiles(path), std::vector<std::string>{path}) << path;
    }
    SetSinglePicturePath(chosen[1], false);
    EXPECT_EQ(ListSequenceFiles(chosen[1]), chosen);

    // An empty list means that neither the file nor a sibling was found; an existing file that
    // cannot be grouped gives a list of itself instead.
    EXPECT_TRUE(ListSequenceFiles(PathOf("gone.0001.exr")).empty());
    EXPECT_TRUE(ListSequenceFiles(PathOf("no_folder/g.0001.exr")).empty());
}

TEST_F(ListSequenceFilesTest, AMissingFrameStillFindsItsSiblings) {
    const std::vector<std::string> plate = {Make("plate.0001.exr"), Make("plate.0002.exr")};
    // The path asked about only supplies the name pattern: 0003 is not added to the result, as it
    // does not exist and lies past the last frame.
    EXPECT_EQ(ListSequenceFiles(PathOf("plate.0003.exr")), plate);
}

TEST_F(ListSequenceFilesTest, BackslashesAreReadAsSeparators) {
    const std::string frame = Make("sub/a.0001.dpx");
    Make("sub/a.0002.dpx");
    std::string written_elsewhere = frame;
    // Only the last separator is changed. The count alone is compared, so the test leaves open
    // which separator the returned paths carry.
    written_elsewhere[written_elsewhere.rfind('/')] = '\\';
    EXPECT_EQ(ListSequenceFiles(written_elsewhere).size(), 2u);
}

TEST_F(ListSequenceFilesTest, NumbersGluedToAWordNeedPicturesOfOneSize) {
    // Camera names: the sizes of the first and last pictures decide.
    const std::string small = MakePicture("img_0001.jpg", 8, 8);
    MakePicture("img_0002.jpg", 16, 8);
    // 8x8 against 16x8: the numbers follow each other, but after an underscore that is not enough,
    // and the picture stays alone.
    EXPECT_EQ(ListSequenceFiles(small), std::vector<std::string>{small});

    const std::vector<std::string> same = {MakePicture("cam_0001.jpg", 8, 8), MakePicture("cam_0002.jpg", 8, 8)};
    EXPECT_EQ(ListSequenceFiles(same[0]), same);

    // Consecutive numbers after a '.' are trusted whatever the sizes.
    const std::vector<std::string> dotted = {MakePicture("img.0001.jpg", 8, 8), MakePicture("img.0002.jpg", 16, 8)};
    EXPECT_EQ(ListSequenceFiles(dotted[0]), dotted);
}

TEST_F(ListSequenceFilesTest, AMarkedMovieUnderAPictureNameStandsAlone) {
    Make("m.0002.exr");
    const std::string movie = PathOf("m.0001.exr");
    // The s suffix keeps the zero bytes, which would end a plain C string at once. The first
    // literal stops after \x18 because a following 'f' would be read as one more hex digit.
    testsupport::WriteWholeFile(movie, "\0\0\0\x18"s + "ftypisom" + "\0\0\x02\0"s);
    MarkForContentCheck(movie);
    EXPECT_EQ(ListSequenceFiles(movie), std::vector<std::string>{movie});
    ContentFacts facts;
    // The facts about the marked file can still be taken after the listing has used them.
    EXPECT_TRUE(TakeContentFacts(movie, facts));
}

TEST_F(ListSequenceFilesTest, PipesAreNeverOpened) {
    const std::vector<std::string> frames = {Make("p.0001.exr"), Make("p.0002.exr"), Make("p.0004.exr")};
    // The pipe sits exactly in the gap between 0002 and 0004, where its name would make it a
    // frame.
    ASSERT_EQ(mkfifo(PathOf("p.0003.exr").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathOf("q_0001.jpg").c_str(), 0600), 0);
    Make("q_0002.jpg");
    MarkForContentCheck(PathOf("q_0001.jpg"));

    // Opening a pipe for reading blocks until a writer appears, so the listings run on their own
    // thread and the test waits with a limit.
    auto listed = std::async(std::launch::async, [&] {
        return std::vector<std::vector<std::string>>{ListSequenceFiles(frames[0]),
                                                     ListSequenceFiles(PathOf("p.0003.exr")),
                                                     ListSequenceFiles(PathOf("q_0001.jpg"))};
    });
    if (listed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        for (const char* name : {"p.0003.exr", "q_0001.jpg"}) {
            // A writer frees a reader stuck in open. Without it the future's destructor would wait
            // for that thread for good and the failure would not be reported. With no reader on
            // the pipe, the non-blocking open fails and there is nothing to close.
            const int writer = open(PathOf(name).c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        FAIL() << "a pipe was opened";
    }
    const std::vector<std::vector<std::string>> results = listed.get();
    EXPECT_EQ(results[0], frames);  // the pipe is no frame of the sequence
    EXPECT_EQ(results[1], frames);
    // The pipe is refused by the content check and left out of its own listing.
    EXPECT_EQ(results[2], std::vector<std::string>{PathOf("q_0002.jpg")});
}

TEST_F(ListSequenceFilesTest, DropAcceptorsJudgeAgainstTheFolderOrByNumbersAndSizes) {
    const std::vector<std::string> plate = MakeRun("h.", 1, 3);
    const std::string elsewhere = Make("other/h.0004.exr");
    EXPECT_TRUE(AcceptDroppedSequenceGroup({plate[2], plate[0]}));
    // The number 4 would continue the run, but the file lies in another folder.
    EXPECT_FALSE(AcceptDroppedSequenceGroup({plate[0], elsewhere}));
    EXPECT_FALSE(AcceptDroppedSequenceGroup({Make("lone/l.0001.exr")}));

    const std::string small = MakePicture("shot_0001.jpg", 8, 8);
    const std::string large = MakePicture("shot_0003.jpg", 16, 8);
    const std::string same = MakePicture("shot_0005.jpg", 8, 8);
    EXPECT_FALSE(AcceptFolderSequenceGroup({large, small})) << "a gap, and the ends differ in size";
    // Numbers 1 and 5 leave a gap as well, but both ends are 8x8, so the group is accepted.
    EXPECT_TRUE(AcceptFolderSequenceGroup({same, small}));
    EXPECT_TRUE(AcceptFolderSequenceGroup({"/nowhere/x_0001.jpg", "/nowhere/x_0004.jpg"}));  // sizes unknown
    EXPECT_FALSE(AcceptFolderSequenceGroup({"/s/z.123456789.exr", "/s/z.123456790.exr"}));
    EXPECT_FALSE(AcceptFolderSequenceGroup({"/s/poster.exr", "/s/poster2.exr"}));
}

TEST_F(ListSequenceFilesTest, TheWatcherTakesOnlyASequenceThatGrew) {
    std::vector<std::string> frames = MakeRun("w.", 1, 2);
    EXPECT_TRUE(RelistGrownSequence(frames).empty());  // unchanged
    const std::string third = Make("w.0003.exr");
    const std::vector<std::string> grown = {frames[0], frames[1], third};
    EXPECT_EQ(RelistGrownSequence(frames), grown);

    fs::remove(frames[0]);
    Make("w.0004.exr");
    // The folder now holds 2, 3 and 4 against the known 1, 2 and 3. The new frame 4 does not count
    // as growth, because a known frame is missing.
    EXPECT_TRUE(RelistGrownSequence(grown).empty());  // one gone: not a grown set
    EXPECT_TRUE(RelistGrownSequence({}).empty());
}

TEST_F(ListSequenceFilesTest, ProbeClipCountsFramesAndTurnsASinglePicture) {
    const std::vector<std::string> plate = MakeRun("k.", 7, 9);
    const ClipProbeFacts sequence = ProbeClip(plate[1], false);
    // Asked about frame 8, the probe reports three frames and the path of frame 7, the first. The
    // files hold no real picture, so the count comes from the listing.
    EXPECT_EQ(sequence, (ClipProbeFacts{false, true, 3, 0.0, plate[0], 0}));

    const std::string portrait = PathOf("portrait.jpg");
    {
        OIIO::ImageSpec spec(8, 4, 3, OIIO::TypeDesc::UINT8);
        // In EXIF, orientation 6 means the picture is shown turned a quarter clockwise; the probe
        // is expected to report this as 1 in its last field.
        spec.attribute("Orientation", 6);
        std::vector<uint8_t> pixels(8 * 4 * 3, 50);
        std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(portrait);
        ASSERT_TRUE(out && out->open(portrait, spec) && out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) &&
                    out->close());
    }
    EXPECT_EQ(ProbeClip(portrait, false), (ClipProbeFacts{false, true, 1, 0.0, portrait, 1}));

    // A movie the decoder cannot open, and a pipe named as a movie: not ok, never blocking.
    const std::string broken = Make("broken.mov");
    EXPECT_EQ(ProbeClip(broken, true), (ClipProbeFacts{true, false, 0, 0.0, "", 0}));
    ASSERT_EQ(mkfifo(PathOf("pipe.mov").c_str(), 0600), 0);
    // Guarded like the listing of pipes above: a late probe is released by a writer before the
    // failure is reported.
    auto piped = std::async(std::launch::async, [&] { return ProbeClip(PathOf("pipe.mov"), true); });
    if (piped.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int writer = open(PathOf("pipe.mov").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        FAIL() << "the movie probe opened a pipe";
    }
    EXPECT_FALSE(piped.get().ok);

    // A marked JPEG saved as a movie: the content's facts win.
    const std::string jpeg_as_movie = PathOf("still.mov");
    fs::copy_file(portrait, jpeg_as_movie);
    MarkForContentCheck(jpeg_as_movie);
    // The caller says movie, but the first field comes back false and one frame is counted. The
    // last field is 0 here, although the copied bytes carry the same orientation tag that gave 1
    // above.
    EXPECT_EQ(ProbeClip(jpeg_as_movie, true), (ClipProbeFacts{false, true, 1, 0.0, jpeg_as_movie, 0}));
}

}  // namespace
