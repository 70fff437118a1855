/*
 * Grades 8-bit RGB pictures by grading each distinct colour once and looking it up for every pixel
 * that has it. GradeRgb8ThroughTable finds the colours its table lacks, has FillStepsGradeTable
 * grade and store them, then builds the RGBA picture and stretches it to the pixel aspect. Stores
 * happen under the table's lock, while the atomics let lookups go on without it. Tables are shared
 * through a small cache with its own lock, and a table dropped from the cache lives on as long as
 * a caller holds it.
 */
#include "versions/steps_grade_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/colour_cell_cache.h"

namespace StepsGridGrade {

// A colour cell takes at most one block, so a capacity above kCells would have no use.
Table::Table(uint32_t asked) : capacity(std::min(asked, kCells)), cells(kCells), present(kCells) {}

uint64_t Table::Bytes() const {
    return static_cast<uint64_t>(kCells) * (sizeof(std::atomic<uint8_t*>) + sizeof(std::atomic<uint64_t>)) +
           chunk_bytes_.load(std::memory_order_relaxed);
}

bool TableHasRoomFor(const Table& table, const std::vector<uint32_t>& colours) {
    return ColourCellsHaveRoom(
        colours, [&table](int32_t cell) { return table.CellHasBlock(cell); },
        table.blocks.load(std::memory_order_relaxed), table.capacity);
}

uint8_t* Table::TakeBlock() {
    // Memory is taken in chunks as blocks are needed, the last one cut to what the capacity
    // leaves: with 10 blocks left and a larger kChunkBlocks, the chunk holds 10. Older chunks stay
    // in place when `chunks` grows, so the block pointers published in `cells` remain valid.
    if (chunks.empty() || chunk_used == chunk_size) {
        const uint32_t n =
            std::max<uint32_t>(std::min(capacity - blocks.load(std::memory_order_relaxed), kChunkBlocks), 1);
        chunks.emplace_back(new uint8_t[static_cast<std::size_t>(n) * kBlockBytes]());
        chunk_bytes_.fetch_add(static_cast<uint64_t>(n) * kBlockBytes, std::memory_order_relaxed);
        chunk_size = n;
        chunk_used = 0;
    }
    uint8_t* block = chunks.back().get() + static_cast<std::size_t>(chunk_used) * kBlockBytes;
    ++chunk_used;
    blocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// Call with the table's lock held: TakeBlock and the chunk counters have no other guard between
// writers. `graded` holds four bytes per colour, in the order of `colours`.
void Table::Store(const std::vector<uint32_t>& colours, const std::vector<uint8_t>& graded) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const uint32_t rgb = colours[i], cell = CellOf(rgb), entry = EntryOf(rgb);
        // Skips repeats and colours another thread stored meanwhile. Bytes already published are
        // not written again, as a reader may be copying them.
        if (Has(rgb)) continue;
        uint8_t* block = cells[cell].load(std::memory_order_relaxed);
        const bool fresh = block == nullptr;
        if (fresh) block = TakeBlock();
        // The order of these steps is what lets readers go without the lock: first the bytes, then
        // the block pointer, then the present bit, the last two with release. A reader that
        // acquires the bit therefore sees the pointer and the bytes too.
        std::copy_n(graded.data() + i * 4, 4, block + entry * 4u);
        if (fresh) cells[cell].store(block, std::memory_order_release);
        present[cell].fetch_or(uint64_t{1} << entry, std::memory_order_release);
        entries.fetch_add(1, std::memory_order_relaxed);
    }
}

std::vector<uint32_t> MissingTableColours(const std::vector<uint8_t>& rgb, const Table& table) {
    // One bit per 24-bit colour, kept per thread and cleared after each use.
    thread_local std::vector<uint64_t> seen;
    std::vector<uint32_t> missing;
    const std::size_t pixels = rgb.size() / 3;
    for (std::size_t p = 0; p < pixels; ++p) {
        // Packed with red on top: the pixel 1, 2, 3 becomes 0x010203 = 66051, which is bit 3 of
        // word 1032 in `seen`.
        const uint32_t colour = uint32_t{rgb[p * 3]} << 16 | uint32_t{rgb[p * 3 + 1]} << 8 | rgb[p * 3 + 2];
        if (table.Has(colour)) continue;
        // 262144 words, 2 MiB, taken only once a thread meets its first missing colour.
        if (seen.empty()) seen.assign((1u << 24) / 64, 0);
        uint64_t& word = seen[colour >> 6];
        const uint64_t bit = uint64_t{1} << (colour & 63u);
        if (word & bit) continue;
        word |= bit;
        missing.push_back(colour);
    }
    // Clears just the words that were touched. Every bit set above belongs to a colour in
    // `missing`, so zeroing whole words leaves `seen` empty for the next picture.
    for (const uint32_t colour : missing) seen[colour >> 6] = 0;
    return missing;
}

Result FillStepsGradeTable(Table& table, const std::vector<uint32_t>& colours, const GradeFunction& grade) {
    std::vector<uint32_t> keep;
    for (const uint32_t rgb : colours)
        if (!table.Has(rgb)) keep.push_back(rgb);
    if (keep.empty()) return kGraded;
    {
        // A first look before the costly grading. The lock is then released so that other threads
        // can use the table while the colours are graded.
        std::lock_guard<std::mutex> guard(table.lock);
        if (!TableHasRoomFor(table, keep)) return kCannotServe;
    }
    std::vector<float> floats;
    floats.reserve(keep.size() * 4);
    for (const uint32_t rgb : keep) {
        floats.push_back(static_cast<float>((rgb >> 16) & 255u) / 255.0f);
        floats.push_back(static_cast<float>((rgb >> 8) & 255u) / 255.0f);
        floats.push_back(static_cast<float>(rgb & 255u) / 255.0f);
        floats.push_back(1.0f);
    }
    std::vector<uint8_t> graded;
    const auto count = static_cast<int32_t>(keep.size());
    // An empty function, a failed grade or an answer of the wrong length stores nothing, so the
    // table holds complete entries only.
    if (!grade || !grade(std::move(floats), count, graded) || graded.size() != keep.size() * 4) return kGradeFailed;
    std::lock_guard<std::mutex> guard(table.lock);
    // Other threads may have taken blocks during the grading, so the room is checked again under
    // the lock that also covers the store.
    if (!TableHasRoomFor(table, keep)) return kCannotServe;
    table.Store(keep, graded);
    return kGraded;
}

namespace {

// The graded tables kept at once; the least recently used goes first.
constexpr int32_t kTablesKept = 6;

int32_t StretchedWidth(int32_t width, float aspect) {
    if (aspect == 1.0f || std::isnan(aspect)) return width;
    const double m = std::round(static_cast<double>(width) * aspect);
    // Widths that round below 1 or pass an eighth of the int32_t range keep the original, and so
    // does an infinite aspect. Otherwise 720 at 1.5 gives 1080.
    if (!(m >= 1.0) || m > std::numeric_limits<int32_t>::max() / 8) return width;
    return static_cast<int32_t>(m);
}

}  // namespace

Result GradeRgb8ThroughTable(const std::vector<uint8_t>& rgb, int32_t& width, int32_t height, float aspect,
                             Table& table, const GradeFunction& grade, std::vector<uint8_t>& out) {
    if (width < 1 || height < 1 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return kCannotServe;
    // Once this succeeds, every colour of the picture is in the table, which the unchecked Lookup
    // below relies on. On failure `width` and `out` are left as they were.
    if (const Result status = FillStepsGradeTable(table, MissingTableColours(rgb, table), grade); status != kGraded)
        return status;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<uint8_t> picture(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i) {
        const uint8_t* p = rgb.data() + i * 3;
        const uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        std::copy_n(table.Lookup(colour), 4, picture.data() + i * 4);
    }
    const int32_t m = StretchedWidth(width, aspect);
    if (m != width) {
        const auto mw = static_cast<std::size_t>(m);
        std::vector<uint8_t> wide(mw * h * 4);
        const float step = static_cast<float>(width) / static_cast<float>(m);
        for (std::size_t x = 0; x < mw; ++x) {
            // Nearest column to the left: a width of 3 at aspect 2 gives 6 columns with a step of
            // 0.5, taken from 0, 0, 1, 1, 2, 2. The min keeps float rounding from going past the
            // last column.
            const std::size_t sx = std::min(static_cast<std::size_t>(static_cast<float>(x) * step), w - 1);
            for (std::size_t y = 0; y < h; ++y)
                std::copy_n(picture.data() + (y * w + sx) * 4, 4, wide.data() + (y * mw + x) * 4);
        }
        picture = std::move(wide);
        width = m;
    }
    out = std::move(picture);
    return kGraded;
}

std::shared_ptr<Table> GetStepsGradeTable(StepsGradeTableCache& cache, const std::string& key, uint64_t stamp,
                                          const std::shared_ptr<const void>& processor) {
    std::lock_guard<std::mutex> guard(cache.lock);
    ++cache.tick;
    auto found = cache.tables.find(key);
    if (found != cache.tables.end()) {
        // A caller with an older stamp gets null and must cope with it; giving it a table would
        // push out the newer one. A newer stamp, or the same stamp with another processor,
        // replaces the entry with an empty table.
        if (stamp < found->second.stamp) return nullptr;
        if (stamp == found->second.stamp && found->second.processor == processor) {
            found->second.last_use = cache.tick;
            return found->second.table;
        }
    }
    StepsGradeTableCache::Entry& entry = cache.tables[key];
    entry.stamp = stamp;
    entry.processor = processor;
    entry.table = std::make_shared<Table>(cache.table_capacity);
    entry.last_use = cache.tick;
    // Copied before the loop below erases entries. The new entry has the highest tick, so with a
    // seventh key it is one of the other six that goes.
    std::shared_ptr<Table> answer = entry.table;
    while (static_cast<int32_t>(cache.tables.size()) > kTablesKept) {
        auto oldest = cache.tables.begin();
        for (auto it = cache.tables.begin(); it != cache.tables.end(); ++it)
            if (it->second.last_use < oldest->second.last_use) oldest = it;
        cache.tables.erase(oldest);
    }
    return answer;
}

void RenewFullTable(StepsGradeTableCache& cache, const std::string& key, const std::shared_ptr<Table>& table) {
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.tables.find(key);
    // Of two threads that both found the same table full, the first swaps it and the second sees a
    // different table here and leaves it alone, so fresh entries are not thrown away.
    if (found == cache.tables.end() || found->second.table != table) return;
    found->second.table = std::make_shared<Table>(cache.table_capacity);
    found->second.last_use = ++cache.tick;
}

void DropAllTables(StepsGradeTableCache& cache) {
    // Only the cache's own references go; a thread in the middle of a picture keeps its table
    // until it lets go.
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.tables.clear();
}

CacheFigures FiguresOf(StepsGradeTableCache& cache) {
    std::lock_guard<std::mutex> guard(cache.lock);
    CacheFigures figures;
    figures.tables = static_cast<int32_t>(cache.tables.size());
    // Counts the tables in the cache, not those already dropped that a caller still holds.
    for (const auto& [key, entry] : cache.tables) figures.bytes += entry.table ? entry.table->Bytes() : 0;
    return figures;
}

StepsGradeTableCache& TheGradeTables() {
    static StepsGradeTableCache cache;
    return cache;
}

std::atomic<uint64_t>& TableGradedPictures() {
    static std::atomic<uint64_t> count{0};
    return count;
}

std::atomic<uint64_t>& ExactGradedPictures() {
    static std::atomic<uint64_t> count{0};
    return count;
}

}  // namespace StepsGridGrade
