// A review folder published whole at close: the staging folder, the picture
// slots, the picture workers with their memory gate, and the watchdog.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "review/reports/review_folder.h"
#include "review/reports/review_pictures.h"
#include "review/reports/review_publication.h"
#include "tests/support/dropped_signal.h"
#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace review_publication_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The caller chooses the file name freely, which lets a test give two slots the same one. The
// display frame is 1000 above the stored frame.
PictureSlot Slot(uint64_t row, int32_t frame, const std::string& file) {
    return {row, "sh010", frame, 1000 + frame, file};
}

// Puts file name and reason in one string, so that a single comparison checks which slots are
// missing, why, and in what order.
std::vector<std::string> Missing(const ReviewPublishPlan& plan) {
    std::vector<std::string> lines;
    for (const MissingReviewPicture& missing : plan.missing)
        lines.push_back(missing.slot.file_name + " " + missing.reason);
    return lines;
}

TEST(ReviewPublication, FilesAppearInTheFolderOnlyWhenPublished) {
    testsupport::TempDir dir;
    const std::string target = (dir / "review").string();
    // The trailing slash is dropped before ".part" is added; otherwise the staging folder would
    // lie inside the target instead of beside it.
    const auto publication = MakeReviewExportProgress(target + "/");
    EXPECT_EQ(publication->StagingFolder(), target + ".part");
    // Writes refer to a slot by its index here. Slot 2 repeats the name of slot 0 and fails at
    // once, and slot 3 is never touched, so it is still open when the folder is published.
    publication->SetPictures({Slot(0, 1, "a.jpg"), Slot(0, 2, "b.jpg"), Slot(1, 1, "a.jpg"), Slot(1, 2, "c.jpg")});
    // The umask belongs to the whole process, so it is set to a known value only while the staging
    // folder is prepared. With 022 the published folder gets 0777 less 022, which is 0755, and its
    // files 0666 less 022, which is 0644.
    const mode_t usual = ::umask(022);
    ASSERT_TRUE(publication->PreparePart());
    ::umask(usual);

    EXPECT_TRUE(publication->WriteText("export.json", "{}"));
    // Staged as the user's alone; the published folder is an export, with the umask's modes.
    EXPECT_EQ(fs::status(target + ".part/export.json").permissions(), fs::perms(0600));
    EXPECT_TRUE(publication->WritePicture(0, "jpeg"));
    EXPECT_FALSE(publication->WritePicture(0, "again")) << "a slot is written once";
    // Slot 0 is already written, so this late failure must not undo it: a.jpg is still published
    // and is not listed as missing.
    publication->FailPicture(0, "no picture");
    publication->FailPicture(1, "no picture");
    EXPECT_FALSE(publication->WritePicture(2, "jpeg")) << "failed at once: same name as slot 0";
    EXPECT_TRUE(fs::exists(target + ".part/export.json"));
    EXPECT_FALSE(fs::exists(target + "/export.json")) << "nothing shows before publishing";

    // Publishing also closes the export, so a worker that is still busy cannot add files to a
    // folder the user may already be reading.
    publication->Publish();
    EXPECT_FALSE(publication->WriteText("export.html", "late")) << "a closed publication takes no write";
    EXPECT_TRUE(fs::exists(target + "/export.json"));
    EXPECT_TRUE(fs::exists(target + "/a.jpg"));
    EXPECT_FALSE(fs::exists(target + "/export.html"));
    EXPECT_FALSE(fs::exists(target + ".part")) << "an emptied staging folder goes";
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(target + "/export.json").permissions(), fs::perms(0644));

    const ReviewPublishPlan plan = publication->Summary();
    // The two flags answer different questions: all_published says that what was staged reached
    // the target, complete says that the review lacks nothing.
    EXPECT_TRUE(plan.all_published);
    EXPECT_FALSE(plan.complete) << "never finished, a picture missing and a write refused";
    EXPECT_EQ(plan.published_names, (std::vector<std::string>{"export.json", "a.jpg"}));
    // The reasons come in slot order. Slot 3 was neither written nor failed by the time of
    // publishing, which counts as running out of time.
    EXPECT_EQ(Missing(plan), (std::vector<std::string>{"b.jpg no picture", "a.jpg same name", "c.jpg time limit"}));
}

TEST(ReviewPublication, WritesThatFailLeaveNothingBehind) {
    testsupport::TempDir dir;
    const std::string target = (dir / "review").string();
    auto publication = MakeReviewExportProgress(target);
    publication->SetPictures({Slot(0, 1, "a.jpg")});
    ASSERT_TRUE(publication->PreparePart());
    // A file cannot be renamed over a directory, so the write gets as far as its last step and
    // fails there, which is when a temporary file could be left behind.
    fs::create_directories(target + ".part/a.jpg/held");  // the name is taken by a folder
    EXPECT_FALSE(publication->WritePicture(0, "jpeg"));
    for (const auto& entry : fs::directory_iterator(target + ".part"))
        EXPECT_TRUE(entry.path().filename() == "a.jpg" || entry.path().filename() == ".dovrane-review-part")
            << "no temporary file is left: " << entry.path();
    publication->MarkFinished();
    publication->Publish();
    EXPECT_EQ(Missing(publication->Summary()), (std::vector<std::string>{"a.jpg not written"}));

    // A staging folder left by an interrupted export carries the marker: it
    // is emptied (sub-folders too, links without what they point to) and made
    // anew with a fresh marker. An empty one is reused.
    fs::create_directories(dir / "again.part" / "sub");
    std::ofstream(dir / "again.part" / ".dovrane-review-part");
    std::ofstream(dir / "again.part" / "old.jpg") << "left over";
    std::ofstream(dir / "outside.jpg") << "not ours";
    fs::create_symlink(dir / "outside.jpg", dir / "again.part" / "link.jpg");
    publication = MakeReviewExportProgress((dir / "again").string());
    EXPECT_TRUE(publication->PreparePart());
    EXPECT_FALSE(fs::exists(dir / "again.part" / "old.jpg"));
    EXPECT_FALSE(fs::exists(dir / "again.part" / "sub"));
    // A plain exists() follows a link and would report on outside.jpg; symlink_status looks at the
    // link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "again.part" / "link.jpg")));
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "outside.jpg"), "not ours");
    EXPECT_TRUE(fs::exists(dir / "again.part" / ".dovrane-review-part"));
    fs::create_directories(dir / "empty.part");
    // The folder has no marker, yet with nothing in it there is nothing to lose, so it is
    // accepted.
    EXPECT_TRUE(MakeReviewExportProgress((dir / "empty").string())->PreparePart());

    // Without the marker a folder that holds anything is someone else's,
    // files alone included, and is left as it is.
    fs::create_directories(dir / "kept.part");
    std::ofstream(dir / "kept.part" / "theirs.jpg") << "keep me";
    publication = MakeReviewExportProgress((dir / "kept").string());
    EXPECT_FALSE(publication->PreparePart());
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "kept.part" / "theirs.jpg"), "keep me");

    // A folder that cannot be made: nothing is staged, every slot is "not written".
    std::ofstream(dir / "blocked") << "a file";
    publication = MakeReviewExportProgress((dir / "blocked" / "review").string());
    publication->SetPictures({Slot(0, 1, "a.jpg")});
    // The caller may carry on after this failure: later writes return false, and publishing still
    // yields a summary that accounts for the slot.
    EXPECT_FALSE(publication->PreparePart());
    EXPECT_FALSE(publication->WriteText("export.json", "{}"));
    publication->Publish();
    const ReviewPublishPlan plan = publication->Summary();
    EXPECT_FALSE(plan.all_published);
    EXPECT_EQ(Missing(plan), (std::vector<std::string>{"a.jpg not written"}));
}

TEST(ReviewPictureWorkers, BoundedByRowsProcessorsAndMemory) {
    constexpr uint64_t kGiB = 1ull << 30;
    struct Case {
        uint64_t rows;
        bool parallel;
        uint32_t hardware;
        uint64_t free_memory;
        int32_t override_workers;
        int32_t workers;
    };
    // A free memory of 0 sets no limit, as the fourth case shows: 12 rows on 16 processors still
    // get 8 workers. In the third case three quarters of 2.5 GiB is 1.875 GiB, which leaves one
    // worker although three rows wait.
    const Case cases[] = {
        {0, true, 16, 0, 0, 0},             // nothing to draw: no worker
        {5, false, 16, 0, 3, 1},            // not at close: the export thread alone, override ignored
        {3, true, 16, kGiB * 5 / 2, 0, 1},  // three quarters of 2.5 GiB is under 2 GiB
        {12, true, 16, 0, 0, 8},            // never more than 8
        {12, true, 4, 64 * kGiB, 0, 4},     // nor more than the processors
        {2, true, 16, 0, 3, 2},             // the override, within the rows
        {6, true, 1, kGiB, 5, 5},           // the override wins over memory and processors
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReviewPictureWorkers(c.rows, c.parallel, c.hardware, c.free_memory, c.override_workers), c.workers)
            << c.rows << " rows, " << c.hardware << " threads, " << c.free_memory << " bytes free";

    EXPECT_EQ(ReviewPictureWorkers(12, true, 16, 0, 9), 8) << "an override above 8 is not one";

    // The estimate is 40 bytes a pixel: an 8K frame takes 1,327,104,000 bytes, about 1.24 GiB.
    EXPECT_EQ(DecodeReservationBytes(7680, 4320), 7680ull * 4320 * 40);
    // By pixels alone this would be 82,944,000 bytes, far below the 1 GiB minimum.
    EXPECT_EQ(DecodeReservationBytes(1920, 1080), kGiB) << "an HD frame reserves the floor";
    EXPECT_EQ(DecodeReservationBytes(0, 1080), 8192ull * 4320 * 40) << "an unknown size is taken large";
    // Without the cap the product would be 2 to the 60th times 40, which overflows 64 bits and
    // could wrap to a small reservation. Capped, it is 160 GiB.
    EXPECT_EQ(DecodeReservationBytes(1 << 30, 1 << 30), 65536ull * 65536 * 40) << "each side is capped";
}

TEST(PictureMemoryGate, ARowWaitsUntilItsFrameFits) {
    constexpr uint64_t kBig = 7680ull * 4320 * 40;
    // Two frames take 2,654,208,000 of these 3,221,225,472 bytes; a third would bring the sum to
    // 3,981,312,000, so it has to wait.
    constexpr uint64_t kBudget = 3ull << 30;
    PictureMemoryGate gate(kBudget);
    gate.Reserve(kBig);
    gate.Reserve(kBig);
    // Atomic because the test thread reads it while the third thread may be writing it.
    std::atomic<bool> third_in{false};
    std::thread third([&] {
        gate.Reserve(kBig);
        third_in = true;
    });
    // Gives the third thread time to reach the gate. A slow machine cannot make a correct gate
    // fail here, since nothing has been released yet.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(third_in) << "two 8K frames fill a 3 GiB budget";
    // One release has to wake the waiting thread; if it did not, the join below would never
    // return.
    gate.Release(kBig);
    third.join();
    gate.Release(kBig);
    gate.Release(kBig);
    // Everything given back: the whole budget goes through at once (a count
    // left over would make this wait for good).
    gate.Reserve(kBudget);
    gate.Release(kBudget);

    PictureMemoryGate small(1ull << 30);
    // A frame of 1.24 GiB never fits a 1 GiB budget, so the gate must admit it when nothing else
    // is reserved; waiting for room would block for good.
    small.Reserve(kBig);  // larger than the whole budget, yet nothing else is held
    small.Release(kBig);
}

// Linux limits a thread name to 16 bytes including the final zero, so this buffer holds any name;
// "qj-notes-pic-1" uses 14 characters.
std::string ThreadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(RunRowsInParallel, EveryRowRunsOnceAndFailuresAreReturned) {
    // Rows run on several threads at once, and both sets are changed from inside them.
    std::mutex mutex;
    std::set<uint64_t> ran;
    std::set<std::string> names;
    // Eight workers are asked for, but three rows need no more than three threads: the caller,
    // which takes rows as well, and two helpers.
    const auto failed = RunRowsInParallel(3, 8, [&](uint64_t k) {
        {
            // The lock ends with this block, before the sleep; holding it longer would make the
            // rows run one after another.
            std::lock_guard lock(mutex);
            ran.insert(k);
            names.insert(ThreadName());
        }
        // Keeps each row busy long enough for the other threads to pick up rows of their own.
        std::this_thread::sleep_for(20ms);
        // An exception that left a thread's function would end the program, so it has to be caught
        // for each row and turned into that row's index in the result.
        if (k == 1) throw std::runtime_error("cannot decode");
    });
    EXPECT_EQ(failed, (std::vector<uint64_t>{1}));
    EXPECT_EQ(ran, (std::set<uint64_t>{0, 1, 2}));
    // Only the allowed names are checked, not that each one occurs, because scheduling may let
    // fewer threads do all the rows.
    for (const std::string& name : names)
        EXPECT_TRUE(name == ThreadName() || name == "qj-notes-pic-1" || name == "qj-notes-pic-2") << name;

    // Needs no mutex, since with one worker nothing runs outside the calling thread.
    std::vector<uint64_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_TRUE(RunRowsInParallel(3, 1, [&](uint64_t k) {
                    EXPECT_EQ(std::this_thread::get_id(), caller);
                    order.push_back(k);
                }).empty());
    EXPECT_EQ(order, (std::vector<uint64_t>{0, 1, 2})) << "one worker does the rows in order on the caller";
}

PlaylistItem DrawnRow(const std::string& name, std::vector<int32_t> frames) {
    PlaylistItem row = PlaylistItemForPath("/show/" + name + ".mov");
    row.display_name = name;
    Stroke stroke;
    stroke.points = {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}};
    for (int32_t frame : frames) row.annotations[frame].strokes = {stroke};
    return row;
}

ReviewDirJob CloseJob(const std::string& folder, std::vector<PlaylistItem> rows, DrawnFrameRenderer render) {
    ReviewDirJob job;
    job.folder = folder;
    // The numbering is read from the rows before they are moved into the job on the next line;
    // after the move the parameter can no longer be relied on.
    for (const PlaylistItem& row : rows) job.numbering.push_back(RowFrameNumberingOfRow(row, 1001));
    job.rows = std::move(rows);
    job.render = std::move(render);
    // A fixed count keeps the tests independent of the processors and free memory of the machine
    // they run on.
    job.worker_override = 2;
    return job;
}

// Returns true, so that a renderer can pass its result straight on as "picture made".
bool SmallPicture(DrawnFramePicture& picture) {
    picture.width = 8;
    picture.height = 4;
    picture.rgba.assign(8 * 4 * 4, 128);
    return true;
}

TEST(ReviewFolderAtClose, AFinishedReviewIsPublishedWhole) {
    testsupport::TempDir dir;
    const std::string folder = (dir / "review").string();
    const ReviewPublishPlan plan = PublishReviewFolderAtClose(
        CloseJob(folder, {DrawnRow("a", {0, 3}), DrawnRow("b", {1})},
                 [](uint64_t row, const PlaylistItem&, int32_t frame, DrawnFramePicture& picture) {
                     // For row 0, frame 3 the first operand is false, so the picture is not even
                     // filled. That frame is reported by its display number 1004, and the other
                     // two pictures are still published.
                     return !(row == 0 && frame == 3) && SmallPicture(picture);
                 }));
    EXPECT_FALSE(plan.complete);
    EXPECT_TRUE(plan.all_published);
    EXPECT_EQ(Missing(plan), (std::vector<std::string>{"a_frame_1004.jpg no picture"}));
    for (const char* name : {"export.json", "export.html", "a_frame_1001.jpg", "b_frame_1002.jpg"})
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(folder + ".part"));

    const std::string whole = (dir / "whole").string();
    const ReviewPublishPlan complete = PublishReviewFolderAtClose(CloseJob(
        whole, {DrawnRow("a", {0})},
        [](uint64_t, const PlaylistItem&, int32_t, DrawnFramePicture& picture) { return SmallPicture(picture); }));
    EXPECT_TRUE(complete.complete);
    // One picture, export.json and export.html.
    EXPECT_EQ(complete.published_names.size(), 3u);
}

TEST(ReviewFolderAtClose, TheWatchdogPublishesWhatExistsWhenPicturesTakeTooLong) {
    testsupport::TempDir dir;
    const std::string folder = (dir / "review").string();
    // Shared because the rescue may still hold it, and fulfilled from just one place: either the
    // rescue or this test.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    testsupport::DroppedSignal export_thread = testsupport::MakeDroppedSignal();
    // The renderer holds copies of the future and the token and no reference to locals of the
    // test, since the export thread may go on using it after the close has returned.
    ReviewDirJob job = CloseJob(folder, {DrawnRow("a", {0, 1})},
                                [released, token = export_thread.token](uint64_t, const PlaylistItem&, int32_t frame,
                                                                        DrawnFramePicture& picture) {
                                    if (frame == 1) released.wait();  // a picture that hangs
                                    return SmallPicture(picture);
                                });
    // The test's own token has to go, or the signal would not fire when the export thread drops
    // the last copy held by the renderer.
    export_thread.token.reset();
    // The close would wait a minute: a close whose watchdog did not publish
    // meets the hung picture let go late, and publishes it whole.
    testsupport::LateRescue rescue([release] { release->set_value(); }, 30s);
    // The watchdog publishes after 300 ms and the close gives up after 60 s. The rescue at 30 s
    // lies between the two, so a watchdog that does nothing shows up as a fired rescue and not as
    // a test that hangs.
    const ReviewPublishPlan plan = PublishReviewFolderAtClose(std::move(job), {300ms, 60s});
    const bool in_time = rescue.CallOff();
    EXPECT_TRUE(in_time) << "the close waited for the hung picture";
    // Only when the rescue was called off in time is the promise still unfulfilled; setting it a
    // second time would throw.
    if (in_time) release->set_value();
    // The export goes on after the close stopped waiting; it must end before the test does.
    ASSERT_EQ(export_thread.dropped.wait_for(20s), std::future_status::ready);

    EXPECT_FALSE(plan.complete);
    EXPECT_TRUE(plan.all_published);
    // export.json does not wait for the pictures, so it is there along with the one finished
    // frame, while the hung one is listed as missing.
    EXPECT_EQ(plan.published_names, (std::vector<std::string>{"export.json", "a_frame_1001.jpg"}));
    EXPECT_EQ(Missing(plan), (std::vector<std::string>{"a_frame_1002.jpg time limit"}));
    EXPECT_TRUE(fs::exists(folder + "/export.json"));
    EXPECT_FALSE(fs::exists(folder + "/export.html")) << "the page came after the publishing";
}

}  // namespace review_publication_test
