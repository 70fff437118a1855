// The BC6H encoder: for each tile, rough endpoints per mode and shape from a
// fitted line, the eight best shapes of a mode refined by endpoint search,
// and the block of least error kept. An image goes a row of blocks at a time
// across the pool's threads, its edge tiles repeating the last column and row.
#include "codec/kvor_bc6h.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "codec/kvor_bc6h_format.h"
#include "codec/kvor_half.h"
#include "codec/kvor_pool.h"

namespace kvor {

using namespace bc6h;

namespace {

// Rough endpoints are clamped to this, so infinity and NaN patterns never become endpoints to
// quantise.
constexpr int kHalfMaxBits = 31743;  // 0x7BFF, the largest finite half

struct Float3 {
    float v[3];
};

// One tile in two scales. Lines are fitted on the linear values, while errors are measured on the
// half-float bit patterns, read as integers from 0 to 31743. ConditionTile fills all three arrays
// together, and the searches only read them.
struct Tile {
    Float3 linear[16];
    int32_t bits[16][3];
    float bits_as_float[16][3];  // the same integers, for the palette searches
};

// Squared distance over the three colour channels; alpha takes no part in any error.
float PixelError(const int32_t* a, const int32_t* b) {
    float total = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float d = static_cast<float>(a[c] - b[c]);
        total += d * d;
    }
    return total;
}

// The same error on values held as floats: integers below 2^24, so every
// difference is exact and the sums are those of PixelError.
float PixelErrorF(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    float total = d0 * d0;
    total += d1 * d1;
    total += d2 * d2;
    return total;
}

// The nearest palette entry from 0 upward, stopping at the first rise; ties
// keep the lower index. entry(i) gives entry i; pixel_error measures.
template <typename Entry, typename Pixel, typename Error>
int NearestEntry(const Entry& entry, int entries, const Pixel* pixel, float& error, Error pixel_error) {
    int best = 0;
    float best_error = pixel_error(entry(0), pixel);
    for (int i = 1; i < entries && best_error > 0.0f; ++i) {
        const float e = pixel_error(entry(i), pixel);
        // The entries run along a line from one endpoint to the other, so once the distance grows
        // the nearest one has been passed. An equal error does not stop the scan, since
        // neighbouring entries can coincide when the endpoints are close.
        if (e > best_error) break;
        if (e < best_error) {
            best_error = e;
            best = i;
        }
    }
    error = best_error;
    return best;
}

// The pixel numbers of one region, in ascending order, with count saying how many slots of the
// array are filled.
struct Region {
    int pixels[16];
    int count = 0;
};

// Resets both counts first, so a one-region mode leaves the second region empty and a Region can
// be filled again.
void RegionsOf(int mode, int shape, Region (&regions)[2]) {
    regions[0].count = regions[1].count = 0;
    for (int p = 0; p < 16; ++p) {
        Region& r = regions[RegionOf(mode, shape, p)];
        r.pixels[r.count++] = p;
    }
}

// The region's error against the quantised palette of (a, b), each entry
// made when a search first reaches it (searches stop at the first rise). A
// sum that reaches `limit` stops there: the caller only asks whether it
// stays below.
float RegionErrorQuantized(const Tile& tile, int mode, const Region& region, const std::array<int32_t, 3>& a,
                           const std::array<int32_t, 3>& b, int* indices, float limit = FLT_MAX) {
    const int precision = kModes[mode].precision;
    const int entries = 1 << IndexBits(mode);
    const int32_t* weights = WeightsOf(mode);
    int32_t ua[3], ub[3];
    for (int c = 0; c < 3; ++c) {
        ua[c] = Unquantize(a[c], precision);
        ub[c] = Unquantize(b[c], precision);
    }
    float palette[16][3];
    int made = 0;
    // Entries are built in order and kept for the remaining pixels of the region. The finished
    // values equal those the decoder computes, so the error is that of the decoded block.
    auto entry = [&](int i) -> const float* {
        for (; made <= i; ++made) {
            for (int c = 0; c < 3; ++c) {
                palette[made][c] = static_cast<float>(FinishUnquantize(Interpolate(ua[c], ub[c], weights[made])));
            }
        }
        return palette[i];
    };
    float total = 0.0f;
    for (int i = 0; i < region.count; ++i) {
        float e;
        const int index = NearestEntry(entry, entries, tile.bits_as_float[region.pixels[i]], e, PixelErrorF);
        if (indices) indices[region.pixels[i]] = index;
        total += e;
        // Stopping early leaves the indices of later pixels unset. Callers that pass a limit
        // therefore pass null for indices, and AssignIndices, which needs them all, uses the
        // default limit.
        if (total >= limit) return total;
    }
    return total;
}

// Rough float endpoints of a point set along its main diagonal, refined by Newton steps.
void FitLine(const Float3* points, int count, Float3& x, Float3& y) {
    constexpr int kSteps = 4;
    constexpr float kC[kSteps] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    constexpr float kE[kSteps] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    // Start from the bounding box: x takes the minimum of each channel and y the maximum.
    for (int c = 0; c < 3; ++c) {
        x.v[c] = points[0].v[c];
        y.v[c] = points[0].v[c];
        for (int i = 1; i < count; ++i) {
            x.v[c] = std::min(x.v[c], points[i].v[c]);
            y.v[c] = std::max(y.v[c], points[i].v[c]);
        }
    }
    float d[3];
    float length = 0.0f;
    for (int c = 0; c < 3; ++c) {
        d[c] = y.v[c] - x.v[c];
        length += d[c] * d[c];
    }
    // All points are practically one colour. x and y already hold it, and going on would divide by
    // a length near zero.
    if (length < FLT_MIN) return;
    float middle[3], scaled[3];
    for (int c = 0; c < 3; ++c) {
        middle[c] = (x.v[c] + y.v[c]) / 2.0f;
        scaled[c] = d[c] / length;
    }
    float totals[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        const float r = (points[i].v[0] - middle[0]) * scaled[0];
        const float g = (points[i].v[1] - middle[1]) * scaled[1];
        const float b = (points[i].v[2] - middle[2]) * scaled[2];
        // The box has four diagonals, and each sum projects the point on one of them by choosing
        // the signs of green and blue. The diagonal with the largest squared total follows the
        // points best.
        const float sums[4] = {r + g + b, r + g - b, r - g + b, r - g - b};
        for (int k = 0; k < 4; ++k) totals[k] += sums[k] * sums[k];
    }
    int winner = 0;
    for (int k = 1; k < 4; ++k) {
        if (totals[k] > totals[winner]) winner = k;
    }
    // Bit 1 of winner means green falls while red rises, and bit 0 says the same of blue. Swapping
    // that channel between x and y turns the box's main diagonal into the chosen one. Winner 3, r
    // - g - b, swaps both.
    if (winner & 2) std::swap(x.v[1], y.v[1]);
    if (winner & 1) std::swap(x.v[2], y.v[2]);
    if (length < 1.0f / 4096.0f) return;

    // Each round assigns every point to the nearest of four evenly spaced steps between x and y,
    // then moves both ends to reduce the squared distance. Four steps are used whatever the mode's
    // index size, as the result is only a starting point.
    for (int iteration = 0; iteration < 8; ++iteration) {
        Float3 steps[kSteps];
        for (int k = 0; k < kSteps; ++k) {
            for (int c = 0; c < 3; ++c) steps[k].v[c] = x.v[c] * kC[k] + y.v[c] * kE[k];
        }
        float direction[3];
        float l = 0.0f;
        for (int c = 0; c < 3; ++c) {
            direction[c] = y.v[c] - x.v[c];
            l += direction[c] * direction[c];
        }
        if (l < 1.0f / 4096.0f) break;
        // With this scale the projection t runs from 0 at x to 3 at y, so rounding it gives the
        // step directly. A point halfway has t = 1.5 and takes step 2; points beyond either end
        // are clamped to it.
        const float scale = static_cast<float>(kSteps - 1) / l;
        for (float& component : direction) component *= scale;
        float d2_x = 0.0f, d2_y = 0.0f;
        float d_x[3] = {0.0f, 0.0f, 0.0f}, d_y[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < count; ++i) {
            float t = 0.0f;
            for (int c = 0; c < 3; ++c) t += (points[i].v[c] - x.v[c]) * direction[c];
            int k;
            if (t <= 0.0f) {
                k = 0;
            } else if (t >= static_cast<float>(kSteps - 1)) {
                k = kSteps - 1;
            } else {
                k = static_cast<int>(t + 0.5f);  // NOLINT(bugprone-incorrect-roundings): t is above 0 here
            }
            // The division by 8 appears in both derivatives and cancels in the Newton step. It
            // does affect the settled test below, which compares the first derivatives with a
            // fixed limit.
            d2_x += kC[k] * kC[k] / 8.0f;
            d2_y += kE[k] * kE[k] / 8.0f;
            for (int c = 0; c < 3; ++c) {
                const float diff = steps[k].v[c] - points[i].v[c];
                d_x[c] += (kC[k] / 8.0f) * diff;
                d_y[c] += (kE[k] / 8.0f) * diff;
            }
        }
        // The second derivative is zero when every point fell on the opposite end's step. This end
        // then has no pull on it and stays put, and the division by zero is avoided.
        if (d2_x > 0.0f) {
            for (int c = 0; c < 3; ++c) x.v[c] += -d_x[c] / d2_x;
        }
        if (d2_y > 0.0f) {
            for (int c = 0; c < 3; ++c) y.v[c] += -d_y[c] / d2_y;
        }
        bool settled = true;
        for (int c = 0; c < 3; ++c) {
            // Settled means that every derivative is below 1/256 in size; the squares are compared
            // so that the sign does not matter. The test uses the derivatives from before the move
            // just made.
            if (d_x[c] * d_x[c] >= 1.0f / 65536.0f || d_y[c] * d_y[c] >= 1.0f / 65536.0f) settled = false;
        }
        if (settled) break;
    }
}

// Newton steps can push an end below zero or past the half-float range. Anything with the sign bit
// set becomes 0, and larger patterns are cut to 31743, so the result always fits 15 bits.
int32_t RoughEndpoint(float value) {
    uint16_t h = kvorFloatToHalf(value);
    if (h & 0x8000u) return 0;
    return std::min<int32_t>(h, kHalfMaxBits);
}

// Estimates how well a shape suits the tile before any quantising, and leaves the endpoints in
// rough as half-float bit patterns for Refine. The error serves only to rank the shapes of one
// mode; it is not comparable with the errors kept in Search. Only the regions the mode has are
// written to rough.
float RoughError(const Tile& tile, int mode, int shape, Endpoints& rough) {
    Region regions[2];
    RegionsOf(mode, shape, regions);
    const int entries = 1 << IndexBits(mode);
    const int32_t* weights = WeightsOf(mode);
    float total = 0.0f;
    for (int r = 0; r < kModes[mode].regions; ++r) {
        const Region& region = regions[r];
        // One or two pixels need no fitted line: they become the endpoints themselves, and the
        // region adds nothing to the error. With a single pixel, first and second are the same.
        if (region.count == 1 || region.count == 2) {
            const int first = region.pixels[0];
            const int second = region.pixels[region.count - 1];
            for (int c = 0; c < 3; ++c) {
                rough[r][0][c] = tile.bits[first][c];
                rough[r][1][c] = tile.bits[second][c];
            }
            continue;
        }
        Float3 points[16];
        for (int i = 0; i < region.count; ++i) points[i] = tile.linear[region.pixels[i]];
        Float3 x, y;
        FitLine(points, region.count, x, y);
        for (int c = 0; c < 3; ++c) {
            rough[r][0][c] = RoughEndpoint(x.v[c]);
            rough[r][1][c] = RoughEndpoint(y.v[c]);
        }
        int32_t palette[16][3];
        for (int i = 0; i < entries; ++i) {
            // The endpoints have not been quantised, so they are interpolated directly, without
            // Unquantize or FinishUnquantize.
            for (int c = 0; c < 3; ++c) palette[i][c] = Interpolate(rough[r][0][c], rough[r][1][c], weights[i]);
        }
        for (int i = 0; i < region.count; ++i) {
            float e;
            NearestEntry([&palette](int k) { return palette[k]; }, entries, tile.bits[region.pixels[i]], e, PixelError);
            total += e;
        }
    }
    return total;
}

// Bits a value needs in its field.
int BitsNeeded(int32_t value, bool transformed) {
    // A signed field needs one bit more than the magnitude. In a transformed mode 7 needs 4 bits
    // and 8 needs 5, while -8 has complement 7 and needs 4, which matches the -8 to 7 range of a
    // 4-bit field.
    if (value == 0) return 0;
    if (value > 0) {
        int length = 0;
        while ((value >> length) != 0) ++length;
        return transformed ? length + 1 : length;
    }
    int length = 0;
    const int32_t complement = ~value;
    while ((complement >> length) != 0) ++length;
    return length + 1;
}

// Replaces B0, A1 and B1 by their differences from A0 in transformed modes;
// false when any value does not fit its field.
bool TransformAndFit(int mode, Endpoints& e) {
    const Mode& info = kModes[mode];
    // Differences are stored in place as they are tested, so a false result leaves e partly
    // converted. Refine therefore passes a copy whose contents it drops on failure.
    for (int c = 0; c < 3; ++c) {
        if (BitsNeeded(e[0][0][c], false) > info.precision) return false;
        int32_t* others[3] = {&e[0][1][c], &e[1][0][c], &e[1][1][c]};
        // A one-region mode has only A1 besides A0. The endpoints of the second region are neither
        // changed nor tested.
        const int used = info.regions == 2 ? 3 : 1;
        for (int k = 0; k < used; ++k) {
            if (info.transformed) *others[k] -= e[0][0][c];
            if (BitsNeeded(*others[k], info.transformed) > info.widths[c]) return false;
        }
    }
    return true;
}

// The inverse of TransformAndFit, with the decoder's wrap to the precision. Modes without
// differences return at once, as their fields are already absolute. It reads A0 for every sum, so
// A0 itself must stay untouched.
void UndoTransform(int mode, Endpoints& e) {
    const Mode& info = kModes[mode];
    if (!info.transformed) return;
    const int32_t mask = (1 << info.precision) - 1;
    for (int c = 0; c < 3; ++c) {
        e[0][1][c] = (e[0][1][c] + e[0][0][c]) & mask;
        e[1][0][c] = (e[1][0][c] + e[0][0][c]) & mask;
        e[1][1][c] = (e[1][1][c] + e[0][0][c]) & mask;
    }
}

// Indices and region errors for quantised endpoints, then the anchor rule:
// an anchor whose index has its top bit set swaps its region's endpoints.
void AssignIndices(const Tile& tile, int mode, int shape, Endpoints& e, int* indices, float* region_errors) {
    Region regions[2];
    RegionsOf(mode, shape, regions);
    // top is the highest bit of an index and last the largest index. With 3-bit indices they are 4
    // and 7, so an anchor index of 6 causes a swap and becomes 7 - 6 = 1.
    const int top = 1 << (IndexBits(mode) - 1);
    const int last = (1 << IndexBits(mode)) - 1;
    for (int r = 0; r < kModes[mode].regions; ++r) {
        region_errors[r] = RegionErrorQuantized(tile, mode, regions[r], e[r][0], e[r][1], indices);
        if (indices[AnchorOf(mode, shape, r)] & top) {
            // Swapping the endpoints reverses the palette, since the BC6H weights are symmetric,
            // so mirrored indices select the same colours and the region error stays valid. Every
            // pixel of the region must be mirrored, not just the anchor. The swap can also change
            // which endpoint is A0, so this has to run before TransformAndFit.
            std::swap(e[r][0], e[r][1]);
            for (int i = 0; i < regions[r].count; ++i)
                indices[regions[r].pixels[i]] = last - indices[regions[r].pixels[i]];
        }
    }
}

// Moves one endpoint channel by halving steps while the region's error drops.
float SearchEndpoint(const Tile& tile, int mode, const Region& region, std::array<int32_t, 3> a,
                     std::array<int32_t, 3> b, int which, int channel, float error, int32_t& moved) {
    const int precision = kModes[mode].precision;
    const int32_t top = (1 << precision) - 1;
    std::array<int32_t, 3>& target = which == 0 ? a : b;
    float best = error;
    // Steps run from half the range down to 1. At 10 bits they are 512, 256 and so on; from 300
    // the first round skips -212 and tries only 812. Both trials start from the same current
    // value, and the better one is the base for the next, smaller step.
    for (int32_t step = 1 << (precision - 1); step >= 1; step >>= 1) {
        const int32_t current = target[channel];
        int32_t keep = current;
        for (int32_t trial : {current - step, current + step}) {
            if (trial < 0 || trial > top) continue;
            target[channel] = trial;
            // The best error so far is the limit, so a losing trial can stop after a few pixels. A
            // sum cut short is at least best and fails the test below.
            const float e = RegionErrorQuantized(tile, mode, region, a, b, nullptr, best);
            if (e < best) {
                best = e;
                keep = trial;
            }
        }
        target[channel] = keep;
    }
    // a and b are copies, so the caller's endpoints change only if it stores moved. Without an
    // improvement, moved is the starting value and the returned error equals the one passed in.
    moved = target[channel];
    return best;
}

// Improves one channel at a time, keeping earlier channels' gains while later ones are searched.
// Both ends are tried from the same start and only the better move is taken, because the two gains
// were measured separately and need not add up. The other end is then searched again with that
// move in place. The error passed in must belong to a and b as given.
float OptimiseRegion(const Tile& tile, int mode, const Region& region, std::array<int32_t, 3>& a,
                     std::array<int32_t, 3>& b, float error) {
    for (int c = 0; c < 3; ++c) {
        int32_t moved_a = a[c], moved_b = b[c];
        const float error_a = SearchEndpoint(tile, mode, region, a, b, 0, c, error, moved_a);
        const float error_b = SearchEndpoint(tile, mode, region, a, b, 1, c, error, moved_b);
        int which = error_a < error_b ? 0 : 1;
        const float taken = which == 0 ? error_a : error_b;
        if (!(taken < error)) continue;
        (which == 0 ? a : b)[c] = which == 0 ? moved_a : moved_b;
        error = taken;
        // The ends take turns until one search brings no gain. Every accepted move strictly lowers
        // the error, so the loop ends.
        for (;;) {
            which ^= 1;
            int32_t moved = 0;
            const float e = SearchEndpoint(tile, mode, region, a, b, which, c, error, moved);
            if (!(e < error)) break;
            (which == 0 ? a : b)[c] = moved;
            error = e;
        }
    }
    return error;
}

// Expects fields as TransformAndFit leaves them and indices that already obey the anchor rule. The
// order of writing, mode value, layout bits, then indices, is the order decodeBC6HBlock reads.
void WriteBlock(int mode, int shape, const Endpoints& fields, const int* indices, KvorBC6HBlock& block) {
    // The block may hold an earlier candidate with a larger error, so its bits are cleared before
    // the new ones go in.
    std::memset(block.bytes, 0, sizeof block.bytes);
    BitWriter writer{block.bytes};
    const Mode& info = kModes[mode];
    writer.Put(info.value, info.value_bits);
    const ModeLayout& layout = Layouts()[mode];
    for (int i = 0; i < layout.count; ++i) {
        const FieldBit& f = layout.bits[i];
        // Fields 0 to 3 map to region and end: field 2 is fields[1][0]. A negative difference is
        // taken as its two's complement bits, so -3 in a 5-bit field is written as 11101 and
        // sign-extended again by the decoder.
        const uint32_t value = f.field == kShape ? static_cast<uint32_t>(shape)
                                                 : static_cast<uint32_t>(fields[f.field >> 1][f.field & 1][f.channel]);
        writer.Put((value >> f.bit) & 1u, 1);
    }
    const int index_bits = IndexBits(mode);
    for (int p = 0; p < 16; ++p) {
        const int region = RegionOf(mode, shape, p);
        const bool anchor = p == AnchorOf(mode, shape, region);
        // The anchor's top bit is not written. AssignIndices has made sure that it is 0, otherwise
        // the decoder would get a different index.
        writer.Put(static_cast<uint32_t>(indices[p]), anchor ? index_bits - 1 : index_bits);
    }
}

// The smallest quantised error written to the block so far, carried across all modes and shapes of
// a tile. It starts at FLT_MAX, so the first candidate that fits is kept.
struct Search {
    float best = FLT_MAX;
};

// Turns one rough candidate into two quantised ones, plain and searched, and writes the better to
// the block if it beats search.best. A shape whose plain endpoints do not fit the mode's fields is
// dropped before the costly search.
void Refine(const Tile& tile, int mode, int shape, const Endpoints& rough, Search& search, KvorBC6HBlock& block) {
    const Mode& info = kModes[mode];
    const int precision = info.precision;
    const int region_count = info.regions;
    Endpoints e{};
    for (int r = 0; r < region_count; ++r) {
        for (int k = 0; k < 2; ++k) {
            for (int c = 0; c < 3; ++c) {
                const int32_t v = rough[r][k][c];
                // Scales 0..31743 to the mode's precision, dividing by one more than the maximum
                // so the result cannot reach 1 << precision. At 10 bits, 15360 gives 495 and 31743
                // gives 1023. From 15 bits upward the pattern fits as it is.
                e[r][k][c] = precision < 15 ? (v << precision) / 31744 : v;
            }
        }
    }
    int indices[16] = {};
    float region_errors[2] = {0.0f, 0.0f};
    AssignIndices(tile, mode, shape, e, indices, region_errors);
    Endpoints plain_fields = e;
    if (!TransformAndFit(mode, plain_fields)) return;
    Endpoints optimised = plain_fields;
    // The search works on absolute endpoints, so the differences are undone first. It does not
    // check field widths while moving, which is why the result goes through TransformAndFit again
    // below.
    UndoTransform(mode, optimised);

    Region regions[2];
    RegionsOf(mode, shape, regions);
    for (int r = 0; r < region_count; ++r) {
        OptimiseRegion(tile, mode, regions[r], optimised[r][0], optimised[r][1], region_errors[r]);
    }
    int optimised_indices[16] = {};
    float optimised_errors[2] = {0.0f, 0.0f};
    // OptimiseRegion keeps no indices and knows nothing of anchors, so indices and errors are
    // computed again for the moved endpoints.
    AssignIndices(tile, mode, shape, optimised, optimised_indices, optimised_errors);

    const float plain_total = region_errors[0] + region_errors[1];
    const float optimised_total = optimised_errors[0] + optimised_errors[1];
    Endpoints optimised_fields = optimised;
    // The searched endpoints may have moved too far from A0 for the difference fields. The plain
    // ones are known to fit and are then used instead, provided they beat the best so far.
    if (TransformAndFit(mode, optimised_fields) && optimised_total < plain_total && optimised_total < search.best) {
        search.best = optimised_total;
        WriteBlock(mode, shape, optimised_fields, optimised_indices, block);
    } else if (plain_total < search.best) {
        search.best = plain_total;
        WriteBlock(mode, shape, plain_fields, indices, block);
    }
}

// Brings every sample into the range the unsigned format can hold. NaN, negatives and zero become
// 0, and infinity becomes 65504, whose bit pattern is 31743. NaN needs its own test because it
// fails every comparison. A fourth channel is skipped.
void ConditionTile(const uint16_t* pixels, uint16_t channels, uint64_t row_stride, Tile& tile) {
    for (int p = 0; p < 16; ++p) {
        const uint16_t* in =
            pixels + static_cast<uint64_t>(p >> 2) * row_stride + static_cast<uint64_t>(p & 3) * channels;
        for (int c = 0; c < 3; ++c) {
            float value = kvorHalfToFloat(in[c]);
            if (std::isnan(value) || value <= 0.0f) value = 0.0f;
            if (value > 65504.0f) value = 65504.0f;
            tile.linear[p].v[c] = value;
            tile.bits[p][c] = kvorFloatToHalf(value);
            tile.bits_as_float[p][c] = static_cast<float>(tile.bits[p][c]);
        }
    }
}

void EncodeTile(const Tile& tile, KvorBC6HBlock& block) {
    std::memset(block.bytes, 0, sizeof block.bytes);
    Search search;
    // An error of 0 cannot be improved, so the search ends there. An all-black tile is matched
    // exactly by the first candidate, and no other mode is tried.
    for (int mode = 0; mode < kModeCount && search.best > 0.0f; ++mode) {
        const int shapes = kModes[mode].regions == 2 ? 32 : 1;
        Endpoints rough[32];
        float errors[32];
        int order[32];
        for (int s = 0; s < shapes; ++s) {
            errors[s] = RoughError(tile, mode, s, rough[s]);
            order[s] = s;
        }
        const int candidates = std::min(shapes, 8);
        // A partial selection sort: only the first eight places have to be right, so the rest stay
        // unordered. errors and order are swapped together but rough is not, hence the lookup
        // through order[k] below.
        for (int position = 0; position < candidates; ++position) {
            for (int later = position + 1; later < shapes; ++later) {
                if (errors[later] < errors[position]) {
                    std::swap(errors[later], errors[position]);
                    std::swap(order[later], order[position]);
                }
            }
        }
        for (int k = 0; k < candidates && search.best > 0.0f; ++k) {
            Refine(tile, mode, order[k], rough[order[k]], search, block);
        }
    }
}

// A tile reaching past the image edge, its coordinates clamped into the image.
void StageEdgeTile(const uint16_t* pixels, uint32_t width, uint32_t height, uint16_t channels, uint32_t x0, uint32_t y0,
                   uint16_t* staged) {
    // At width 6 the tile at x0 = 4 reads columns 4, 5, 5, 5. Rows are clamped the same way, so no
    // read leaves the image.
    for (uint32_t y = 0; y < 4; ++y) {
        const uint32_t sy = std::min(y0 + y, height - 1);
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t sx = std::min(x0 + x, width - 1);
            const uint16_t* in = pixels + (static_cast<uint64_t>(sy) * width + sx) * channels;
            std::copy(in, in + channels, staged + (y * 4 + x) * channels);
        }
    }
}

}  // namespace

void encodeBC6HBlock(const uint16_t* pixels, uint16_t channels, uint64_t row_stride, KvorBC6HBlock& block) {
    if (pixels == nullptr || (channels != 3 && channels != 4)) {
        std::memset(block.bytes, 0, sizeof block.bytes);
        return;
    }
    Tile tile;
    // The tile is converted once here, and every mode and shape then works from the same
    // conditioned values.
    ConditionTile(pixels, channels, row_stride, tile);
    EncodeTile(tile, block);
}

void compressImageToBC6H(const uint16_t* pixels, uint32_t width, uint32_t height, uint16_t channels,
                         std::vector<KvorBC6HBlock>& blocks) {
    // Cleared before the checks, so a refused call returns an empty vector rather than old blocks.
    blocks.clear();
    if (pixels == nullptr || width == 0 || height == 0 || (channels != 3 && channels != 4)) return;
    const uint32_t across = (width + 3) / 4;
    const uint32_t down = (height + 3) / 4;
    // Sized before the threads start: each call then writes only its own row of existing elements,
    // and the vector is never resized while they run.
    blocks.resize(static_cast<std::size_t>(across) * down);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    kvorParallelFor(down, [&](std::size_t by) {
        uint16_t staged[16 * 4];
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint32_t x0 = bx * 4, y0 = static_cast<uint32_t>(by) * 4;
            KvorBC6HBlock& block = blocks[by * across + bx];
            // Whole tiles are read straight from the image with its stride. Only tiles crossing
            // the right or bottom edge are copied to staged, whose rows are 4 * channels elements
            // apart.
            if (x0 + 4 <= width && y0 + 4 <= height) {
                encodeBC6HBlock(pixels + y0 * stride + static_cast<uint64_t>(x0) * channels, channels, stride, block);
            } else {
                StageEdgeTile(pixels, width, height, channels, x0, y0, staged);
                encodeBC6HBlock(staged, channels, 4u * channels, block);
            }
        }
    });
}

}  // namespace kvor
