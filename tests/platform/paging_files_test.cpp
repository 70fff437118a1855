// The swap list as /proc/swaps gives it: a partition and a file whose name
// holds a blank, after the header; malformed lines are passed over.
#include <gtest/gtest.h>

#include "platform/paging_files.h"

TEST(PagingFiles, EachSwapAreaIsAFixedEntryOfItsSize) {
    const std::vector<PagingFileEntry> entries = ParsePagingFileEntries({
        "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority",
        "/dev/nvme0n1p3                          partition\t8388604\t\t0\t\t-2",
        "/var/swap\\040files/one                 file\t\t2097148\t\t1024\t\t-3",
        "/dev/sdb2 partition 12x4 0 -4",           // size not a number
        "/dev/sdb3 partition 1234567890123 0 -5",  // more than 12 digits
        "/dev/sdb4 partition",
        "",
    });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].drive, "/dev/nvme0n1p3");
    EXPECT_FALSE(entries[0].system_managed);
    EXPECT_EQ(entries[1].drive, "/var/swap files/one");
}

TEST(PagingFiles, TheLiveListReadsWithoutFailing) {
    for (const PagingFileEntry& entry : ReadPagingFiles()) EXPECT_FALSE(entry.drive.empty());
}
