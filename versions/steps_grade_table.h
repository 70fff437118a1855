#pragma once
// The Steps grid grades its 8-bit pane pictures through a table: every
// distinct 24-bit colour goes through the exact colour pipeline once and is
// remembered, and a picture is then graded by looking its colours up. Only
// the colours the table lacks are graded, all together as one picture one
// pixel high.
//
// Lookups never lock: a live table only grows, each block is written before
// its cell pointer is published (release) and each entry before its present
// bit is set (release); readers load both with acquire. Writers take the
// table's lock, which is let go while the colours are graded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace StepsGridGrade {

inline constexpr uint32_t kCells = 64u * 64u * 64u;
inline constexpr uint32_t kChunkBlocks = 1024;
inline constexpr uint32_t kBlockBytes = 256;  // 64 graded colours of 4 bytes

enum Result : int32_t { kGraded = 0, kGradeFailed = 1, kCannotServe = 2 };

inline uint32_t CellOf(uint32_t rgb) {
    return ((rgb >> 18) & 63u) << 12 | ((rgb >> 10) & 63u) << 6 | ((rgb >> 2) & 63u);
}
inline uint32_t EntryOf(uint32_t rgb) { return ((rgb >> 16) & 3u) << 4 | ((rgb >> 8) & 3u) << 2 | (rgb & 3u); }

class Table {
public:
    explicit Table(uint32_t asked);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Bytes held: the two index arrays and the chunks.
    uint64_t Bytes() const;

    bool Has(uint32_t rgb) const { return (present[CellOf(rgb)].load(std::memory_order_acquire) >> EntryOf(rgb)) & 1u; }
    // The 4 graded bytes of a colour the table holds.
    const uint8_t* Lookup(uint32_t rgb) const {
        return cells[CellOf(rgb)].load(std::memory_order_acquire) + EntryOf(rgb) * 4u;
    }
    bool CellHasBlock(int32_t cell) const { return cells[cell].load(std::memory_order_relaxed) != nullptr; }
    // Under `lock`, with room checked: stores the graded bytes of each colour
    // the table still lacks.
    void Store(const std::vector<uint32_t>& colours, const std::vector<uint8_t>& graded);

    // The most blocks the table may hold.
    const uint32_t capacity;
    // Read without the lock by the state report, hence atomic.
    std::atomic<uint32_t> blocks{0};
    std::atomic<uint64_t> entries{0};
    // Blocks handed out from, and held by, the newest chunk (under `lock`).
    uint32_t chunk_used = 0;
    uint32_t chunk_size = 0;
    std::mutex lock;
    // Each cell's block, null while it has none; bit e of present[c] is set
    // once entry e of cell c holds a graded colour.
    std::vector<std::atomic<uint8_t*>> cells;
    std::vector<std::atomic<uint64_t>> present;
    std::vector<std::unique_ptr<uint8_t[]>> chunks;

private:
    uint8_t* TakeBlock();

    // The chunks' bytes, for the memory accounts read from other threads.
    std::atomic<uint64_t> chunk_bytes_{0};
};

// Under the table's `lock`: the new cells these colours need fit.
bool TableHasRoomFor(const Table& table, const std::vector<uint32_t>& colours);

// Grades `count` float RGBA colours (taken over) into 4 bytes each.
using GradeFunction = std::function<bool(std::vector<float> colours, int32_t count, std::vector<uint8_t>& out)>;

// The distinct colours of an RGB8 picture the table lacks (0xRRGGBB), in
// order of first appearance.
std::vector<uint32_t> MissingTableColours(const std::vector<uint8_t>& rgb, const Table& table);

// Grades and stores the colours still missing: kGraded, kGradeFailed (the
// table unchanged) or kCannotServe (no room).
Result FillStepsGradeTable(Table& table, const std::vector<uint32_t>& colours, const GradeFunction& grade);

// An RGB8 picture to RGBA8 through the table, stretched by the pixel aspect
// (nearest neighbour); `width` comes back the stretched width. The picture
// is left as it stands: the caller turns and mirrors it as its row shows.
Result GradeRgb8ThroughTable(const std::vector<uint8_t>& rgb, int32_t& width, int32_t height, float aspect,
                             Table& table, const GradeFunction& grade, std::vector<uint8_t>& out);

// The process's tables, one per pane cell, the six used last kept.
struct StepsGradeTableCache {
    struct Entry {
        uint64_t stamp = 0;
        std::shared_ptr<const void> processor;
        std::shared_ptr<Table> table;
        uint64_t last_use = 0;
    };
    uint32_t table_capacity = 131072;
    std::mutex lock;
    uint64_t tick = 0;
    std::map<std::string, Entry> tables;
};

// The key's table for a job of `stamp` graded with `processor` (compared by
// identity); a new one when the stamp grew or the processor changed; null
// for a job older than the table.
std::shared_ptr<Table> GetStepsGradeTable(StepsGradeTableCache& cache, const std::string& key, uint64_t stamp,
                                          const std::shared_ptr<const void>& processor);
// A table that ran out of room starts afresh, when the key still holds it.
void RenewFullTable(StepsGradeTableCache& cache, const std::string& key, const std::shared_ptr<Table>& table);
void DropAllTables(StepsGradeTableCache& cache);

struct CacheFigures {
    int32_t tables = 0;
    uint64_t bytes = 0;
};
CacheFigures FiguresOf(StepsGradeTableCache& cache);

// The program's cache and its picture counters.
StepsGradeTableCache& TheGradeTables();
std::atomic<uint64_t>& TableGradedPictures();
std::atomic<uint64_t>& ExactGradedPictures();

}  // namespace StepsGridGrade
