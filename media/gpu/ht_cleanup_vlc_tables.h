#pragma once
// The two variable-length-code decode tables of the HTJ2K cleanup pass, built
// once per process from the code rows of the standard (ITU-T T.814): the
// first for the quads of a code-block's first line pair, the second for the
// other line pairs. The GPU decoder widens them into its storage buffer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One codeword of a context: what it decodes to and its bits.
struct HtVlcRow {
    uint8_t context = 0;  // c_q, 0 to 7
    uint8_t rho = 0;
    uint8_t u_off = 0;
    uint8_t e_k = 0;
    uint8_t e_1 = 0;
    uint8_t codeword = 0;
    uint8_t length = 0;  // 1 to 7 bits
};

// Entry (context * 128 + the next 7 bits of the stream) packs: bits 0-2 the
// codeword length, bit 3 u_off, bits 4-7 rho, bits 8-11 e_1, bits 12-15 e_k.
struct HtVlcTables {
    std::array<uint16_t, 1024> first{};
    std::array<uint16_t, 1024> other{};
    uint8_t valid = 1;  // every row usable and every entry written exactly once
};

inline constexpr std::size_t kHtVlcWideWords = 2048;

// The code rows the tables are built from (generated at build time).
std::span<const HtVlcRow> HtVlcRowsFirstPair();
std::span<const HtVlcRow> HtVlcRowsOtherPairs();

// Fills the tables from the rows: a row with a context above 7 or a length
// outside 1..7 is passed over and clears valid; any other fills every entry
// of its context whose low `length` bits equal its codeword. An entry no row
// or two rows write also clears valid.
HtVlcTables BuildHtVlcTables(std::span<const HtVlcRow> first, std::span<const HtVlcRow> other);

// The process-wide tables, built on the first call (safe against concurrent
// first calls).
const HtVlcTables& BuildHtj2kVlcTables();

// How many times the process-wide tables were built (0 or 1).
int HtCleanupVlcTableBuilds();

// The first table then the second, one 32-bit integer per entry: the layout
// of the decoder's 8192-byte storage buffer.
std::array<uint32_t, kHtVlcWideWords> WidenHtVlcTables(const HtVlcTables& tables);
