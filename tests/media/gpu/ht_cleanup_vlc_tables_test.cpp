// The HTJ2K cleanup-pass VLC tables: the rows recovered at build time, the
// tables built from them against OpenJPH's own decoder tables, the fill rule
// and the one-time build.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "media/gpu/ht_cleanup_vlc_tables.h"

// OpenJPH's decoder tables, built by the library from the same rows.
namespace ojph::local {
extern "C++" std::uint16_t vlc_tbl0[1024];
extern "C++" std::uint16_t vlc_tbl1[1024];
}  // namespace ojph::local

TEST(HtCleanupVlcTables, TheRowsAreTheStandardsTwoTablesEachCodewordOnce) {
    EXPECT_EQ(HtVlcRowsFirstPair().size(), 444u);
    EXPECT_EQ(HtVlcRowsOtherPairs().size(), 358u);
    for (const auto rows : {HtVlcRowsFirstPair(), HtVlcRowsOtherPairs()}) {
        std::set<std::tuple<int, int, int>> seen;
        for (const HtVlcRow& row : rows) {
            EXPECT_LE(row.context, 7);
            EXPECT_GE(row.length, 1);
            EXPECT_LE(row.length, 7);
            EXPECT_LT(row.codeword, 1 << row.length);
            EXPECT_TRUE(seen.insert({row.context, row.codeword, row.length}).second);
        }
    }
}

TEST(HtCleanupVlcTables, TheBuiltTablesEqualOpenJphsOwn) {
    const HtVlcTables& tables = BuildHtj2kVlcTables();
    EXPECT_TRUE(tables.valid);
    int differences = 0;
    for (int i = 0; i < 1024; ++i) {
        if (tables.first[i] != ojph::local::vlc_tbl0[i] && differences++ < 5)
            ADD_FAILURE() << "first table entry " << i << ": " << tables.first[i] << " vs " << ojph::local::vlc_tbl0[i];
        if (tables.other[i] != ojph::local::vlc_tbl1[i] && differences++ < 5)
            ADD_FAILURE() << "second table entry " << i << ": " << tables.other[i] << " vs "
                          << ojph::local::vlc_tbl1[i];
    }
    EXPECT_EQ(differences, 0);
    // The widened form is the first table, then the second.
    const auto wide = WidenHtVlcTables(tables);
    EXPECT_EQ(sizeof(wide), 8192u);
    EXPECT_EQ(wide[5], tables.first[5]);
    EXPECT_EQ(wide[1024 + 700], tables.other[700]);
}

TEST(HtCleanupVlcTables, ARowFillsEveryIndexWhoseLowBitsAreItsCodeword) {
    // context 2, rho 9, u_off 1, e_k 3, e_1 5, codeword 0b101, length 3
    const std::vector<HtVlcRow> rows{{2, 9, 1, 3, 5, 0b101, 3}};
    const HtVlcTables tables = BuildHtVlcTables(rows, {});
    const uint16_t packed = 3 | 1 << 3 | 9 << 4 | 5 << 8 | 3 << 12;
    int filled = 0;
    for (int i = 0; i < 1024; ++i) {
        const bool ours = i / 128 == 2 && (i % 128 & 7) == 0b101;
        EXPECT_EQ(tables.first[i], ours ? packed : 0) << i;
        filled += tables.first[i] != 0;
        EXPECT_EQ(tables.other[i], 0);
    }
    EXPECT_EQ(filled, 16);
    EXPECT_FALSE(tables.valid);  // one row leaves the rest of both tables empty
}

TEST(HtCleanupVlcTables, TwoRowsOverTheSameValueOrAMissingRowMakeTheTablesInvalid) {
    const std::vector<HtVlcRow> first(HtVlcRowsFirstPair().begin(), HtVlcRowsFirstPair().end());
    const std::vector<HtVlcRow> other(HtVlcRowsOtherPairs().begin(), HtVlcRowsOtherPairs().end());
    EXPECT_TRUE(BuildHtVlcTables(first, other).valid);
    std::vector<HtVlcRow> overlapping = other;
    overlapping.push_back(other.back());
    EXPECT_FALSE(BuildHtVlcTables(first, overlapping).valid);
    const std::vector<HtVlcRow> missing(first.begin() + 1, first.end());
    EXPECT_FALSE(BuildHtVlcTables(missing, other).valid);
}

TEST(HtCleanupVlcTables, AnUnusableRowIsPassedOverAndMakesTheTablesInvalid) {
    struct Case {
        const char* what;
        HtVlcRow bad;
    };
    const Case cases[] = {
        {"context 8", {8, 1, 0, 0, 0, 1, 1}}, {"length 0", {0, 1, 0, 0, 0, 0, 0}}, {"length 8", {0, 1, 0, 0, 0, 1, 8}}};
    const HtVlcRow good{1, 4, 0, 1, 1, 0b11, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<HtVlcRow> rows{c.bad, good};
        for (const bool inSecond : {false, true}) {
            const HtVlcTables tables = inSecond ? BuildHtVlcTables({&good, 1}, rows) : BuildHtVlcTables(rows, {});
            EXPECT_FALSE(tables.valid);
            const auto& table = inSecond ? tables.other : tables.first;
            int filled = 0;
            for (const uint16_t entry : table) filled += entry != 0;
            EXPECT_EQ(filled, 32);  // only the good row: 128 / 4 entries
        }
    }
}

// A suite of its own: one process per suite, so these are the first calls.
TEST(HtCleanupVlcTablesFirstUse, ConcurrentFirstCallsShareOneBuild) {
    const HtVlcTables* seen[2] = {};
    std::thread a([&] { seen[0] = &BuildHtj2kVlcTables(); });
    std::thread b([&] { seen[1] = &BuildHtj2kVlcTables(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &BuildHtj2kVlcTables());
    EXPECT_EQ(HtCleanupVlcTableBuilds(), 1);
    EXPECT_EQ(seen[0]->first, BuildHtVlcTables(HtVlcRowsFirstPair(), HtVlcRowsOtherPairs()).first);
}
