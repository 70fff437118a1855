/*
 * Expands rows of variable-length codes into flat tables, so that a decoder finds a code with one
 * lookup by context and the next 7 bits. The rows fill two tables that share one validity flag,
 * and a guarded static keeps the result for later callers. A widened copy lays both tables end to
 * end in 32-bit words.
 */
#include "media/gpu/ht_cleanup_vlc_tables.h"

#include <atomic>
#include <mutex>

#include "ht_vlc_rows.inc"

namespace {

std::atomic<int> g_vlc_builds{0};

// A table is whole when every entry was written by exactly one row: a gap
// would decode as a zero-length code and an overlap hides a row.
void FillFromRows(std::span<const HtVlcRow> rows, std::array<uint16_t, 1024>& table, uint8_t& valid) {
    std::array<uint8_t, 1024> writes{};
    for (const HtVlcRow& row : rows) {
        // These limits keep the index below 8 * 128 = 1024. A row outside them is skipped and
        // makes the tables invalid.
        if (row.context > 7 || row.length < 1 || row.length > 7) {
            valid = 0;
            continue;
        }
        const uint32_t mask = (1u << row.length) - 1u;
        // Bits 0 to 2 hold the length, bit 3 u_off, then four bits each for rho, e_1 and e_k.
        // Length 3, u_off 1, rho 2 and zeros give 3 + 8 + 32 = 43.
        const auto entry = static_cast<uint16_t>(row.length | (row.u_off & 1u) << 3 | (row.rho & 15u) << 4 |
                                                 (row.e_1 & 15u) << 8 | (row.e_k & 15u) << 12);
        for (uint32_t j = 0; j < 128; ++j) {
            // A short code fills each index whose low bits match it. Length 3 and codeword 5 match
            // 5, 13, 21 up to 125, which is 16 entries; in context 2 the first is 261.
            if ((j & mask) != row.codeword) continue;
            table[row.context * 128u + j] = entry;
            // The count stops at 2, so many overlaps cannot wrap the byte back round to 1 and pass
            // as whole.
            writes[row.context * 128u + j] += writes[row.context * 128u + j] < 2 ? 1 : 0;
        }
    }
    for (const uint8_t count : writes)
        if (count != 1) valid = 0;
}

}  // namespace

std::span<const HtVlcRow> HtVlcRowsFirstPair() { return kHtVlcRowsFirstPair; }

std::span<const HtVlcRow> HtVlcRowsOtherPairs() { return kHtVlcRowsOtherPairs; }

HtVlcTables BuildHtVlcTables(std::span<const HtVlcRow> first, std::span<const HtVlcRow> other) {
    HtVlcTables tables;
    FillFromRows(first, tables.first, tables.valid);
    FillFromRows(other, tables.other, tables.valid);
    return tables;
}

const HtVlcTables& BuildHtj2kVlcTables() {
    static HtVlcTables tables;
    static std::once_flag built;
    // Threads arriving during the first build wait here until the tables are filled.
    std::call_once(built, [] {
        tables = BuildHtVlcTables(HtVlcRowsFirstPair(), HtVlcRowsOtherPairs());
        g_vlc_builds.fetch_add(1);
    });
    return tables;
}

int HtCleanupVlcTableBuilds() { return g_vlc_builds.load(); }

std::array<uint32_t, kHtVlcWideWords> WidenHtVlcTables(const HtVlcTables& tables) {
    std::array<uint32_t, kHtVlcWideWords> wide{};
    for (std::size_t i = 0; i < 1024; ++i) {
        wide[i] = tables.first[i];
        // Entry 261 of the second table lands at 1285. The validity flag is not copied, so check
        // it on the source tables.
        wide[1024 + i] = tables.other[i];
    }
    return wide;
}
