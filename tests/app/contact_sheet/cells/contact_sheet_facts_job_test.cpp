// A contact-sheet cell's facts: the pool's facts-only jobs read them from a
// picture's header and a movie's decoder without making a picture, and the
// main thread's refresh takes them from the clip records at most once a
// second, follows the default-space preferences and guesses the pixel aspect
// of an anamorphic-sized clip for the cards.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/clip_records/decode_records.h"
#include "foundation/main_loop_wake.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "settings/preference_store.h"
#include "platform/threads.h"
#include "tests/support/proc_stat.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"
#include "tests/app/contact_sheet/cells/shared_jobs.h"

namespace {

ContactSheetCellJob FactsJob(const std::string& path, bool movie) {
    ContactSheetCellJob job;
    job.key = ContactSheetCellKey(path, false);
    job.path = path;
    job.movie = movie;
    job.file_list_stamp = 1;
    job.generation = 7;
    job.item = std::make_shared<PlaylistItem>();
    job.frames = {0};
    job.facts_only = true;
    return job;
}

// The next result of a cell on screen, waiting up to 20 s for one.
std::optional<ContactSheetCellResult> NextSeenResult() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::optional<ContactSheetCellResult> result = TakeContactSheetResult(true)) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

TEST(ContactSheetFactsJob, WorkersReadEachKindsFactsWithoutAPicture) {
    testsupport::TempDir dir;
    const std::string picture = (dir / "plate.exr").string();
    const std::string movie = (dir / "anamorphic.mp4").string();
    const std::string missing = (dir / "gone.png").string();
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "32x16", "3", "--attrib:type=float", "PixelAspectRatio",
                                       "2", "-o", picture}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                       "color=c=gray:s=64x36:r=24:d=0.5,setsar=3/2", "-c:v", "mpeg4", movie}),
              0);
    StartContactSheetPool(64ull << 20);
    ReplaceContactSheetJobs(Shared({FactsJob(picture, false), FactsJob(movie, true), FactsJob(missing, false)}), 3);

    std::map<std::string, ContactSheetCellResult> results;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (results.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        if (auto result = TakeContactSheetResult(true)) results[result->key] = std::move(*result);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Left running, a worker given the next list would read a file while the program unloads OpenImageIO.
    StopContactSheetPool();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& [key, result] : results) {
        EXPECT_TRUE(result.facts_read) << key;
        EXPECT_TRUE(result.not_graded) << key;
        EXPECT_TRUE(result.pixels.empty()) << key;
        EXPECT_EQ(result.generation, 7u) << key;
    }
    const ContactSheetCellFacts& plate = results[ContactSheetCellKey(picture, false)].facts;
    EXPECT_FALSE(plate.provisional);
    EXPECT_FLOAT_EQ(plate.pixel_aspect, 2.0f);
    const ContactSheetCellFacts& film = results[ContactSheetCellKey(movie, false)].facts;
    EXPECT_FALSE(film.provisional);
    EXPECT_FLOAT_EQ(film.pixel_aspect, 1.5f);
    // A file that cannot be opened leaves the stand-by default for better facts to replace.
    const ContactSheetCellFacts& gone = results[ContactSheetCellKey(missing, false)].facts;
    EXPECT_TRUE(gone.known);
    EXPECT_TRUE(gone.provisional);
    EXPECT_EQ(gone.input_space, -1);
}

// The cards are background work: each worker lowers itself before it takes a job.
TEST(ContactSheetPoolThreads, EveryWorkerRunsBelowNormalPriority) {
    StartContactSheetPool(64ull << 20);
    // The workers as named and counted now, and how many of them are lowered.
    const auto workers = [] {
        std::pair<size_t, size_t> found;
        for (int32_t index = 0;; ++index) {
            const std::string name = MakeThreadName("qj-csheet", index);
            const size_t count = ThreadIdsNamed(name).size();
            if (count == 0) return found;
            found.first += count;
            found.second += testsupport::ThreadsBelowMainPriority(name).size();
        }
    };
    const auto all_lowered = [&] {
        const auto [count, lowered] = workers();
        return count > 0 && lowered == count;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!all_lowered() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto [count, lowered] = workers();
    StopContactSheetPool();
    EXPECT_TRUE(count > 0 && lowered == count)
        << lowered << " of " << count << " workers below the main thread's priority";
}

// A sheet of many rows finishes far more cells out of view than on screen,
// and the pump takes only so many of those a tick: a card on screen whose
// picture was finished last must still be served first.
TEST(ContactSheetFactsJob, ACellOnScreenIsServedBeforeUnseenCellsFinishedEarlier) {
    testsupport::TempDir dir;
    constexpr int kUnseen = 80;
    std::vector<ContactSheetCellJob> jobs;
    for (int i = 0; i < kUnseen; ++i) {
        jobs.push_back(FactsJob((dir / ("unseen" + std::to_string(i) + ".png")).string(), false));
        jobs.back().on_screen = false;
    }
    StartContactSheetPool(64ull << 20);
    // The unseen cells are asked for first and one is finished before the
    // card on screen is asked for at all (the workers serve cells on screen
    // first, so listing it last would not make it finish last).
    ReplaceContactSheetJobs(Shared(jobs), kUnseen);
    int unseen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (unseen == 0 && std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<ContactSheetCellResult> result = TakeContactSheetResult(false)) {
            EXPECT_FALSE(result->on_screen) << result->key;
            ++unseen;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    jobs.push_back(FactsJob((dir / "seen.png").string(), false));
    const std::string seen_key = jobs.back().key;
    ReplaceContactSheetJobs(Shared(jobs), kUnseen + 1);

    const std::optional<ContactSheetCellResult> first_seen = NextSeenResult();
    // Nothing more is handed out; results already made stay queued.
    ReplaceContactSheetJobs({}, 0);
    ASSERT_TRUE(first_seen.has_value());
    EXPECT_EQ(first_seen->key, seen_key);
    EXPECT_TRUE(first_seen->on_screen);
    while (std::optional<ContactSheetCellResult> result = TakeContactSheetResult(false)) {
        EXPECT_FALSE(result->on_screen) << result->key;
        ++unseen;
    }
    StopContactSheetPool();
    EXPECT_GT(unseen, 0) << "the unseen cells finished before the seen one and wait apart";
}

// A picture for a card out of view wakes the loop as finished pictures do,
// which the paused wait takes between frames without drawing one; a card on
// screen's ends the wait at once.
TEST(ContactSheetFactsJob, OnlyACardOnScreenWakesTheLoopForAFrame) {
    testsupport::TempDir dir;
    ContactSheetCellJob unseen = FactsJob((dir / "unseen.png").string(), false);
    unseen.on_screen = false;
    const ContactSheetCellJob seen = FactsJob((dir / "seen.png").string(), false);
    StartContactSheetPool(64ull << 20);
    const struct {
        const ContactSheetCellJob& job;
        bool pictures_alone;
    } cases[] = {{unseen, true}, {seen, false}};
    for (const auto& c : cases) {
        (void)TakeMainLoopWakeWord();
        ReplaceContactSheetJobs(Shared({c.job}), 1);
        std::optional<ContactSheetCellResult> result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(result = TakeContactSheetResult(c.job.on_screen)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ReplaceContactSheetJobs({}, 0);
        ASSERT_TRUE(result.has_value()) << c.job.key;
        const uint32_t pictures = uint32_t{1} << static_cast<int>(WakeReason::Thumbnail);
        EXPECT_EQ(TakeMainLoopWakeWord() == pictures, c.pictures_alone) << c.job.key;
    }
    StopContactSheetPool();
}

// The main thread files a picture as soon as it is taken, but the job list
// the workers hold is the one handed before: until the next list (made after
// the filing, so without that frame) the frame must not be made again.
TEST(ContactSheetFactsJob, ATakenResultIsNotMadeAgainBeforeTheNextJobList) {
    testsupport::TempDir dir;
    const ContactSheetCellJob job = FactsJob((dir / "gone.png").string(), false);
    StartContactSheetPool(64ull << 20);
    ReplaceContactSheetJobs(Shared({job}), 1);
    const std::optional<ContactSheetCellResult> first = NextSeenResult();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<ContactSheetCellResult> again = TakeContactSheetResult(true);
    // A new list asking for the frame once more has it made again.
    ReplaceContactSheetJobs(Shared({job}), 1);
    const std::optional<ContactSheetCellResult> asked_again = NextSeenResult();
    ReplaceContactSheetJobs({}, 0);
    StopContactSheetPool();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(again.has_value()) << "made again from the list already handed out";
    EXPECT_TRUE(asked_again.has_value());
}

// The one result the pool hands back for `job`, or none within 20 s.
std::optional<ContactSheetCellResult> OnlyResultOf(const ContactSheetCellJob& job) {
    ReplaceContactSheetJobs(Shared({job}), 1);
    std::optional<ContactSheetCellResult> result = NextSeenResult();
    ReplaceContactSheetJobs({}, 0);
    return result;
}

// A picture job that reads the facts as well hands back both in one result:
// the facts from the decoder the picture was read with, and the very picture
// a job without them makes of that frame.
TEST(ContactSheetFactsJob, APictureJobBringsTheFactsAlongAndTheSamePicture) {
    testsupport::TempDir dir;
    const std::string movie = (dir / "anamorphic.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                       "testsrc=s=64x36:r=24:d=0.5,setsar=3/2", "-c:v", "mpeg4", movie}),
              0);
    ContactSheetCellJob job = FactsJob(movie, true);
    job.facts_only = false;
    job.read_facts = true;
    job.frames = {5};
    job.target_w = 32;
    job.target_h = 18;
    job.grade.resolved = true;
    StartContactSheetPool(64ull << 20);
    const std::optional<ContactSheetCellResult> with_facts = OnlyResultOf(job);
    job.read_facts = false;
    ++job.generation;
    const std::optional<ContactSheetCellResult> plain = OnlyResultOf(job);
    StopContactSheetPool();
    ASSERT_TRUE(with_facts.has_value());
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(with_facts->unreadable);
    EXPECT_FALSE(with_facts->not_graded);
    EXPECT_EQ(with_facts->frame, 5);
    EXPECT_EQ(with_facts->width, 32);
    EXPECT_EQ(with_facts->pixels.size(), 32u * 18u * 4u);
    EXPECT_EQ(with_facts->pixels, plain->pixels);
    EXPECT_TRUE(with_facts->facts_read);
    EXPECT_FALSE(with_facts->facts.provisional);
    EXPECT_FLOAT_EQ(with_facts->facts.pixel_aspect, 1.5f);
    EXPECT_FALSE(plain->facts_read);
}

TEST(ContactSheetFactsRefresh, RecordsAreReadAgainOnlyAfterASecondAndTheSizeGuessesTheAspect) {
    const std::string path = "/shots/refresh_case/anamorphic_v001.mov";
    StoreMeasuredClipSize(ClipPathKey(path), {1440, 1080});
    ContactSheetCell cell;
    cell.path = path;
    cell.movie = true;
    cell.index = 3;
    PlaylistItem row;
    row.path = path;

    RefreshContactSheetCellFacts(cell, row, 10.0);
    EXPECT_FALSE(cell.facts.known);
    EXPECT_EQ(cell.width, 1440);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspectAt(3), 1.33f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspectAt(2), 1.0f);  // grown with square entries
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspectAt(100000), 1.0f);

    DecodeOptions record;
    record.metadata = {{"PixelAspectRatio", "1.5"}};
    ClipRecords().Put(path, record);
    RefreshContactSheetCellFacts(cell, row, 10.5);
    EXPECT_FALSE(cell.facts.known) << "looked up again within a second";
    RefreshContactSheetCellFacts(cell, row, 11.2);
    EXPECT_TRUE(cell.facts.known);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspectAt(3), 1.5f);

    row.par_idx = 1;  // square, whatever the media says
    RefreshContactSheetCellFacts(cell, row, 11.3);
    EXPECT_FLOAT_EQ(cell.pixel_aspect, 1.0f);

    PreferenceValues& preferences = Preferences();
    const int32_t display = preferences.default_space_display;
    preferences.default_space_display = display == 2 ? 3 : 2;
    RefreshContactSheetCellFacts(cell, row, 11.4);
    EXPECT_EQ(cell.default_input_space, preferences.default_space_display);
    preferences.default_space_display = display;
}

TEST(ContactSheetFactsRefresh, AnUnsettledRowIsGradedInTheSpaceItsFactsTell) {
    auto row_of = [](const std::string& path) {
        StoreMeasuredClipSize(ClipPathKey(path), {64, 32});
        PlaylistItem row;
        row.path = path;
        row.duration = 10;
        row.grading.Edit().input_space = 0;
        return row;
    };
    ContactSheetCellAsk ask;
    ask.card_w = 64;
    ask.card_h = 32;
    PlaylistItem unknown = row_of("/shots/settle_case/unknown.1001.exr");
    const ContactSheetCell* cell = RequestContactSheetCell(unknown, ask);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->item->input_space_resolved) << "waits while nothing is known";

    // Facts that name no space: an EXR takes the scene-linear default.
    PlaylistItem plate = row_of("/shots/settle_case/plate.1001.exr");
    DecodeOptions record;
    record.metadata = {{"compression", "zip"}};
    ClipRecords().Put(plate.path, record);
    ask.index = 1;
    cell = RequestContactSheetCell(plate, ask);
    EXPECT_TRUE(cell->item->input_space_resolved);
    EXPECT_EQ(cell->item->grading->input_space, Preferences().default_space_scene_linear);

    // A space chosen by hand holds over the facts.
    plate.color_space_user_set = true;
    plate.grading.Edit().input_space = 2;
    cell = RequestContactSheetCell(plate, ask);
    EXPECT_EQ(cell->item->grading->input_space, 2);
    DropContactSheetCells();
}

// A Steps pane's 8-bit frame goes down to its tier size by the nearest
// pixel to each target pixel's centre, and a picture with a sampled pixel
// that is not opaque is refused whole (it takes the float road instead).
TEST(NearestRgb8Downscale, SamplesTheCentresAndRefusesATransparentSample) {
    // 4 x 4 RGBA, each pixel's red its index, every alpha opaque.
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    for (uint8_t i = 0; i < 16; ++i) rgba[i * 4u] = i;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(NearestRgb8Downscale(rgba.data(), 4, 4, 4, 2, 2, rgb));
    ASSERT_EQ(rgb.size(), 2u * 2u * 3u);
    // Pixels (1, 1), (3, 1), (1, 3), (3, 3).
    EXPECT_EQ((std::vector<uint8_t>{rgb[0], rgb[3], rgb[6], rgb[9]}), (std::vector<uint8_t>{5, 7, 13, 15}));

    struct Case {
        const char* what;
        int32_t channels, target_w, alpha_at;
        bool taken;
    };
    const Case cases[] = {
        {"an unsampled pixel half transparent", 4, 2, 0, true},
        {"a sampled pixel half transparent", 4, 2, 5, false},
        {"two channels", 2, 2, -1, false},
        {"no target width", 4, 0, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> picture = rgba;
        if (c.alpha_at >= 0) picture[static_cast<size_t>(c.alpha_at) * 4 + 3] = 128;
        EXPECT_EQ(NearestRgb8Downscale(picture.data(), 4, 4, c.channels, c.target_w, 2, rgb), c.taken) << c.what;
    }
}

}  // namespace
