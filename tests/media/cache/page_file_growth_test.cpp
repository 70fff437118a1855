// How much commit swap could add by growing: only one area the system sizes
// on demand, under a commit limit, grows; fixed areas (every Linux one) never.
#include <gtest/gtest.h>

#include <vector>

#include "media/cache/memory_budget_reading.h"
#include "platform/paging_files.h"

namespace {

constexpr uint64_t kGiBytes = 1ull << 30;

TEST(PageFileGrowthRoom, OnlyASingleSystemManagedAreaGrows) {
    const PagingFileEntry managed{"/swap/auto", true};
    const PagingFileEntry fixed{"/dev/sda2", false};
    struct Case {
        const char* what;
        std::vector<PagingFileEntry> areas;
        uint64_t commit_limit, volume, free, growth;
    };
    const std::vector<Case> cases = {
        // 16 GiB machine: at most min(400/8, 48) = 48 GiB, 4 GiB now, 100 - 8 free.
        {"managed", {managed}, 20 * kGiBytes, 400 * kGiBytes, 100 * kGiBytes, 44 * kGiBytes},
        {"bounded by free disk", {managed}, 20 * kGiBytes, 400 * kGiBytes, 18 * kGiBytes, 10 * kGiBytes},
        {"volume under 8 GiB free", {managed}, 20 * kGiBytes, 400 * kGiBytes, 7 * kGiBytes, 0},
        {"bounded by an eighth of the volume", {managed}, 20 * kGiBytes, 64 * kGiBytes, 60 * kGiBytes, 4 * kGiBytes},
        {"already at its most", {managed}, 80 * kGiBytes, 400 * kGiBytes, 100 * kGiBytes, 0},
        {"fixed", {fixed}, 20 * kGiBytes, 400 * kGiBytes, 100 * kGiBytes, 0},
        {"two areas", {managed, managed}, 20 * kGiBytes, 400 * kGiBytes, 100 * kGiBytes, 0},
        {"none", {}, 20 * kGiBytes, 400 * kGiBytes, 100 * kGiBytes, 0},
        {"no commit limit", {managed}, 0, 400 * kGiBytes, 100 * kGiBytes, 0},
        {"volume unknown", {managed}, 20 * kGiBytes, 0, 100 * kGiBytes, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageFileGrowthRoom(c.areas, 16 * kGiBytes, c.commit_limit, c.volume, c.free), c.growth) << c.what;
}

}  // namespace
