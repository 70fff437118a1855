// The Steps grid's grade tables: each colour graded once, pictures graded by
// lookup with their flips and pixel aspect, and the cache's table rules.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "versions/steps_grade_table.h"

namespace {

using namespace StepsGridGrade;

// Inverts each colour and counts the colours it was asked for.
struct CountingGrade {
    int32_t calls = 0;
    int64_t colours = 0;
    GradeFunction Function() {
        return [this](std::vector<float> in, int32_t count, std::vector<uint8_t>& out) {
            ++calls;
            colours += count;
            out.resize(static_cast<std::size_t>(count) * 4);
            for (int32_t i = 0; i < count * 4; ++i)
                out[static_cast<std::size_t>(i)] =
                    i % 4 == 3
                        ? 255
                        : static_cast<uint8_t>(255 - static_cast<int>(in[static_cast<std::size_t>(i)] * 255.0f + 0.5f));
            return true;
        };
    }
};

// The room check before a batch is stored: only cells without a block count,
// each once, against the table's capacity.
TEST(StepsGradeTable, RoomCountsOnlyNewCellsEachOnce) {
    Table table(10);
    std::vector<uint32_t> nine;
    for (uint32_t cell = 1; cell <= 9; ++cell) nine.push_back(cell << 2);  // blue 4, 8, ...: nine cells
    table.Store(nine, std::vector<uint8_t>(nine.size() * 4, 0));
    ASSERT_EQ(table.blocks.load(), 9u);
    EXPECT_TRUE(TableHasRoomFor(table, {})) << "nothing new";
    std::vector<uint32_t> one_cell;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t g = 0; g < 4; ++g)
            for (uint32_t b = 0; b < 4; ++b) one_cell.push_back(0x400000 | r << 16 | g << 8 | b);
    EXPECT_TRUE(TableHasRoomFor(table, one_cell)) << "64 colours of one cell are one cell";
    EXPECT_FALSE(TableHasRoomFor(table, {0x000000, 0x400000})) << "two new cells, one place left";
    EXPECT_TRUE(TableHasRoomFor(table, {0x000000, 0x000005, 0x000006})) << "a cell with a block needs no room";
    table.Store({0x000000}, std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(TableHasRoomFor(table, {0x000005})) << "all in cells with blocks: room while in use <= capacity";
    EXPECT_FALSE(TableHasRoomFor(table, {0x400000}));
}

TEST(StepsGradeTable, AColourIsGradedOnceAndPicturesAreLookedUp) {
    Table table(131072);
    CountingGrade grade;
    int32_t width = 2;
    std::vector<uint8_t> out;
    ASSERT_EQ(GradeRgb8ThroughTable({10, 20, 30, 10, 20, 30}, width, 1, 1.0f, table, grade.Function(), out), kGraded);
    EXPECT_EQ(grade.colours, 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{245, 235, 225, 255, 245, 235, 225, 255}));
    // A second picture with one known and one new colour grades only the new one.
    width = 2;
    ASSERT_EQ(GradeRgb8ThroughTable({10, 20, 30, 11, 20, 30}, width, 1, 1.0f, table, grade.Function(), out), kGraded);
    EXPECT_EQ(grade.calls, 2);
    EXPECT_EQ(grade.colours, 2);
    EXPECT_EQ(table.entries.load(), 2u);
    EXPECT_EQ(table.blocks.load(), 1u);  // 10 and 11 share a cell
}

TEST(StepsGradeTable, ChunksAreSizedByTheRoomLeftAndCapacityIsClamped) {
    EXPECT_EQ(Table(1u << 20).capacity, kCells);
    CountingGrade grade;
    for (const auto& [capacity, chunk] : {std::pair{3u, 3u}, {5000u, kChunkBlocks}}) {
        Table table(capacity);
        // Two colours of two cells: one chunk, two of its blocks handed out.
        ASSERT_EQ(FillStepsGradeTable(table, {0x000000, 0xFF0000}, grade.Function()), kGraded);
        EXPECT_EQ(table.chunks.size(), 1u);
        EXPECT_EQ(table.chunk_size, chunk);
        EXPECT_EQ(table.chunk_used, 2u);
        EXPECT_EQ(table.Bytes(), uint64_t{kCells} * 16 + uint64_t{chunk} * kBlockBytes);
    }
}

TEST(StepsGradeTable, PixelsKeepTheirPlacesAndThePixelAspectWidens) {
    // Two columns, two rows: red green / blue white.
    const std::vector<uint8_t> rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    CountingGrade grade;
    Table table(64);
    std::vector<uint8_t> out;
    int32_t width = 2;
    ASSERT_EQ(GradeRgb8ThroughTable(rgb, width, 2, 1.0f, table, grade.Function(), out), kGraded);
    // Inverted red, green, blue, white in their places: the row's turns and flips come after.
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 0, 255, 0, 0, 0, 255}));
    std::vector<uint8_t> wide(1440 * 3, 7);
    for (const auto& [aspect, expected] : {std::pair{1.33f, 1915}, {1.0f, 1440}, {2.0f, 2880}}) {
        width = 1440;
        ASSERT_EQ(GradeRgb8ThroughTable(wide, width, 1, aspect, table, grade.Function(), out), kGraded);
        EXPECT_EQ(width, expected);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(expected) * 4);
    }
}

TEST(StepsGradeTable, BadSizesFullTablesAndFailingGradesAreReported) {
    CountingGrade grade;
    std::vector<uint8_t> out;
    Table table(1);
    int32_t width = 2;
    EXPECT_EQ(GradeRgb8ThroughTable({1, 2, 3}, width, 1, 1.0f, table, grade.Function(), out), kCannotServe);
    width = 0;
    EXPECT_EQ(GradeRgb8ThroughTable({}, width, 1, 1.0f, table, grade.Function(), out), kCannotServe);
    // One block of room: colours of two cells do not fit.
    width = 2;
    EXPECT_EQ(GradeRgb8ThroughTable({0, 0, 0, 200, 0, 0}, width, 1, 1.0f, table, grade.Function(), out), kCannotServe);
    EXPECT_EQ(table.entries.load(), 0u);
    const GradeFunction failing = [](std::vector<float>, int32_t, std::vector<uint8_t>&) { return false; };
    const GradeFunction short_answer = [](std::vector<float>, int32_t, std::vector<uint8_t>& o) {
        o.assign(3, 0);
        return true;
    };
    for (const GradeFunction& bad : {failing, short_answer}) {
        width = 1;
        EXPECT_EQ(GradeRgb8ThroughTable({9, 9, 9}, width, 1, 1.0f, table, bad, out), kGradeFailed);
        EXPECT_EQ(table.entries.load(), 0u);
    }
}

TEST(StepsGradeTable, TheCacheRenewsTablesByStampAndProcessorAndKeepsTheSixUsedLast) {
    StepsGradeTableCache cache;
    const auto processor = std::make_shared<int>(1), other = std::make_shared<int>(2);
    const std::shared_ptr<Table> first = GetStepsGradeTable(cache, "steps:a", 5, processor);
    EXPECT_EQ(GetStepsGradeTable(cache, "steps:a", 5, processor), first);
    EXPECT_EQ(GetStepsGradeTable(cache, "steps:a", 4, processor), nullptr);  // an older job
    const std::shared_ptr<Table> second = GetStepsGradeTable(cache, "steps:a", 5, other);
    EXPECT_NE(second, first);
    EXPECT_NE(GetStepsGradeTable(cache, "steps:a", 6, other), second);
    // A full table starts afresh only while the key still holds it.
    const std::shared_ptr<Table> now = GetStepsGradeTable(cache, "steps:a", 6, other);
    RenewFullTable(cache, "steps:a", second);
    EXPECT_EQ(GetStepsGradeTable(cache, "steps:a", 6, other), now);
    RenewFullTable(cache, "steps:a", now);
    EXPECT_NE(GetStepsGradeTable(cache, "steps:a", 6, other), now);
    for (int i = 0; i < 6; ++i) GetStepsGradeTable(cache, "steps:" + std::to_string(i), 1, processor);
    EXPECT_EQ(cache.tables.size(), 6u);
    EXPECT_EQ(cache.tables.count("steps:a"), 0u);  // used longest ago
    EXPECT_EQ(FiguresOf(cache).tables, 6);
    DropAllTables(cache);
    EXPECT_EQ(FiguresOf(cache).tables, 0);
}

TEST(StepsGradeTable, WorkersGradingOneTableAtOnceAgree) {
    Table table(131072);
    std::vector<uint8_t> picture(256 * 64 * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 37) & 255);
    std::vector<std::vector<uint8_t>> outs(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < outs.size(); ++w)
        workers.emplace_back([&, w] {
            CountingGrade grade;
            int32_t width = 256;
            EXPECT_EQ(GradeRgb8ThroughTable(picture, width, 64, 1.0f, table, grade.Function(), outs[w]), kGraded);
        });
    for (std::thread& worker : workers) worker.join();
    for (const auto& out : outs) EXPECT_EQ(out, outs[0]);
    EXPECT_EQ(outs[0][0], static_cast<uint8_t>(255 - picture[0]));
}

}  // namespace
