/*
 * Reads the structure of an HTJ2K codestream without decoding any coefficients: main header,
 * tile-parts, packet headers and the place of each code-block's bytes. ReadHtj2kCodingStyle
 * accepts only a narrow set of coding settings, and the packet walks depend on them, so it has to
 * succeed before either walk. CheckHtj2kPackets walks the packets to validate them and to note
 * where each resolution ends. ParseHtj2kTileJobs makes the same walk over a square tile's payload
 * and turns each code-block into a job record. Both walks share BandsOf, TileParts,
 * ReadPacketHeader and SegmentFits, so a change to one of these affects both.
 */
#include "codec/kvor_htj2k_packets.h"

#include <algorithm>

#include "codec/kvor_gpu_job.h"
#include "codec/tag_tree.h"

#include <cstring>

namespace kvor {

namespace {

// The coding style check admits only 64 x 64 code-blocks, so the size can be a constant here.
constexpr uint32_t kBlockSide = 64;
constexpr int32_t kMostZeroPlanes = 29;
// The suffix length is a 12-bit field that could state up to 4095, hence a separate limit.
constexpr uint32_t kLongestCleanupSuffix = 4079;

// Codestream numbers are big-endian. The casts keep a top byte of 0x80 or more from being shifted
// into the sign bit of an int.
uint32_t ReadBig32(const uint8_t* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

// One sub-band as the packet headers see it. The tag trees keep what earlier code-blocks revealed,
// so a band must be used for one walk only, with its blocks visited in order.
struct Band {
    uint32_t width = 0, height = 0;
    int32_t across = 0, down = 0;
    TagTree inclusion{1, 1};
    TagTree zero_planes{1, 1};
};

Band MakeBand(uint32_t width, uint32_t height) {
    Band band;
    band.width = width;
    band.height = height;
    // Rounded up, so a partial block at the edge counts; an empty band has 0 blocks and adds
    // nothing to a packet header.
    band.across = static_cast<int32_t>((width + kBlockSide - 1) / kBlockSide);
    band.down = static_cast<int32_t>((height + kBlockSide - 1) / kBlockSide);
    band.inclusion = TagTree(band.across, band.down);
    band.zero_planes = TagTree(band.across, band.down);
    return band;
}

// Bands of one component by resolution: LL, then HL, LH, HH of each level
// from the coarsest (image and tile offsets are 0).
std::vector<std::vector<Band>> BandsOf(uint32_t width, uint32_t height, uint32_t levels) {
    std::vector<uint32_t> widths{width}, heights{height};
    for (uint32_t n = 1; n <= levels; ++n) {
        // The low half takes the odd sample and the high half is rounded down: a width of 5 splits
        // into 3 low and 2 high.
        widths.push_back((widths.back() + 1) / 2);
        heights.push_back((heights.back() + 1) / 2);
    }
    std::vector<std::vector<Band>> resolutions(levels + 1);
    resolutions[0].push_back(MakeBand(widths[levels], heights[levels]));
    for (uint32_t r = 1; r <= levels; ++r) {
        // With 5 levels, resolution 1 holds the bands of level 5 and resolution 5 those of level
        // 1, the finest.
        const uint32_t n = levels - r + 1;  // decomposition level of this resolution's detail bands
        const uint32_t low_w = widths[n], low_h = heights[n];
        const uint32_t high_w = widths[n - 1] / 2, high_h = heights[n - 1] / 2;
        resolutions[r].push_back(MakeBand(high_w, low_h));   // HL
        resolutions[r].push_back(MakeBand(low_w, high_h));   // LH
        resolutions[r].push_back(MakeBand(high_w, high_h));  // HH
    }
    return resolutions;
}

struct TilePart {
    uint64_t data = 0, end = 0;  // the bytes after SOD
};

// Collects the data range of each tile-part, or fails if any is out of order, cut short or carries
// extra header markers. Htj2kTilePartOffsets lists only positions with 12 readable bytes, so the
// fixed fields can be read before the length check.
bool TileParts(const uint8_t* codestream, uint64_t length, std::vector<TilePart>& parts) {
    const std::vector<uint64_t> offsets = Htj2kTilePartOffsets(codestream, length);
    if (offsets.empty()) return false;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const uint8_t* sot = codestream + offsets[i];
        const uint32_t segment_length = (static_cast<uint32_t>(sot[2]) << 8) | sot[3];
        const uint32_t tile_index = (static_cast<uint32_t>(sot[4]) << 8) | sot[5];
        const uint64_t psot = ReadBig32(sot + 6);
        const uint8_t part_index = sot[10], part_count = sot[11];
        // Tile-parts numbered in order, each below their count (0: unknown);
        // a reduced read may see only the first few of them. Each states its
        // length, as our encoder writes it: the library takes a length of 0
        // ("to the end") as one past the end of the file when it skips the
        // resolutions a reduced read leaves out.
        if (segment_length != 10 || tile_index != 0 || part_index != i ||
            (part_count != 0 && part_count <= part_index) || psot == 0) {
            return false;
        }
        const uint64_t end = offsets[i] + psot;
        // Nothing but SOD may follow: a tile-part header could change the coding settings.
        const uint64_t sod = offsets[i] + 12;
        // The bounds are tested first, so the two marker bytes are read only when they lie inside
        // both the tile-part and the buffer.
        if (end > length || sod + 2 > end || codestream[sod] != 0xFF || codestream[sod + 1] != 0x93) return false;
        parts.push_back({sod + 2, end});
    }
    // After the last tile-part: the end of the codestream, or only its EOC marker.
    const uint64_t last = parts.back().end;
    return last == length || (last + 2 == length && codestream[last] == 0xFF && codestream[last + 1] == 0xD9);
}

// The bytes one packet contributes for one code-block; their position is not stored, as segments
// follow one another in this order after the packet header.
struct Segment {
    uint32_t length = 0;
    int32_t zero_planes = 0;
    uint32_t band = 0;     // index among the packet's bands
    int32_t x = 0, y = 0;  // the code-block in its band
};

// One packet header from `reader`; the included code-blocks' segments in order.
bool ReadPacketHeader(PacketBitReader& reader, std::vector<Band>& bands, std::vector<Segment>& segments) {
    int32_t bit = 0;
    if (!reader.ReadBit(bit)) return false;
    if (bit == 0) return true;  // an empty packet
    for (Band& band : bands) {
        for (int32_t y = 0; y < band.down; ++y) {
            for (int32_t x = 0; x < band.across; ++x) {
                // With a single quality layer, a block is either in this packet or in none, so the
                // threshold is 1.
                const bool included = band.inclusion.Decode(reader, x, y, 1);
                if (reader.overrun) return false;
                if (!included) continue;
                int32_t threshold = 1;
                // The threshold rises until the tree confirms the value lies below it, so the
                // count is threshold - 1: success at 4 means 3 empty bit-planes. The cap of 40
                // ends the loop on bad data.
                while (!band.zero_planes.Decode(reader, x, y, threshold)) {
                    if (reader.overrun || ++threshold > 40) return false;
                }
                // One coding pass only: the codeword "0".
                if (!reader.ReadBit(bit) || bit != 0) return false;
                // The length field starts at 3 bits and grows by one for each 1 bit before a 0:
                // the bits 1 1 0 announce a 5-bit length. Lblock can be local because no block
                // appears in a second packet, and the cap of 32 keeps the length within its type.
                int32_t lblock = 3;
                for (;;) {
                    if (!reader.ReadBit(bit)) return false;
                    if (bit == 0) break;
                    if (++lblock > 32) return false;
                }
                uint32_t length = 0;
                for (int32_t i = 0; i < lblock; ++i) {
                    if (!reader.ReadBit(bit)) return false;
                    length = (length << 1) | static_cast<uint32_t>(bit);
                }
                // The band index is the place within this resolution, which ParseHtj2kTileJobs
                // uses to look up its own SubBand, so both band lists must keep the same order.
                segments.push_back({length, threshold - 1, static_cast<uint32_t>(&band - bands.data()), x, y});
            }
        }
    }
    return true;
}

// A cleanup segment whose suffix length and zero bit-planes the decoder can take.
bool SegmentFits(const uint8_t* segment, const Segment& s) {
    // The caller must already know that s.length bytes are readable; the test for 2 then covers
    // the two trailing bytes read next.
    if (s.length < 2 || s.zero_planes > kMostZeroPlanes) return false;
    // The last byte holds the high 8 bits and the low half of the byte before it the low 4: final
    // bytes 0x05 0x02 give 5 + 32 = 37.
    const uint32_t suffix = (segment[s.length - 2] & 0x0Fu) + 16u * segment[s.length - 1];
    return suffix >= 2 && suffix <= s.length && suffix <= kLongestCleanupSuffix;
}

}  // namespace

// Reversible quantisation: one exponent per band, whose magnitude bit count
// (guard bits + exponent - 1) the decoder must be able to hold.
bool QuantisationFits(const uint8_t* body, uint32_t segment, uint32_t levels) {
    // One LL band and three per level: 5 levels make 16 bands, so the segment must be 19 bytes,
    // counting 2 for its length field and 1 for the style. This length test must precede the loop
    // that reads the exponents.
    const uint32_t bands = 3 * levels + 1;
    if ((body[0] & 0x1Fu) != 0 || segment != 3 + bands) return false;
    const int32_t guard_bits = body[0] >> 5;
    for (uint32_t b = 0; b < bands; ++b) {
        const int32_t bits = guard_bits + (body[1 + b] >> 3) - 1;
        if (bits < 0 || bits > 30) return false;
    }
    return true;
}

// The picture and its one tile as the layout says, every component at most
// 16 bits and not subsampled.
bool SizeFits(const uint8_t* body, uint32_t segment, const Htj2kLayout& layout) {
    // Three channels need a segment of 47 bytes; the exact length makes the fixed offsets below
    // readable.
    if (segment != 38u + 3u * layout.channels) return false;
    const uint32_t components = (static_cast<uint32_t>(body[34]) << 8) | body[35];
    if (components != layout.channels || ReadBig32(body + 2) != layout.width || ReadBig32(body + 6) != layout.height ||
        ReadBig32(body + 10) != 0 || ReadBig32(body + 14) != 0 || ReadBig32(body + 18) != layout.width ||
        ReadBig32(body + 22) != layout.height || ReadBig32(body + 26) != 0 || ReadBig32(body + 30) != 0) {
        return false;
    }
    for (uint32_t c = 0; c < components; ++c) {
        const uint8_t* component = body + 36 + 3 * c;
        // The top bit only marks signed samples and the rest is the depth minus 1, so 0x8F means
        // 16 bits, signed.
        if ((component[0] & 0x7Fu) + 1u > 16u || component[1] != 1 || component[2] != 1) return false;
    }
    return true;
}

// The caller fills in width, height and channels, which are compared with the stream; levels, sop
// and eph are set here. They may already be changed when the result is false.
bool ReadHtj2kCodingStyle(const uint8_t* codestream, uint64_t length, Htj2kLayout& layout) {
    if (length < 4 || codestream[0] != 0xFF || codestream[1] != 0x4F) return false;
    bool saw_cod = false, saw_size = false;
    const uint8_t* quantisation = nullptr;
    uint32_t quantisation_length = 0;
    uint64_t position = 2;
    while (position + 4 <= length && codestream[position] == 0xFF && codestream[position + 1] != 0x90) {
        const uint8_t marker = codestream[position + 1];
        const uint32_t segment = (static_cast<uint32_t>(codestream[position + 2]) << 8) | codestream[position + 3];
        // The segment length counts its own two bytes, so at least 3 guarantees one byte of body.
        if (segment < 3 || position + 2 + segment > length) return false;
        const uint8_t* body = codestream + position + 4;
        switch (marker) {
            case 0x51:  // SIZ
                if (saw_size || !SizeFits(body, segment, layout)) return false;
                saw_size = true;
                break;
            case 0x50:  // CAP: HTJ2K only, as ours says
                if (segment != 8 || ReadBig32(body) != 0x00020000u) return false;
                break;
            case 0x64:  // COM
                break;
            case 0x5C:  // QCD
                if (quantisation != nullptr) return false;
                // Only remembered here, because the number of bands depends on the levels, and COD
                // may come after QCD.
                quantisation = body;
                quantisation_length = segment;
                break;
            case 0x52: {  // COD
                if (saw_cod || segment < 12) return false;
                saw_cod = true;
                const uint8_t style = body[0];
                const uint32_t layers = (static_cast<uint32_t>(body[2]) << 8) | body[3];
                const uint8_t levels = body[5];
                // Beyond one layer, no component transform, 64 x 64 blocks and the reversible
                // wavelet, this demands progression 2, which puts resolutions outermost. The
                // nesting of both packet loops relies on that order.
                if ((style & ~0x07u) != 0 || body[1] != 2 || layers != 1 || body[4] != 0 || levels > 6 ||
                    body[6] != 4 || body[7] != 4 || body[8] != 0x40 || body[9] != 1) {
                    return false;
                }
                // The largest precincts, also the default when no sizes are given, leave one
                // packet per component and resolution up to 32768 samples a side. The walks read
                // exactly one.
                if (style & 0x01u) {  // precinct sizes follow: all must be the largest
                    if (segment < 12u + levels + 1u) return false;
                    for (uint32_t r = 0; r <= levels; ++r) {
                        if (body[10 + r] != 0xFF) return false;
                    }
                }
                layout.levels = levels;
                layout.sop = (style & 0x02u) != 0;
                layout.eph = (style & 0x04u) != 0;
                break;
            }
            default: return false;  // component overrides, progression changes, packed headers, ...
        }
        position += 2 + segment;
    }
    // The header must end at a tile-part marker; a loop that stopped at some other byte or ran out
    // of data fails here.
    return saw_size && saw_cod && quantisation != nullptr &&
           QuantisationFits(quantisation, quantisation_length, layout.levels) && position + 2 <= length &&
           codestream[position] == 0xFF && codestream[position + 1] == 0x90;
}

std::vector<uint64_t> Htj2kTilePartOffsets(const uint8_t* codestream, uint64_t length) {
    std::vector<uint64_t> offsets;
    uint64_t position = 0;
    while (position + 12 <= length && !(codestream[position] == 0xFF && codestream[position + 1] == 0x90)) ++position;
    // Follows the stated lengths from one tile-part to the next. The last offset may belong to a
    // part that runs past the end, which TileParts then refuses.
    while (position + 12 <= length && codestream[position] == 0xFF && codestream[position + 1] == 0x90) {
        offsets.push_back(position);
        const uint64_t psot = ReadBig32(codestream + position + 6);
        // A length below the 12-byte marker segment cannot lead to a next part, and 0 would repeat
        // this position forever. The offset stays in the list.
        if (psot < 12) break;
        position += psot;
    }
    return offsets;
}

// Accepts a stream that stops early, provided it stops between resolutions. Ends are appended to
// resolution_ends as offsets from the start of the codestream, so after a failure the entries for
// the resolutions already read remain.
bool CheckHtj2kPackets(const uint8_t* codestream, uint64_t length, const Htj2kLayout& layout,
                       std::vector<uint64_t>* resolution_ends) {
    std::vector<TilePart> parts;
    if (!TileParts(codestream, length, parts)) return false;
    std::vector<std::vector<std::vector<Band>>> bands(layout.channels);
    for (auto& component : bands) component = BandsOf(layout.width, layout.height, layout.levels);

    std::size_t part = 0;
    uint64_t position = parts[0].data;
    std::vector<Segment> segments;
    for (uint32_t r = 0; r <= layout.levels; ++r) {
        for (uint16_t c = 0; c < layout.channels; ++c) {
            // Moves on when the current part is used up; a loop, since a tile-part may hold no
            // packets at all.
            while (part < parts.size() && position >= parts[part].end) {
                if (++part < parts.size()) position = parts[part].data;
            }
            // Running out of data is fine only before the first component of a resolution that is
            // not needed: with resolutions_needed 4, resolutions 0 to 3 must be complete, and a
            // resolution 4 that has begun must be finished.
            if (part == parts.size()) return r >= layout.resolutions_needed && c == 0;
            const uint64_t end = parts[part].end;
            // The marker is skipped where present and its absence is tolerated; ParseHtj2kTileJobs
            // requires it when sop is set.
            if (layout.sop && position + 6 <= end && codestream[position] == 0xFF && codestream[position + 1] == 0x91) {
                position += 6;
            }
            // Bounding the reader by the tile-part's end keeps a packet header from running into
            // the next part.
            PacketBitReader reader(codestream, static_cast<std::size_t>(end));
            reader.position = static_cast<std::size_t>(position);
            segments.clear();
            if (!ReadPacketHeader(reader, bands[c][r], segments)) return false;
            // A header whose last byte is 0xFF is followed by one stuffed byte, which belongs to
            // the header and not to the first segment.
            position = reader.position + (reader.previous_was_ff ? 1u : 0u);
            if (layout.eph) {
                if (position + 2 > end || codestream[position] != 0xFF || codestream[position + 1] != 0x92)
                    return false;
                position += 2;
            }
            for (const Segment& s : segments) {
                // The order matters: position > end keeps the unsigned subtraction from wrapping,
                // and the length test makes the segment readable for SegmentFits.
                if (position > end || s.length > end - position || !SegmentFits(codestream + position, s)) return false;
                position += s.length;
            }
            // Catches a packet without segments whose stuffed byte lies beyond the tile-part.
            if (position > end) return false;
        }
        if (resolution_ends) resolution_ends->push_back(position);
    }
    return true;
}

namespace {

// Copied byte by byte because the header's fields are not aligned (offsets 14, 18 and 22). The
// value is taken in the machine's byte order, unlike the big-endian codestream.
float PayloadFloat(const uint8_t* at) {
    float value = 0.0f;
    std::memcpy(&value, at, 4);
    return value;
}

uint32_t PayloadWord(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

// Clearing the lowest set bit leaves 0 for a power of two: 64 & 63 is 0, while 96 & 95 is 64.
bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The tile payload's header: the coder's settings a card decodes.
bool ReadTileParams(const uint8_t* payload, uint32_t tile_w, uint32_t tile_h, uint32_t channels, Htj2kTileParams& p) {
    // Reads fixed offsets up to byte 27 without a size, so the caller must have checked the
    // payload's length first.
    const uint8_t version = payload[4];
    const uint16_t width = static_cast<uint16_t>(payload[10] | payload[11] << 8);
    const uint16_t height = static_cast<uint16_t>(payload[12] | payload[13] << 8);
    const float knee = PayloadFloat(payload + 14), step = PayloadFloat(payload + 18);
    // The float ranges are written as negated tests so that a NaN fails them too.
    if (std::memcmp(payload, "KHTJ", 4) != 0 || (version != 1 && version != 2) || payload[5] != channels ||
        (channels != 3 && channels != 4) || payload[6] != 1 || payload[8] < 1 || payload[8] > 6 || payload[9] != 1 ||
        width != tile_w || height != tile_h || (payload[26] & 1) != 0 || !(knee > 0.0f && knee < 1.0f) ||
        !(step > 0.0f && step < 1.0f) || tile_w < 64 || tile_w > 1024 || tile_w != tile_h || !PowerOfTwo(tile_w))
        return false;
    // Byte 26 holds the low code shifted left by one. Version 2 thus meets the same conditions
    // under which BuildToneCurve turns the fade on.
    if (version == 2 && !(knee > 0.002f && payload[27] > (payload[26] >> 1))) return false;
    // Written only on success; byte 26 is passed on unshifted.
    p = {channels, payload[8], step, knee, version, payload[26], payload[27]};
    return true;
}

// Guard bits and the exponent byte of each sub-band from the main header's QCD.
bool ReadExponents(const uint8_t* codestream, uint64_t length, uint32_t levels, int32_t& guard,
                   std::vector<int32_t>& exponents) {
    // Does no length checks of its own on the QCD body, so it may run only after
    // ReadHtj2kCodingStyle has accepted the same header.
    uint64_t position = 2;
    while (position + 4 <= length && codestream[position] == 0xFF && codestream[position + 1] != 0x90) {
        const uint32_t segment = (static_cast<uint32_t>(codestream[position + 2]) << 8) | codestream[position + 3];
        if (codestream[position + 1] == 0x5C) {
            const uint8_t* body = codestream + position + 4;
            guard = body[0] >> 5;
            exponents.clear();
            for (uint32_t b = 0; b < 3 * levels + 1; ++b) exponents.push_back(body[1 + b] >> 3);
            return true;
        }
        position += 2 + segment;
    }
    return false;
}

// Where each sub-band of a square tile lies in its plane, LL first, then
// HL, LH, HH of each resolution from the lowest.
struct SubBand {
    uint32_t x0 = 0, y0 = 0, side = 0;
    int32_t k = 0;
    std::vector<bool> included;
};

std::vector<std::vector<SubBand>> SubBandsOf(uint32_t tile, uint32_t levels, int32_t guard,
                                             const std::vector<int32_t>& exponents) {
    std::vector<std::vector<SubBand>> resolutions(levels + 1);
    size_t next = 0;
    auto add = [&](uint32_t r, uint32_t x0, uint32_t y0, uint32_t side) {
        // Exponents are consumed in call order, so the add calls must follow the order of the QCD
        // segment: LL, then HL, LH, HH per resolution.
        const uint32_t blocks = (side + kBlockSide - 1) / kBlockSide;
        resolutions[r].push_back({x0, y0, side, guard + exponents[next++] - 1, std::vector<bool>(blocks * blocks)});
    };
    add(0, 0, 0, tile >> levels);
    for (uint32_t r = 1; r <= levels; ++r) {
        // A tile of 256 with 5 levels has an LL side of 8, then detail sides of 8, 16, 32, 64 and
        // 128.
        const uint32_t side = tile >> (levels - r + 1);
        add(r, side, 0, side);
        add(r, 0, side, side);
        add(r, side, side, side);
    }
    return resolutions;
}

KvorGpuJobRecord JobOf(const SubBand& band, uint32_t column, uint32_t row, uint32_t c, uint32_t tile,
                       uint32_t x_offset) {
    KvorGpuJobRecord job;
    // A band smaller than a block yields one job of the band's own size.
    const uint32_t width = std::min(kBlockSide, band.side - kBlockSide * column);
    const uint32_t height = std::min(kBlockSide, band.side - kBlockSide * row);
    job.size = height << 16 | width;
    // Component planes are stacked below one another, each row being one tile wide. For tile 256,
    // c = 1, a band at 128, 128 and column 1, row 0, this is 64 + (256 + 128) * 256 + 128 = 98496,
    // plus x_offset.
    job.out_offset = column * kBlockSide + (c * tile + band.y0 + row * kBlockSide) * tile + band.x0 + x_offset;
    job.out_stride = tile;
    job.kmax = static_cast<uint32_t>(band.k);
    return job;
}

}  // namespace

// Returns 0 on success, else a code for the failing stage: 1 no or short input, 2 payload header,
// 3 main header or tile-parts, 4 packet header, 5 repeated block, 6 unsupported block or band
// shape or too many zero planes, 7 missing bytes or a bad segment. On failure jobs is left
// untouched, though params may already be written.
uint8_t ParseHtj2kTileJobs(const uint8_t* payload, uint64_t size, uint32_t tile_w, uint32_t tile_h, uint32_t channels,
                           uint32_t payload_position, uint32_t x_offset, std::vector<KvorGpuJobRecord>& jobs,
                           Htj2kTileParams& params) {
    if (payload == nullptr || size < 120) return 1;
    if (!ReadTileParams(payload, tile_w, tile_h, channels, params)) return 2;
    const uint64_t length = PayloadWord(payload + 22);
    // The length is widened to 64 bits, so adding the 56 header bytes cannot wrap; bytes after the
    // codestream are allowed.
    if (56 + length > size) return 7;
    const uint8_t* codestream = payload + 56;
    if (codestream[0] != 0xFF || codestream[1] != 0x4F) return 3;
    Htj2kLayout layout;
    layout.width = tile_w;
    layout.height = tile_h;
    layout.channels = static_cast<uint16_t>(channels);
    int32_t guard = 0;
    std::vector<int32_t> exponents;
    // The evaluation order is needed: the first call validates the segment that ReadExponents then
    // reads, and fills in the levels used by the later operands.
    if (!ReadHtj2kCodingStyle(codestream, length, layout) || layout.levels != params.levels ||
        !ReadExponents(codestream, length, layout.levels, guard, exponents))
        return 3;
    std::vector<std::vector<std::vector<SubBand>>> sub_bands(channels);
    std::vector<std::vector<std::vector<Band>>> bands(channels);
    for (uint32_t c = 0; c < channels; ++c) {
        sub_bands[c] = SubBandsOf(tile_w, layout.levels, guard, exponents);
        bands[c] = BandsOf(tile_w, tile_h, layout.levels);
        for (const auto& resolution : sub_bands[c])
            for (const SubBand& band : resolution)
                if (band.side < 2 || band.side % 2 != 0) return 6;
    }
    std::vector<TilePart> parts;
    if (!TileParts(codestream, length, parts)) return 3;

    // Jobs are gathered apart and handed over at the very end, so no partial list gets out.
    std::vector<KvorGpuJobRecord> found;
    std::vector<Segment> segments;
    size_t part = 0;
    uint64_t position = parts[0].data;
    for (uint32_t r = 0; r <= layout.levels; ++r) {
        for (uint32_t c = 0; c < channels; ++c) {
            while (part < parts.size() && position >= parts[part].end)
                if (++part < parts.size()) position = parts[part].data;
            // Every resolution is required here, whereas CheckHtj2kPackets can accept a stream
            // that ends early.
            if (part == parts.size()) return 7;
            const uint64_t end = parts[part].end;
            if (layout.sop) {
                if (position + 6 > end || codestream[position] != 0xFF || codestream[position + 1] != 0x91) return 4;
                position += 6;
            }
            PacketBitReader reader(codestream, static_cast<size_t>(end));
            reader.position = static_cast<size_t>(position);
            segments.clear();
            if (!ReadPacketHeader(reader, bands[c][r], segments) || segments.size() > 1024) return 4;
            position = reader.position + (reader.previous_was_ff ? 1u : 0u);
            if (layout.eph) {
                if (position + 2 > end || codestream[position] != 0xFF || codestream[position + 1] != 0x92) return 4;
                position += 2;
            }
            for (const Segment& s : segments) {
                if (position > end || s.length > end - position) return 7;
                SubBand& band = sub_bands[c][r][s.band];
                const uint32_t across = (band.side + kBlockSide - 1) / kBlockSide;
                KvorGpuJobRecord job =
                    JobOf(band, static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y), c, tile_w, x_offset);
                if ((job.size & 0xFFFF) % 2 != 0 || (job.size >> 16) % 2 != 0) return 6;
                // Row-major index of the block in its band, the same numbering the final pass over
                // missing blocks uses.
                const size_t block = static_cast<size_t>(s.y) * across + static_cast<size_t>(s.x);
                if (band.included[block]) return 5;
                band.included[block] = true;
                // Tested ahead of SegmentFits, which checks it as well, so that too many zero
                // planes return 6 and not 7.
                if (s.zero_planes > kMostZeroPlanes) return 6;
                if (!SegmentFits(codestream + position, s)) return 7;
                // Counted from the same origin as payload_position; the sum is 32 bits wide, so
                // the caller must keep it within that range.
                job.data_offset = payload_position + 56 + static_cast<uint32_t>(position);
                job.length = s.length;
                job.missing_msbs = static_cast<uint32_t>(s.zero_planes);
                found.push_back(job);
                position += s.length;
            }
        }
    }
    // Code-blocks no packet carried: their coefficients stay 0.
    for (uint32_t c = 0; c < channels; ++c)
        for (const auto& resolution : sub_bands[c])
            for (const SubBand& band : resolution) {
                // These jobs get only a size, a place and kmax; their data fields keep the
                // record's defaults. Each block of the tile therefore has exactly one job, carried
                // blocks first in packet order.
                const uint32_t across = (band.side + kBlockSide - 1) / kBlockSide;
                for (uint32_t row = 0; row < across; ++row)
                    for (uint32_t column = 0; column < across; ++column)
                        if (!band.included[row * across + column])
                            found.push_back(JobOf(band, column, row, c, tile_w, x_offset));
            }
    jobs.insert(jobs.end(), found.begin(), found.end());
    return 0;
}

}  // namespace kvor
