#pragma once
// A check of an HTJ2K codestream's tile-parts and packet headers before the
// library decodes it. Debian's OpenJPH 0.9.0 trusts packet headers (a
// damaged one can overflow its buffers or trip an assertion), so the codec
// hands it only codestreams laid out as its own encoder writes them: one
// tile, tile-parts that state their lengths, of packets in RPCL order with
// one precinct per resolution and one layer, and HT code-blocks of one
// cleanup pass each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvor {

struct Htj2kLayout {
    uint32_t width = 0, height = 0;
    uint16_t channels = 0;
    uint32_t levels = 0;  // decompositions
    bool sop = false, eph = false;
    uint32_t resolutions_needed = 0;  // packets of resolutions 0 to this - 1 must all be present
};

// The coding style of the main header, when it is one our encoder could have
// written for the layout's width, height and channels: only SIZ (one tile,
// components of at most 16 bits), CAP (HTJ2K), COD, QCD and comment
// segments; RPCL, one layer, no
// component transform, at most 6 decompositions, 64 x 64 HT code-blocks, the
// reversible wavelet, the largest precincts, and band magnitudes of at most
// 30 bits. Fills levels, sop and eph.
bool ReadHtj2kCodingStyle(const uint8_t* codestream, uint64_t length, Htj2kLayout& layout);

// Offsets of the tile-parts: from the first SOT marker, by their lengths.
std::vector<uint64_t> Htj2kTilePartOffsets(const uint8_t* codestream, uint64_t length);

// True when every tile-part and every packet of the needed resolutions is
// well formed. resolution_ends, when given, receives the codestream offset
// after the last packet of each resolution read.
bool CheckHtj2kPackets(const uint8_t* codestream, uint64_t length, const Htj2kLayout& layout,
                       std::vector<uint64_t>* resolution_ends = nullptr);

}  // namespace kvor
