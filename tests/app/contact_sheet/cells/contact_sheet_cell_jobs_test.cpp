// The order the pump hands the contact sheet's pool its jobs in: the pool
// makes every job's first picture in list order, so the cards on screen come
// before those scrolled or clipped out of view, whatever their paths' order;
// and the order the workers take the jobs' frames in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "foundation/debug_log.h"
#include "media/decode/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"

namespace {

const char* const kJobCasePaths[] = {"/shots/jobs_case/a.mov", "/shots/jobs_case/b.mov", "/shots/jobs_case/c.mov"};

// Each row's cell asked for as a card of the viewer asks, on screen or not.
void AskForCells(const std::vector<bool>& on_screen) {
    for (size_t i = 0; i < on_screen.size(); ++i) {
        PlaylistItem row;
        row.path = kJobCasePaths[i];
        row.is_video = true;
        row.duration = 48;
        ContactSheetCellAsk ask;
        ask.index = static_cast<int32_t>(i);
        ask.card_w = 64;
        ask.card_h = 36;
        ask.cells = 3;
        ask.on_screen = on_screen[i];
        ASSERT_NE(RequestContactSheetCell(row, ask), nullptr);
    }
}

std::vector<std::string> JobPathsNow(int32_t& demand) {
    std::vector<std::string> paths;
    for (const ContactSheetCellJob& job : ContactSheetCellJobsNow(SecondsSinceStart(), demand))
        paths.push_back(job.path);
    return paths;
}

TEST(ContactSheetCellJobsNow, CardsOnScreenComeBeforeTheRest) {
    for (const char* path : kJobCasePaths) StoreMeasuredClipSize(ClipPathKey(path), {640, 360});
    SetContactSheetCacheBudget(1ull << 30);
    struct Case {
        std::vector<bool> on_screen;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{false, false, true}, {kJobCasePaths[2], kJobCasePaths[0], kJobCasePaths[1]}},
        {{false, true, false}, {kJobCasePaths[1], kJobCasePaths[0], kJobCasePaths[2]}},
        {{true, true, true}, {kJobCasePaths[0], kJobCasePaths[1], kJobCasePaths[2]}},
    };
    for (const Case& c : cases) {
        AskForCells(c.on_screen);
        int32_t demand = 0;
        EXPECT_EQ(JobPathsNow(demand), c.order);
        EXPECT_EQ(demand, 3) << "every cell asking counts, in view or not";
    }
    DropContactSheetCells();
}

}  // namespace

namespace {

// A job of `frames` at `ranks` in its cell's wanted list.
ContactSheetCellJob RankedJob(const std::string& key, std::vector<int32_t> frames, std::vector<int32_t> ranks) {
    ContactSheetCellJob job;
    job.key = key;
    job.frames = std::move(frames);
    job.ranks = std::move(ranks);
    return job;
}

}  // namespace

// The workers' next frame: a cell whose most wanted picture is already made
// lists its second first, and that one must wait behind every other cell's
// most wanted picture, even where the worker holds the first cell's decoder.
TEST(PickContactSheetClaim, EveryCellsMostWantedFrameComesBeforeAnyCellsSecond) {
    struct Case {
        const char* what;
        std::vector<ContactSheetCellJob> jobs;
        std::vector<std::string> mine;  // the worker's own cells; the others are free
        std::vector<std::pair<std::string, int32_t>> claimed;
        int32_t job, at;
    };
    const Case cases[] = {
        {"a made cell's second frame waits behind a free cell's first",
         {RankedJob("made", {5, 6}, {1, 2}), RankedJob("free", {0, 1}, {0, 1})},
         {"made"},
         {},
         1,
         0},
        {"at one rank the worker's own cell comes first",
         {RankedJob("free", {0}, {0}), RankedJob("own", {3}, {0})},
         {"own"},
         {},
         1,
         0},
        {"a claimed frame is passed over for the next at its rank",
         {RankedJob("a", {0, 1}, {0, 1}), RankedJob("b", {0, 1}, {0, 1})},
         {},
         {{"a", 0}},
         1,
         0},
        {"once every first frame is claimed the seconds come in list order",
         {RankedJob("a", {0, 1}, {0, 1}), RankedJob("b", {0, 1}, {0, 1})},
         {},
         {{"a", 0}, {"b", 0}},
         0,
         1},
        {"nothing left", {RankedJob("a", {0}, {0})}, {}, {{"a", 0}}, -1, -1},
    };
    for (const Case& c : cases) {
        const auto mine = [&c](const ContactSheetCellJob& job) {
            return std::find(c.mine.begin(), c.mine.end(), job.key) != c.mine.end();
        };
        const ContactSheetClaimPick pick = PickContactSheetClaim(
            c.jobs, [&](const ContactSheetCellJob& job, bool as_own) { return mine(job) == as_own; },
            [&c](const ContactSheetCellJob& job, std::size_t at) {
                return std::find(c.claimed.begin(), c.claimed.end(), std::make_pair(job.key, job.frames[at])) !=
                       c.claimed.end();
            });
        EXPECT_EQ(pick.job, c.job) << c.what;
        EXPECT_EQ(pick.at, c.at) << c.what;
    }
}
