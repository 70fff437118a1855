// Adding media rows to a playlist manager, with small media made in a private
// folder: a movie, a sequence given by one of its frames, a single picture,
// missing and special files, duplicates, and the late probe result.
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

#include "foundation/name_checks.h"
#include "media/decode/decode_scratch_depth.h"
#include "playlist/add_media_rows.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/sequence_files.h"
#include "settings/preference_store.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The rate is text because it is pasted into the ffmpeg source description. A failing ASSERT
// returns from this helper only, so the calling test runs on and fails again at its own checks.
void WriteMovie(const fs::path& path, int frames, const std::string& rate) {
    ASSERT_TRUE(
        testsupport::CopySharedSample("movie.mp4",
                                      testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=" + rate,
                                                                 "-frames:v", std::to_string(frames), "-c:v", "libx264",
                                                                 "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
                                      path));
}

// An orientation of 0 writes no Orientation attribute at all. As in WriteMovie, a failed ASSERT
// leaves the helper and not the test.
void WritePicture(const fs::path& path, int orientation = 0) {
    OIIO::ImageSpec spec(8, 4, 3, OIIO::TypeDesc::UINT8);
    if (orientation > 0) spec.attribute("Orientation", orientation);
    // Must hold width times height times channels, 8 x 4 x 3 = 96 bytes, because write_image reads
    // that many through a bare pointer.
    std::vector<uint8_t> pixels(8 * 4 * 3, 90);
    // The library picks the file format from the extension, so this one helper makes the png, jpg
    // and exr files.
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out && out->open(path.string(), spec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    ASSERT_TRUE(out->close());
}

// Each test has its own manager, but the preferences, hooks, services and add context belong to
// the process, so SetUp and TearDown set and clear the hooks around it.
class AddMediaRows : public ::testing::Test {
protected:
    void SetUp() override {
        playlist_.autosave_path = (dir_ / "autosave.qjl").string();
        playlist_.autosave_thread_on = 1;  // AutoSave then only counts a change
        Preferences().auto_detect_sequence = true;
        // An unusual rate on purpose: a sequence row that shows 12 can only have taken it from
        // this preference.
        Preferences().sequence_default_fps = 12.0f;
        SetPlaylistNoticeHook([this](const std::string& text) {
            notices_.push_back(text);
            // Overwritten by each notice, so it speaks for the last one only.
            held_during_notice_ = RowMutexHeldElsewhere();
        });
        AddedRowServices services;
        // Records the path and leaves the row unchanged, so the names and version labels the tests
        // see do not come from here.
        services.apply_naming_rules = [this](PlaylistItem& row, const RowNameMatch*) { named_.push_back(row.path); };
        services.queue_row_path_request = [this](int32_t row, const std::string& path) {
            path_requests_.emplace_back(row, path);
        };
        SetAddedRowServices(std::move(services));
    }

    // The hooks hold this fixture's address and must not outlive it. The context is reset too, so
    // that one left unused by a test cannot steer the first add of the next.
    void TearDown() override {
        SetPlaylistNoticeHook(nullptr);
        SetPlaylistSwfRenderHook(nullptr);
        SetAddedRowServices({});
        CurrentAddContext() = AddContext{};
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Whether another thread finds RowMutex taken right now.
    bool RowMutexHeldElsewhere() {
        // The attempt runs on a second thread because the calling thread may itself own the mutex,
        // and trying a std::mutex one already owns is undefined. A successful attempt is undone at
        // once, and get() waits for the answer.
        return std::async(std::launch::async,
                          [this] {
                              if (!playlist_.RowMutex.try_lock()) return true;
                              playlist_.RowMutex.unlock();
                              return false;
                          })
            .get();
    }

    // Declared before playlist_, so it is destroyed after it and the folder outlives the manager.
    testsupport::TempDir dir_;
    PlaylistManager playlist_;
    std::vector<std::string> notices_;
    // Also false when no notice was raised, so a check of it means something only beside a check
    // of notices_.
    bool held_during_notice_ = false;
    std::vector<std::string> named_;
    std::vector<std::pair<int32_t, std::string>> path_requests_;
};

// Follows one add to its end: the file is probed, the name loses its extension, the version label
// is lowercased from V7 to v7, and 25 fps becomes rate index 2.
TEST_F(AddMediaRows, MovieIsProbedRegisteredAndAutosavedOnce) {
    WriteMovie(dir_ / "Shot_V7.mp4", 10, "25");
    // Counts are compared with their value before the add, so the test does not depend on where
    // they start.
    const int64_t changes = playlist_.change_count;
    // Cleared by hand so that the 1 found afterwards must come from the add.
    playlist_.restore_pending = 0;

    playlist_.AddMedia(PathOf("Shot_V7.mp4"), true);

    ASSERT_EQ(playlist_.size(), 1u);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_TRUE(row.is_video);
    EXPECT_EQ(row.duration, 10);
    EXPECT_EQ(row.target_fps_idx, 2);
    EXPECT_EQ(row.display_name, "Shot_V7");
    EXPECT_EQ(row.version_label, "v7");
    EXPECT_TRUE(row.input_space_resolved);
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(playlist_.generation, 1);
    EXPECT_EQ(playlist_.restore_pending, 1);
    // Placing the row and filling in its probe count as one change together, not two.
    EXPECT_EQ(playlist_.change_count, changes + 1);
    EXPECT_EQ(named_, std::vector<std::string>{row.path});
    ASSERT_EQ(path_requests_.size(), 1u);
    EXPECT_EQ(path_requests_[0], std::make_pair(0, row.path));

    playlist_.AddMedia(PathOf("Shot_V7.mp4"), false);  // a document load asks for no path request
    EXPECT_EQ(path_requests_.size(), 1u);
    EXPECT_EQ(playlist_.size(), 2u);  // the same file twice is two rows
    EXPECT_EQ(playlist_.CopyItemAt(1).duration, 10);
}

// Naming the middle frame gives a row for the whole run, which starts at 0001 and has 3 frames.
TEST_F(AddMediaRows, SequenceGivenByOneFrameIsOneRowOrOnePictureAsAsked) {
    for (const char* name : {"plate.0001.png", "plate.0002.png", "plate.0003.png"}) WritePicture(dir_ / name);

    playlist_.AddMedia(PathOf("plate.0002.png"), true);
    ASSERT_EQ(playlist_.size(), 1u);
    PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_FALSE(row.is_video);
    EXPECT_FALSE(row.single_frame);
    EXPECT_EQ(row.duration, 3);
    EXPECT_EQ(row.frame_number_text, "0001");
    EXPECT_EQ(row.custom_fps, 12.0f);
    // Index 6 goes with a rate kept in custom_fps, here the 12 set in SetUp.
    EXPECT_EQ(row.target_fps_idx, 6);

    // Loading a document that kept the frame alone.
    CurrentAddContext() = AddContext{PathOf("plate.0002.png"), 1};
    playlist_.AddMedia(PathOf("plate.0002.png"), false);
    ASSERT_EQ(playlist_.size(), 2u);
    row = playlist_.CopyItemAt(1);
    EXPECT_TRUE(row.single_frame);
    EXPECT_EQ(row.duration, 1);
    EXPECT_EQ(row.frame_number_text, "0002");
    // The add uses the context up. If it stayed, a later add of the same path would again be cut
    // down to one frame.
    EXPECT_TRUE(CurrentAddContext().path.empty());
}

TEST_F(AddMediaRows, SinglePictureTakesItsUprightTurn) {
    // Orientation 6 means the stored picture needs a quarter turn clockwise to stand upright. The
    // row keeps that as rotation 1 and is marked as having saved settings.
    WritePicture(dir_ / "portrait.jpg", 6);
    playlist_.AddMedia(PathOf("portrait.jpg"), true);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_EQ(row.duration, 1);
    EXPECT_EQ(row.rotation, 1);
    EXPECT_TRUE(row.has_saved_settings);
    EXPECT_TRUE(notices_.empty());
}

// The first two files are never written and the third has zero bytes. All three must still become
// rows, so that a playlist keeps its entries when media is gone.
TEST_F(AddMediaRows, MissingAndEmptyFilesStillBecomeRowsWithTheirNotice) {
    testsupport::WriteWholeFile(dir_ / "empty.png", "");
    playlist_.AddMedia(PathOf("gone.mov"), true);
    playlist_.AddMedia(PathOf("gone.0001.exr"), true);
    playlist_.AddMedia(PathOf("empty.png"), true);

    ASSERT_EQ(playlist_.size(), 3u);
    for (uint64_t row = 0; row < 2; ++row) {
        EXPECT_EQ(playlist_.CopyItemAt(row).duration, 0) << row;
        EXPECT_TRUE(playlist_.CopyItemAt(row).media_missing) << row;
    }
    EXPECT_FALSE(playlist_.CopyItemAt(2).media_missing) << "an empty file is there";
    // A missing row says so itself; the viewer raises its notice only once
    // it is on screen, so the add does not.
    EXPECT_EQ(notices_, (std::vector<std::string>{"This file is empty, there is nothing to show: empty.png"}));
    EXPECT_FALSE(held_during_notice_);
}

TEST_F(AddMediaRows, PipeIsNeverOpened) {
    // The three names lead the add down its movie, picture and Flash ways, each of which must
    // check the file type before opening.
    for (const char* name : {"pipe.mov", "pipe.0001.exr", "pipe.swf"}) {
        const std::string fifo = PathOf(name);
        // Owner read and write are granted so that an open would really wait, and not fail at once
        // for lack of permission.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opening a pipe for reading waits for a writer: an add that opens it hangs.
        auto added = std::async(std::launch::async, [&] { playlist_.AddMedia(fifo, true); });
        // The add runs on its own thread, so a hang shows up as a failure after 10 seconds and
        // does not block the whole run.
        const bool finished = added.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!finished) {
            ADD_FAILURE() << name << " was opened";
            // Without O_NONBLOCK this open would itself wait when no reader is there; with it the
            // call fails and returns a negative number. Closing the writer gives a waiting reader
            // its end of file.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
            if (writer >= 0) close(writer);
        }
        // Must come before the end of the loop body, because the thread uses fifo by reference.
        added.get();
    }
    ASSERT_EQ(playlist_.size(), 3u);
    EXPECT_EQ(playlist_.CopyItemAt(0).duration, 0);
    ASSERT_EQ(notices_.size(), 3u);
    EXPECT_EQ(notices_[0], "This is not a regular file (a pipe, device or socket), so it is not opened: pipe.mov");
}

// The same bytes under a .png name are still probed as a movie: 6 frames at 24 fps, which is rate
// index 1, with one notice about the mismatch.
TEST_F(AddMediaRows, MovieUnderAPictureNameIsAddedAsAMovie) {
    WriteMovie(dir_ / "clip.mp4", 6, "24");
    fs::copy_file(dir_ / "clip.mp4", dir_ / "shot.png");
    playlist_.AddMedia(PathOf("shot.png"), true);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_TRUE(row.is_video);
    EXPECT_EQ(row.duration, 6);
    EXPECT_EQ(row.target_fps_idx, 1);
    EXPECT_EQ(notices_, std::vector<std::string>{
                            "This file is a QuickTime or MP4 movie, whatever its extension says. Opened as such: "
                            "shot.png"});
}

TEST_F(AddMediaRows, NameThatIsNotUtf8IsAddedAndProbed) {
    // In UTF-8 the byte E9 must be followed by two continuation bytes, and here come "t" and ".",
    // so the name is invalid. Neither of those is a hex digit; a letter such as "a" right after
    // the escape would be read as part of it.
    const std::string name = "\xE9t\xE9.0001.png";
    WritePicture(dir_ / "plain.png");
    // The picture is written under a plain name and then renamed, so the image library never has
    // to create a file with these bytes in its name.
    fs::rename(dir_ / "plain.png", dir_ / name);
    playlist_.AddMedia(PathOf(name), true);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_EQ(row.path, PathOf(name));
    EXPECT_EQ(row.duration, 1);
    // The path keeps its raw bytes, since the file could not be found otherwise, while the name
    // for display is turned into valid text.
    EXPECT_TRUE(IsValidUtf8(row.display_name));
    EXPECT_TRUE(notices_.empty());
}

TEST_F(AddMediaRows, FlashFileRenderedByTheHookPlaysItsPictures) {
    for (const char* name : {"intro.0001.png", "intro.0002.png"}) WritePicture(dir_ / name);
    testsupport::WriteWholeFile(dir_ / "intro.swf", "FWS not a movie");
    // Starts as true so that the check below also fails if the hook is never called.
    bool held_while_rendering = true;
    SetPlaylistSwfRenderHook([&](const std::string&, std::string& first, int32_t& count, double& rate, std::string&) {
        held_while_rendering = RowMutexHeldElsewhere();
        first = PathOf("intro.0001.png");
        count = 2;
        rate = 25.0;
        return true;
    });
    // A context that asks for one frame, set for the Flash file itself. The row still plays both
    // pictures, and the context is used up all the same.
    CurrentAddContext() = AddContext{PathOf("intro.swf"), 1};

    playlist_.AddMedia(PathOf("intro.swf"), true);

    EXPECT_FALSE(held_while_rendering);  // nothing slow runs under RowMutex
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_EQ(row.source_swf, PathOf("intro.swf"));
    EXPECT_EQ(row.path, PathOf("intro.0001.png"));
    EXPECT_FALSE(row.is_video);
    EXPECT_FALSE(row.single_frame);
    EXPECT_EQ(row.duration, 2);
    EXPECT_EQ(row.target_fps_idx, 2);
    EXPECT_TRUE(CurrentAddContext().path.empty());
    EXPECT_TRUE(notices_.empty());
}

// No render hook is set and the content is no real Flash file. The add falls back to a movie row
// of length 0, and source_swf stays empty because no pictures were made from it.
TEST_F(AddMediaRows, FlashFileNeitherOpenedNorRenderedIsASilentMovieRow) {
    testsupport::WriteWholeFile(dir_ / "broken.swf", "FWS not a movie");
    playlist_.AddMedia(PathOf("broken.swf"), true);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_TRUE(row.is_video);
    EXPECT_EQ(row.duration, 0);
    EXPECT_TRUE(row.source_swf.empty());
    EXPECT_TRUE(notices_.empty());
}

// The row counts as a change at once: its probe may never come back.
// A row's thumbnails start in the input space of its kind of picture: the
// linear default for a linear file, the display default for the others.
TEST_F(AddMediaRows, AnAddedRowsThumbnailsTakeTheInputSpaceOfItsKind) {
    const DecodePictureSettings& settings = DecodeSettings();
    // Guards the test itself: if a fresh row already had the linear default, the exr check would
    // pass without anything being set.
    ASSERT_NE(settings.default_space_scene_linear.load(), PlaylistItem{}.grading->input_space);
    WritePicture(dir_ / "plate.exr");
    WritePicture(dir_ / "still.png");
    playlist_.AddMedia(PathOf("plate.exr"), false);
    // One row comes through AddMedia and the other through Append, so both ways in must choose the
    // input space.
    EXPECT_EQ(playlist_.Append(PathOf("still.png")), 1);
    EXPECT_EQ(playlist_.CopyItemAt(0).grading->input_space, settings.default_space_scene_linear.load());
    EXPECT_EQ(playlist_.CopyItemAt(1).grading->input_space, settings.default_space_display.load());
    for (uint64_t row : {0u, 1u}) EXPECT_TRUE(playlist_.CopyItemAt(row).input_space_resolved) << row;
}

// The movie has 4 frames, yet the duration stays 0 because Append does not probe. Each call raises
// the generation and the change count by one, and neither the naming rules nor a path request is
// run.
TEST_F(AddMediaRows, AppendPlacesAnUnprobedRowAndCountsAChange) {
    WriteMovie(dir_ / "a.mp4", 4, "24");
    const int64_t changes = playlist_.change_count;
    playlist_.restore_pending = 0;
    EXPECT_EQ(playlist_.Append(PathOf("a.mp4")), 0);
    EXPECT_EQ(playlist_.Append(PathOf("a.mp4")), 1);
    EXPECT_EQ(playlist_.CopyItemAt(0).duration, 0);
    EXPECT_TRUE(playlist_.CopyItemAt(0).input_space_resolved);
    EXPECT_EQ(playlist_.generation, 2);
    EXPECT_EQ(playlist_.restore_pending, 1);
    EXPECT_EQ(playlist_.change_count, changes + 2);
    EXPECT_TRUE(named_.empty());
    EXPECT_TRUE(path_requests_.empty());
}

// The row index passed with a result is only a hint, as rows may have moved since the probe was
// sent. It counts if that row holds the path; otherwise the first unprobed row with the path is
// taken, and without one the result is dropped.
TEST_F(AddMediaRows, ProbeResultFindsItsRowAmongDuplicatesOrIsDropped) {
    const std::string path = "C:/media/Shot.mov";
    playlist_.Append(path);
    playlist_.Append(path);
    playlist_.Append("C:/media/shot.mov");  // another file: case counts
    const ClipProbeFacts facts{true, true, 48, 24.0, "", 0};
    const int64_t changes = playlist_.change_count;
    const int64_t generation = playlist_.generation;

    playlist_.ApplyClipProbeResult(1, path, facts, true);  // the hint holds the path
    playlist_.ApplyClipProbeResult(9, path, facts, true);  // a stale hint: the first unprobed row
    playlist_.ApplyClipProbeResult(0, path, {true, true, 99, 24.0, "", 0}, true);  // the hint still matches
    playlist_.ApplyClipProbeResult(2, path, facts, true);  // hint names another file, none unprobed left

    // Row 0 first got 48 from the stale hint and was then overwritten with 99, since a matching
    // hint applies even to a probed row. Row 1 keeps the 48 of the first call.
    EXPECT_EQ(playlist_.CopyItemAt(0).duration, 99);
    EXPECT_EQ(playlist_.CopyItemAt(1).duration, 48);
    EXPECT_EQ(playlist_.CopyItemAt(2).duration, 0);
    EXPECT_EQ(playlist_.change_count, changes + 3);  // the dropped result saved nothing
    EXPECT_EQ(playlist_.generation, generation + 3) << "caches over the rows see every applied probe";
    // Three applied results ask for three path requests; the dropped one asks for none.
    ASSERT_EQ(path_requests_.size(), 3u);
    EXPECT_EQ(path_requests_[0], std::make_pair(1, std::string("C:/media/Shot.mov")));
}

TEST_F(AddMediaRows, ProbeResultTakesTheContentCheckOverTheExtension) {
    WriteMovie(dir_ / "clip.mp4", 5, "30");
    fs::copy_file(dir_ / "clip.mp4", dir_ / "still.jpg");
    // Placed unprobed under its .jpg name, so the movie facts checked below can only come from
    // applying the probe result.
    const int32_t index = playlist_.Append(PathOf("still.jpg"));
    // The probe thread's work, outside the manager.
    const ClipProbeFacts facts = ProbeClip(PathOf("still.jpg"), false);
    playlist_.ApplyClipProbeResult(index, PathOf("still.jpg"), facts, true);
    const PlaylistItem row = playlist_.CopyItemAt(0);
    EXPECT_TRUE(row.is_video);
    EXPECT_EQ(row.duration, 5);
    // 30 fps is rate index 3, read from the movie inside the .jpg file.
    EXPECT_EQ(row.target_fps_idx, 3);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_FALSE(held_during_notice_);
}

}  // namespace
