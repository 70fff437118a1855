/*
 * Lossy wavelet coding of one chunk of interleaved samples. Encoding splits the samples into float
 * planes, optionally mixes the first three channels into a brightness and two colour-difference
 * planes, applies a logarithmic curve, runs levels of lifting, quantises the detail and packs the
 * result with zstd. Decoding checks the header against the caller's chunk, then undoes those steps
 * in reverse. The payload holds neither step sizes nor coefficient positions: both directions
 * derive them from the same helpers and the same walk over the plane, so a change on one side
 * needs its mirror on the other.
 */
#include "codec/kvor_wavelet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codec/kvor_half.h"
#include "codec/kvor_result.h"
#include "codec/kvor_samples.h"
#include "codec/kvor_simd.h"
#include "codec/kvor_zstd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KVOR_X86 1
#endif

namespace {

constexpr uint8_t kWaveletMagic[4] = {'K', 'W', 'A', 'V'};
// The decoder accepts this value alone and answers BadVersion to others. Step formula, channel
// weights, dead zone and the 1.8 factor are not stored in the payload, so changing one of them
// changes how existing payloads decode unless this number changes too.
constexpr uint8_t kVersion = 4;
// Magic 4, width and height 2 each, six single bytes, two zero bytes, knee 4: 20 bytes.
constexpr std::size_t kWaveletHeaderSize = 20;
constexpr float kWaveletDefaultKnee = 0.002f;

// Working memory kept per thread, so parallel chunk tasks need no lock. Pointers into a vector
// must be taken after it is grown, and one thread can run only one encode or decode at a time on
// it.
struct WaveletScratch {
    std::vector<float> planes;
    // Holds the lifting's line buffers, and at the end of a decode the interleaved samples.
    std::vector<float> line;
    // The uncompressed chunk, header included: what zstd reads when encoding and fills when
    // decoding.
    std::vector<uint8_t> content;
    std::vector<uint16_t> halves;
};

WaveletScratch& ThreadWaveletScratch() {
    thread_local WaveletScratch scratch;
    return scratch;
}

uint8_t ClampQuality(uint8_t quality) { return static_cast<uint8_t>(std::clamp<int>(quality, 1, 100)); }

uint8_t ClampLevels(uint8_t levels) { return static_cast<uint8_t>(std::clamp<int>(levels, 1, 5)); }

// Zero, negative, NaN and values of 1 or more fail the comparison and give the default. What
// passes also lies within the 0 to 1 range that the decoder demands of the header.
float DefaultKnee(float knee) { return knee > 1e-6f && knee < 1.0f ? knee : kWaveletDefaultKnee; }

// Low band values take 4 bytes and the others 2, so a channel needs 4 * low + 2 * (pixels - low) =
// 2 * (low + pixels) bytes. For 64 x 64, one channel and 3 levels, low is 8 * 8 = 64 and the size
// is 20 + 2 * (64 + 4096) = 8340.
uint64_t ContentSize(uint32_t width, uint32_t height, uint32_t channels, uint32_t levels) {
    const uint64_t low = static_cast<uint64_t>(width >> levels) * (height >> levels);
    return kWaveletHeaderSize + static_cast<uint64_t>(channels) * 2u * (low + static_cast<uint64_t>(width) * height);
}

// Base step of the quantiser for a clamped quality.
float BaseStep(uint8_t quality) { return (1.0f - static_cast<float>(quality) / 100.0f) * 0.16f + 0.004f; }

// Factor on the base step: the fourth channel is quantised 8 times finer, the two
// colour-difference planes twice as coarsely. At quality 50 the base is 0.084, giving 0.0105 and
// 0.168. Encoder and decoder must pass the same flag.
float ChannelWeight(uint16_t channel, bool colour_transform) {
    if (channel == 3) return 0.125f;
    if (colour_transform && (channel == 1 || channel == 2)) return 2.0f;
    return 1.0f;
}

// ---------------------------------------------------------------------------
// Lifting, one line.

void ForwardLine(float* x, std::size_t length, float* temp) {
    // The length must be even, which the divisibility checks on width and height ensure at each
    // level. temp needs length floats and must not overlap x.
    const std::size_t n = length / 2;
    float* s = temp;
    float* d = temp + n;
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = x[2 * i];
        d[i] = x[2 * i + 1];
    }
    // Predict: each odd sample keeps only its difference from the mean of its even neighbours; the
    // last one has no right neighbour and uses the left one twice. For 1, 2, 3, 4 the evens are 1,
    // 3 and the differences become 0, 1.
    for (std::size_t i = 0; i < n; ++i) {
        const float next = i + 1 < n ? s[i + 1] : s[n - 1];
        d[i] = d[i] - (s[i] + next) * 0.5f;
    }
    // Update: the evens take a quarter of the differences beside them, which must already be
    // final. The example gives 1 and 3 + (0 + 1) * 0.25 = 3.25, so the line ends as 1, 3.25, 0, 1.
    for (std::size_t i = 0; i < n; ++i) {
        const float previous = i > 0 ? d[i - 1] : d[0];
        s[i] = (previous + d[i]) * 0.25f + s[i];
    }
    std::memcpy(x, temp, length * sizeof(float));
}

// The inverse on a line laid out as s then d, into x interleaved.
void InverseLine(const float* line, std::size_t length, float* x, float* temp) {
    const std::size_t n = length / 2;
    float* s = temp;
    float* d = temp + n;
    std::memcpy(temp, line, length * sizeof(float));
    // The update is undone first, because the prediction needs the original evens. Both ends
    // repeat the edge neighbour just as ForwardLine does: 1, 3.25, 0, 1 gives evens 1, 3 and then
    // odds 2, 4.
    s[0] = s[0] - 2.0f * d[0] * 0.25f;
    for (std::size_t i = 1; i < n; ++i) s[i] = s[i] - (d[i - 1] + d[i]) * 0.25f;
    for (std::size_t i = 0; i + 1 < n; ++i) d[i] = (s[i] + s[i + 1]) * 0.5f + d[i];
    d[n - 1] = 2.0f * s[n - 1] * 0.5f + d[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        x[2 * i] = s[i];
        x[2 * i + 1] = d[i];
    }
}

#ifdef KVOR_X86
// The same additions and multiplications as InverseLine, 8 values at a time.
__attribute__((target("avx"))) void InverseLineAvx(const float* line, std::size_t length, float* x, float* temp) {
    // Callable only after UseAvx has said yes, since the target attribute lets this compile even
    // where the processor lacks AVX.
    const std::size_t n = length / 2;
    float* s = temp;
    float* d = temp + n;
    std::memcpy(temp, line, length * sizeof(float));
    s[0] = s[0] - 2.0f * d[0] * 0.25f;
    const __m256 quarter = _mm256_set1_ps(0.25f);
    const __m256 half = _mm256_set1_ps(0.5f);
    std::size_t i = 1;
    // s[i] depends only on d, so runs of 8 are independent.
    for (; i + 8 <= n; i += 8) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(d + i - 1), _mm256_loadu_ps(d + i));
        _mm256_storeu_ps(s + i, _mm256_sub_ps(_mm256_loadu_ps(s + i), _mm256_mul_ps(sum, quarter)));
    }
    for (; i < n; ++i) s[i] = s[i] - (d[i - 1] + d[i]) * 0.25f;
    i = 0;
    // Strictly less than n, unlike the loop above: the second load reads up to s[i + 8], which
    // must still be an s value. With n = 8 the scalar loop does all the work.
    for (; i + 8 < n; i += 8) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(s + i), _mm256_loadu_ps(s + i + 1));
        _mm256_storeu_ps(d + i, _mm256_add_ps(_mm256_mul_ps(sum, half), _mm256_loadu_ps(d + i)));
    }
    for (; i + 1 < n; ++i) d[i] = (s[i] + s[i + 1]) * 0.5f + d[i];
    d[n - 1] = 2.0f * s[n - 1] * 0.5f + d[n - 1];
    for (i = 0; i < n; ++i) {
        x[2 * i] = s[i];
        x[2 * i + 1] = d[i];
    }
}

// Inverse of 8 adjacent columns of the region, rows as vectors; lines holds
// 2 x height x 8 floats.
__attribute__((target("avx"))) void InverseColumns8Avx(float* plane, std::size_t stride, std::size_t height,
                                                       float* lines) {
    const std::size_t n = height / 2;
    float* s = lines;          // n rows of 8
    float* d = lines + n * 8;  // n rows of 8
    // The rows are gathered into lines first, because the interleaved rows written back at the end
    // land on rows that still hold input. stride is the full plane width, height that of the
    // current level.
    for (std::size_t r = 0; r < height; ++r) {
        _mm256_storeu_ps(lines + r * 8, _mm256_loadu_ps(plane + r * stride));
    }
    const __m256 quarter = _mm256_set1_ps(0.25f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 two = _mm256_set1_ps(2.0f);
    __m256 s0 = _mm256_loadu_ps(s);
    _mm256_storeu_ps(s, _mm256_sub_ps(s0, _mm256_mul_ps(_mm256_mul_ps(two, _mm256_loadu_ps(d)), quarter)));
    for (std::size_t i = 1; i < n; ++i) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(d + (i - 1) * 8), _mm256_loadu_ps(d + i * 8));
        _mm256_storeu_ps(s + i * 8, _mm256_sub_ps(_mm256_loadu_ps(s + i * 8), _mm256_mul_ps(sum, quarter)));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(s + i * 8), _mm256_loadu_ps(s + (i + 1) * 8));
        _mm256_storeu_ps(d + i * 8, _mm256_add_ps(_mm256_mul_ps(sum, half), _mm256_loadu_ps(d + i * 8)));
    }
    const __m256 last = _mm256_mul_ps(_mm256_mul_ps(two, _mm256_loadu_ps(s + (n - 1) * 8)), half);
    _mm256_storeu_ps(d + (n - 1) * 8, _mm256_add_ps(last, _mm256_loadu_ps(d + (n - 1) * 8)));
    for (std::size_t i = 0; i < n; ++i) {
        _mm256_storeu_ps(plane + (2 * i) * stride, _mm256_loadu_ps(s + i * 8));
        _mm256_storeu_ps(plane + (2 * i + 1) * stride, _mm256_loadu_ps(d + i * 8));
    }
}
#endif

// Both the library's own switch and the processor must allow it; InversePlane asks once per plane.
bool UseAvx() { return kvor::kvorSimdEnabled() && kvor::kvorCpuFeatures().avx; }

// ---------------------------------------------------------------------------
// Two dimensions.

void ForwardPlane(float* plane, uint32_t width, uint32_t height, uint32_t levels, std::vector<float>& line) {
    // Two lines end to end: the gathered column, then ForwardLine's temp.
    kvor::KvorGrow(line, 2u * std::max(width, height));
    float* column = line.data();
    float* temp = line.data() + std::max(width, height);
    uint32_t w = width, h = height;
    for (uint32_t level = 0; level < levels; ++level) {
        // Rows first, then columns; InversePlane goes the other way round. Lines are w long but
        // always a full width apart, as the levels work in place in the top left corner.
        for (uint32_t y = 0; y < h; ++y) ForwardLine(plane + static_cast<std::size_t>(y) * width, w, temp);
        for (uint32_t x = 0; x < w; ++x) {
            for (uint32_t y = 0; y < h; ++y) column[y] = plane[static_cast<std::size_t>(y) * width + x];
            ForwardLine(column, h, temp);
            for (uint32_t y = 0; y < h; ++y) plane[static_cast<std::size_t>(y) * width + x] = column[y];
        }
        // The low halves now fill the top left quarter, which is all the next level touches. A 64
        // x 32 plane with 2 levels ends with a 16 x 8 low band.
        w >>= 1;
        h >>= 1;
    }
}

void InversePlane(float* plane, uint32_t width, uint32_t height, uint32_t levels, std::vector<float>& line) {
    const bool avx = UseAvx();
    const std::size_t longest = std::max(width, height);
    // Sized for the larger of two uses that take turns: three lines for the one-line code, or
    // blocks of 8 columns for the AVX code. Nothing in it has to survive from one use to the next.
    kvor::KvorGrow(line, std::max<std::size_t>(3u * longest, 2u * 8u * height));
    float* source = line.data();
    float* out = line.data() + longest;
    float* temp = line.data() + 2 * longest;
    // Coarsest level first: 3 levels run with shifts 2, 1 and 0.
    for (uint32_t level = levels; level-- > 0;) {
        const uint32_t w = width >> level, h = height >> level;
        uint32_t x = 0;
#ifdef KVOR_X86
        if (avx) {
            for (; x + 8 <= w; x += 8) InverseColumns8Avx(plane + x, width, h, line.data());
        }
#endif
        // Columns left over from the blocks of 8, or all of them without AVX.
        for (; x < w; ++x) {
            for (uint32_t y = 0; y < h; ++y) source[y] = plane[static_cast<std::size_t>(y) * width + x];
            InverseLine(source, h, out, temp);
            for (uint32_t y = 0; y < h; ++y) plane[static_cast<std::size_t>(y) * width + x] = out[y];
        }
        for (uint32_t y = 0; y < h; ++y) {
            float* row = plane + static_cast<std::size_t>(y) * width;
            std::memcpy(source, row, w * sizeof(float));
#ifdef KVOR_X86
            if (avx) {
                InverseLineAvx(source, w, row, temp);
                continue;
            }
#endif
            InverseLine(source, w, row, temp);
        }
    }
}

// ---------------------------------------------------------------------------
// Sample mapping.

float KneeForward(float v, float knee) {
    // Nearly linear well below the knee and logarithmic above it, so a fixed quantiser step means
    // a roughly relative error for bright values. With knee 0.002, 0.002 maps to 1 and 0.006 to 2;
    // the sign is put back afterwards.
    const float mapped = std::log2(std::fabs(v) / knee + 1.0f);
    return v < 0.0f ? -mapped : mapped;
}

float KneeInverse(float v, float knee) {
    const float mapped = (std::exp2(std::fabs(v)) - 1.0f) * knee;
    return v < 0.0f ? -mapped : mapped;
}

bool InLowBand(uint32_t x, uint32_t y, uint32_t low_width, uint32_t low_height) {
    return x < low_width && y < low_height;
}

int16_t Quantise(float v, float step) {
    // Values up to 0.6 of a step become 0, and those below 1.1 steps still round to 0. With step
    // 0.1, 0.25 gives (0.25 - 0.06) / 0.1 = 1.9, stored as 2.
    const float dead_zone = 0.6f * step;
    if (std::fabs(v) <= dead_zone) return 0;
    const float q = v > 0.0f ? (v - dead_zone) / step : (v + dead_zone) / step;
    // Clamped before the cast, since converting a float outside the int16 range is undefined.
    return static_cast<int16_t>(std::clamp(std::round(q), -32767.0f, 32767.0f));
}

float Dequantise(int16_t q, float step) {
    if (q == 0) return 0.0f;
    // Adds back the dead zone that Quantise took off: 2 at step 0.1 returns 0.26 for the original
    // 0.25. The negation happens in int, so even -32768 from a payload does not overflow.
    const float magnitude = step * static_cast<float>(q < 0 ? -q : q) + 0.6f * step;
    return q < 0 ? -magnitude : magnitude;
}

struct Header {
    uint16_t width = 0, height = 0;
    uint8_t channels = 0, sampleType = 0, levels = 0, quality = 0, colour_transform = 0, version = 0;
    float knee = 0.0f;
};

void WriteHeader(uint8_t* at, const Header& h) {
    std::memcpy(at, kWaveletMagic, 4);
    kvor::KvorStore<uint16_t>(at + 4, h.width);
    kvor::KvorStore<uint16_t>(at + 6, h.height);
    at[8] = h.channels;
    at[9] = h.sampleType;
    at[10] = h.levels;
    at[11] = h.quality;
    at[12] = h.colour_transform;
    // Written from the constant, not from h.version, which only ReadHeader fills in.
    at[13] = kVersion;
    // The buffer is reused between chunks, so unset bytes could carry old data into the payload.
    at[14] = at[15] = 0;
    kvor::KvorStore(at + 16, h.knee);
}

// Checks nothing: the caller must have 20 bytes at hand and compares magic, version and fields
// itself.
Header ReadHeader(const uint8_t* at) {
    Header h;
    h.width = kvor::KvorLoad<uint16_t>(at + 4);
    h.height = kvor::KvorLoad<uint16_t>(at + 6);
    h.channels = at[8];
    h.sampleType = at[9];
    h.levels = at[10];
    h.quality = at[11];
    h.colour_transform = at[12];
    h.version = at[13];
    h.knee = kvor::KvorLoad<float>(at + 16);
    return h;
}

}  // namespace

int encodeWaveletChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                       uint32_t height, uint16_t channels, uint16_t sampleType, const KvorWaveletSettings& settings) {
    // Odd levels and quality values are pulled into range rather than refused: 0 levels become 1,
    // 9 become 5.
    const uint32_t levels = ClampLevels(settings.levels);
    const std::size_t sample_bytes = kvor::KvorBytesPerSample(sampleType);
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    // 65535 is the most the header's 16-bit sizes can hold. Divisibility by 2^levels keeps every
    // line even at every level; 64 x 48 allows 4 levels but not 5.
    if (width < 2 || height < 2 || width > 65535 || height > 65535 || channels < 1 || channels > 4 ||
        sample_bytes == 0 || (width >> levels) == 0 || (height >> levels) == 0 || width % (1u << levels) != 0 ||
        height % (1u << levels) != 0 || input == nullptr || input_size < sample_bytes * channels * pixels) {
        return KvorCode(KvorResult::InvalidArgument);
    }
    const uint8_t quality = ClampQuality(settings.quality);
    const float knee = DefaultKnee(settings.knee);
    const bool colour_transform = settings.ycocg != 0 && channels >= 3;

    WaveletScratch& scratch = ThreadWaveletScratch();
    kvor::KvorGrow(scratch.planes, channels * pixels);
    float* planes = scratch.planes.data();
    for (uint64_t p = 0; p < pixels; ++p) {
        for (uint16_t c = 0; c < channels; ++c) {
            // A NaN or infinity would spread to its neighbours through the lifting sums, and a NaN
            // has no int16 value, so both are stored as 0.
            const float v = kvor::KvorReadSample(input, p * channels + c, sampleType);
            planes[c * pixels + p] = std::isfinite(v) ? v : 0.0f;
        }
    }
    if (colour_transform) {
        float* r = planes;
        float* g = planes + pixels;
        float* b = planes + 2 * pixels;
        for (uint64_t p = 0; p < pixels; ++p) {
            // All three results are computed before the planes are overwritten in place. Red
            // alone, 1, 0, 0, gives 0.25, 0.5, -0.25. A fourth channel stays as it is.
            const float y = 0.25f * r[p] + 0.5f * g[p] + 0.25f * b[p];
            const float co = 0.5f * r[p] - 0.5f * b[p];
            const float cg = 0.5f * g[p] - 0.25f * r[p] - 0.25f * b[p];
            r[p] = y;
            g[p] = co;
            b[p] = cg;
        }
    }
    // The curve comes after the colour mix, so the decoder must undo the curve before it unmixes.
    for (uint64_t i = 0; i < channels * pixels; ++i) planes[i] = KneeForward(planes[i], knee);
    for (uint16_t c = 0; c < channels; ++c) ForwardPlane(planes + c * pixels, width, height, levels, scratch.line);

    const uint64_t content_size = ContentSize(width, height, channels, levels);
    kvor::KvorGrow(scratch.content, content_size);
    uint8_t* content = scratch.content.data();
    Header header;
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(height);
    header.channels = static_cast<uint8_t>(channels);
    header.sampleType = static_cast<uint8_t>(sampleType);
    header.levels = static_cast<uint8_t>(levels);
    header.quality = quality;
    header.colour_transform = colour_transform ? 1 : 0;
    header.knee = knee;
    WriteHeader(content, header);

    const float base = BaseStep(quality);
    const uint32_t low_width = width >> levels, low_height = height >> levels;
    uint8_t* at = content + kWaveletHeaderSize;
    for (uint16_t c = 0; c < channels; ++c) {
        const float* plane = planes + c * pixels;
        for (uint32_t y = 0; y < low_height; ++y) {
            // The low band goes in as plain floats, unquantised, since each of its values shapes a
            // whole block of decoded pixels.
            std::memcpy(at, plane + static_cast<std::size_t>(y) * width, low_width * sizeof(float));
            at += low_width * sizeof(float);
        }
        const float step = ChannelWeight(c, colour_transform) * base;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (InLowBand(x, y, low_width, low_height)) continue;
                // The bounds are those of the coarsest band, not of each level's. In a 64 x 64
                // plane with an 8 x 8 low band, (40, 10) gets 1.8 although it is not diagonal
                // detail, and (40, 3) gets 1.0. The decoder repeats this test exactly.
                const float factor = (y >= low_height && x >= low_width) ? 1.8f : 1.0f;
                const int16_t q = Quantise(plane[static_cast<std::size_t>(y) * width + x], step * factor);
                std::memcpy(at, &q, 2);
                at += 2;
            }
        }
    }
    if (!kvor::KvorZstdCompress({content, content_size}, settings.zstd_level, output)) {
        return KvorCode(KvorResult::CompressFailed);
    }
    return KvorCode(KvorResult::Ok);
}

int decodeWaveletChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                       uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType) {
    const std::size_t sample_bytes = kvor::KvorBytesPerSample(sampleType);
    if (payload == nullptr || payload_size == 0 || width < 2 || height < 2 || channels < 1 || channels > 4 ||
        sample_bytes == 0) {
        return KvorCode(KvorResult::InvalidArgument);
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (output == nullptr || output_size < sample_bytes * channels * pixels)
        return KvorCode(KvorResult::BufferTooSmall);

    const int64_t declared = kvor::KvorZstdContentSize({payload, payload_size});
    // One level leaves the largest low band, a quarter of the pixels, so this bounds every valid
    // size before the header is readable. 64 x 64 with one channel gives 20 + 2 * (4096 + 1024) =
    // 10260.
    const uint64_t largest = kWaveletHeaderSize + static_cast<uint64_t>(channels) * 2u *
                                                      (pixels + static_cast<uint64_t>(width / 2) * (height / 2));
    // The signed comparison comes first, so a negative size is refused before the cast could turn
    // it into a huge one. Only then is memory sized from the payload's claim.
    if (declared < static_cast<int64_t>(kWaveletHeaderSize) || static_cast<uint64_t>(declared) > largest) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    WaveletScratch& scratch = ThreadWaveletScratch();
    kvor::KvorGrow(scratch.content, static_cast<std::size_t>(declared));
    uint8_t* content = scratch.content.data();
    if (!kvor::KvorZstdDecompressExact({payload, payload_size}, {content, static_cast<std::size_t>(declared)}) ||
        std::memcmp(content, kWaveletMagic, 4) != 0) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    const Header header = ReadHeader(content);
    if (header.version != kVersion) return KvorCode(KvorResult::BadVersion);
    const uint32_t levels = header.levels;
    // The range test on levels must precede the shifts, as shifting by 32 or more is undefined.
    // Comparing with the 16-bit header sizes also refuses widths and heights above 65535.
    if (header.width != width || header.height != height || header.channels != channels ||
        header.sampleType != sampleType || levels == 0 || levels > 5 || (width >> levels) == 0 ||
        (height >> levels) == 0 || width % (1u << levels) != 0 || height % (1u << levels) != 0 ||
        !(header.knee > 0.0f && header.knee < 1.0f) ||
        static_cast<uint64_t>(declared) != ContentSize(width, height, channels, levels)) {
        return KvorCode(KvorResult::DecompressFailed);
    }

    const bool colour_transform = header.colour_transform != 0 && channels >= 3;
    // The quality byte is not range checked above, so it is clamped here; an encoder's value
    // passes unchanged.
    const float base = BaseStep(ClampQuality(header.quality));
    const uint32_t low_width = width >> levels, low_height = height >> levels;
    kvor::KvorGrow(scratch.planes, channels * pixels);
    float* planes = scratch.planes.data();
    const uint8_t* at = content + kWaveletHeaderSize;
    for (uint16_t c = 0; c < channels; ++c) {
        float* plane = planes + c * pixels;
        for (uint32_t y = 0; y < low_height; ++y) {
            for (uint32_t x = 0; x < low_width; ++x, at += 4) {
                float v;
                std::memcpy(&v, at, 4);
                // Payload bytes can spell NaN or infinity, which the inverse lifting would spread
                // over the plane.
                plane[static_cast<std::size_t>(y) * width + x] = std::isfinite(v) ? v : 0.0f;
            }
        }
        const float step = ChannelWeight(c, colour_transform) * base;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (InLowBand(x, y, low_width, low_height)) continue;
                const float factor = (y >= low_height && x >= low_width) ? 1.8f : 1.0f;
                int16_t q;
                std::memcpy(&q, at, 2);
                at += 2;
                plane[static_cast<std::size_t>(y) * width + x] = Dequantise(q, step * factor);
            }
        }
        InversePlane(plane, width, height, levels, scratch.line);
    }
    for (uint64_t i = 0; i < channels * pixels; ++i) planes[i] = KneeInverse(planes[i], header.knee);
    if (colour_transform) {
        float* y = planes;
        float* co = planes + pixels;
        float* cg = planes + 2 * pixels;
        for (uint64_t p = 0; p < pixels; ++p) {
            // y - cg is the mean of red and blue, and co half their difference. 0.25, 0.5, -0.25
            // gives 0.5 + 0.5 = 1, 0 and 0.5 - 0.5 = 0.
            const float r = (y[p] - cg[p]) + co[p];
            const float g = y[p] + cg[p];
            const float b = (y[p] - cg[p]) - co[p];
            y[p] = r;
            co[p] = g;
            cg[p] = b;
        }
    }
    const uint64_t samples = channels * pixels;
    // The last InversePlane is done with this buffer, so it can be grown and overwritten.
    kvor::KvorGrow(scratch.line, samples);
    float* interleaved = scratch.line.data();
    for (uint64_t p = 0; p < pixels; ++p) {
        for (uint16_t c = 0; c < channels; ++c) interleaved[p * channels + c] = planes[c * pixels + p];
    }
    // Type 2 takes the floats as they are; other types are narrowed to halves first. The output is
    // written only here, so a failed decode leaves it untouched, and memcpy puts no alignment
    // demand on it.
    if (sampleType == 2) {
        std::memcpy(output, interleaved, samples * 4);
    } else {
        kvor::KvorGrow(scratch.halves, samples);
        kvor::kvorFloatsToHalves(interleaved, scratch.halves.data(), samples);
        std::memcpy(output, scratch.halves.data(), samples * 2);
    }
    return KvorCode(KvorResult::Ok);
}
