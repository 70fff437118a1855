// The order the pump hands the contact sheet's pool its jobs in: the pool
// makes every job's first picture in list order, so the cards on screen come
// before those scrolled or clipped out of view, whatever their paths' order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
