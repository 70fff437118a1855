/*
 * Codes picture chunks as HTJ2K codestreams behind a 56-byte header, and decodes them, through
 * OpenJPH. The encoder maps samples through a tone curve to integer planes, subtracts a reference
 * mapped the same way if there is one, and stores the settings that rebuild the curve. The decoder
 * checks header and layout before the library parses anything, adds the reference back and maps
 * the planes to samples. Both work in planes kept for the thread, and install the message handlers
 * before touching the library. The last functions pack the byte counts of smaller levels into a
 * word and read them back.
 */
#include "codec/kvor_htj2k.h"

#include <openjph/ojph_arch.h>
#include <openjph/ojph_codestream.h>
#include <openjph/ojph_file.h>
#include <openjph/ojph_mem.h>
#include <openjph/ojph_message.h>
#include <openjph/ojph_params.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "codec/kvor_htj2k_mapping.h"
#include "codec/kvor_htj2k_packets.h"
#include "codec/library_assertions.h"
#include "codec/kvor_result.h"
#include "codec/kvor_samples.h"

namespace {

// 28 bytes of single fields followed by seven 32-bit byte counts.
constexpr std::size_t kHeaderSize = 56;
constexpr uint8_t kMagic[4] = {'K', 'H', 'T', 'J'};
// With the 56 header bytes added, the longest payload is 2^32 - 1 bytes, the most that 32 bits can
// count.
constexpr uint64_t kLongestCodestream = 4294967239ull;  // 2^32 - 57
constexpr float kDefaultKnee = 0.002f;

// ---------------------------------------------------------------------------
// Library messages: errors become exceptions both coders catch; warnings and
// information are dropped. With KVOR_TRACE set, errors are also printed.

void TraceLibraryError(int code, const char* file, int line, const char* text) {
    if (std::getenv("KVOR_TRACE") != nullptr) {
        std::fprintf(stderr, "[openjph] error %d at %s:%d: %.511s\n", code, file ? file : "?", line, text);
    }
}

class QuietError : public ojph::message_error {
public:
    void operator()(int code, const char* file, int line, const char* format, ...) override {
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        TraceLibraryError(code, file, line, text);
        // The exception keeps its own copy of the text, so it outlives the local buffer.
        throw std::runtime_error(text);
    }
};

class QuietWarning : public ojph::message_warning {
public:
    void operator()(int, const char*, int, const char*, ...) override {}
};

class QuietInfo : public ojph::message_info {
public:
    void operator()(int, const char*, int, const char*, ...) override {}
};

// Debian's OpenJPH 0.9.0 ignores configure_error and friends: its own
// handlers print every message to the library's streams (and errors then
// throw). Those streams are pointed at our own: errors are read back line by
// line and traced as above, the rest is dropped.
ssize_t ReadBackErrorText(void*, const char* data, std::size_t size) {
    thread_local std::string pending;  // one thread's message arrives in pieces
    pending.append(data, size);
    // Takes complete lines off the front; an unfinished tail waits for the next call on the same
    // thread.
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        unsigned code = 0;
        int line_number = 0, consumed = 0;
        char file[256] = "?";
        // sscanf does not count %n, so 3 means that code, file and line number were all read.
        // `consumed` stays 0 unless the text matched up to the start of the message.
        if (std::sscanf(line.c_str(), "ojph error 0x%x at %255[^:]:%d: %n", &code, file, &line_number, &consumed) ==
                3 &&
            consumed > 0) {
            TraceLibraryError(static_cast<int>(code), file, line_number, line.c_str() + consumed);
        } else {
            TraceLibraryError(0, "?", 0, line.c_str());
        }
    }
    // Claiming the full size tells stdio that the write succeeded; 0 would put the stream into its
    // error state.
    return static_cast<ssize_t>(size);
}

ssize_t DropText(void*, const char*, std::size_t size) { return static_cast<ssize_t>(size); }

FILE* OpenWriteStream(cookie_write_function_t* write) {
    cookie_io_functions_t functions{};
    functions.write = write;
    FILE* stream = fopencookie(nullptr, "w", functions);
    // Without a buffer, text reaches the callback at once and on the thread that printed it, which
    // the thread-local line in ReadBackErrorText depends on.
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

void InstallMessageHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The library keeps the addresses of these handlers, so they must outlive this call.
        static QuietError error;
        static QuietWarning warning;
        static QuietInfo info;
        ojph::configure_error(&error);
        ojph::configure_warning(&warning);
        ojph::configure_info(&info);
        FILE* errors = OpenWriteStream(&ReadBackErrorText);
        FILE* dropped = OpenWriteStream(&DropText);
        // Unless both streams opened, the library goes on using its own.
        if (errors != nullptr && dropped != nullptr) {
            ojph::set_error_stream(errors);
            ojph::set_warning_stream(dropped);
            ojph::set_info_stream(dropped);
        }
    });
}

// ---------------------------------------------------------------------------

struct Scratch {
    std::vector<int32_t> planes;
    std::vector<int32_t> reference;
};

Scratch& ThreadScratch() {
    // One set for each thread, so calls on different threads do not disturb each other and the
    // memory is reused from chunk to chunk. Values of an earlier chunk may still be there, so a
    // plane must be written before it is read.
    thread_local Scratch scratch;
    return scratch;
}

// The 64-bit argument lets callers add or subtract two 32-bit values without overflow before the
// limit applies. The limit fits the signed 16-bit components that WriteCodestream declares.
int32_t ClampResidual(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32767, 32767)); }

// Levels: the largest n up to the wanted count that leaves both sides at least 4.
uint32_t UsableLevels(uint32_t width, uint32_t height, uint32_t wanted) {
    // A chunk of 64 by 20 with 6 levels wanted gets 2, because 20 >> 2 is 5 but 20 >> 3 is 2. A
    // side below 8 gives 0 levels.
    uint32_t levels = 0;
    while (levels < wanted && (width >> (levels + 1)) >= 4 && (height >> (levels + 1)) >= 4) ++levels;
    return levels;
}

void MipCounts(const uint8_t* codestream, uint64_t length, uint32_t levels, uint32_t (&counts)[7]) {
    // counts[m] is how many leading bytes of the codestream level m needs. The full length is the
    // fallback wherever no shorter prefix is known.
    for (uint32_t& count : counts) count = static_cast<uint32_t>(length);
    const std::vector<uint64_t> parts = kvor::Htj2kTilePartOffsets(codestream, length);
    if (parts.size() != levels + 1) return;
    for (uint32_t m = 1; m <= 6; ++m) {
        // With 5 levels, m = 1 takes parts[5], m = 2 takes parts[4], and m = 6 is held at 5 and
        // takes parts[1]. With 0 levels the index is 1, past the list, and the full length stays.
        const uint32_t index = levels - std::min(levels, m) + 1;
        if (index < levels + 1) counts[m] = static_cast<uint32_t>(parts[index]);
    }
}

bool WriteCodestream(const int32_t* planes, uint32_t width, uint32_t height, uint16_t channels, uint32_t levels,
                     std::vector<uint8_t>& codestream_bytes) {
    try {
        ojph::codestream codestream;
        ojph::param_siz siz = codestream.access_siz();
        siz.set_image_extent(ojph::point(width, height));
        siz.set_image_offset(ojph::point(0, 0));
        // The tile is as large as the image, so the codestream holds a single tile.
        siz.set_tile_size(ojph::size(width, height));
        siz.set_tile_offset(ojph::point(0, 0));
        siz.set_num_components(channels);
        for (uint16_t c = 0; c < channels; ++c) siz.set_component(c, ojph::point(1, 1), 16, true);
        ojph::param_cod cod = codestream.access_cod();
        cod.set_num_decomposition(levels);
        cod.set_block_dims(64, 64);
        // Resolution comes first in this order, so the data of a smaller level lies at the front.
        // MipCounts and the decoder's shortened reads rely on that.
        cod.set_progression_order("RPCL");
        // The planes already went through the colour transform in MapSamplesToPlanes if one was
        // asked for.
        cod.set_color_transform(false);
        // The integers must come back exactly. Prediction needs this, and so does the
        // reconstruction in encodeHtj2kChunk, which is worked out from the planes without
        // decoding.
        cod.set_reversible(true);
        codestream.set_planar(false);

        ojph::mem_outfile file;
        file.open(static_cast<std::size_t>(width) * height * channels * 2 + 4096);
        codestream.write_headers(&file);
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        std::vector<uint32_t> rows(channels, 0);
        ojph::ui32 component = 0;
        // The first call passes no line and just asks for an empty one. Each later call hands in a
        // filled line and names the component wanted next, so rows are counted separately for each
        // component.
        ojph::line_buf* line = codestream.exchange(nullptr, component);
        for (uint64_t given = 0; given < static_cast<uint64_t>(channels) * height; ++given) {
            if (line == nullptr || component >= channels || rows[component] >= height) return false;
            const int32_t* source = planes + component * pixels + static_cast<std::size_t>(rows[component]) * width;
            std::copy(source, source + width, line->i32);
            ++rows[component];
            line = codestream.exchange(line, component);
        }
        codestream.flush();
        // get_data points into the file's own memory, so the bytes are copied out before close.
        codestream_bytes.assign(file.get_data(), file.get_data() + file.tell());
        file.close();
        return true;
    } catch (...) {
        // Errors raised by the library arrive here as exceptions, as does a failed allocation; the
        // caller sees a plain false.
        return false;
    }
}

}  // namespace

int encodeHtj2kChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                     uint32_t height, uint16_t channels, uint16_t sampleType, const KvorHtj2kSettings& settings,
                     KvorHtj2kStats* stats) {
    const std::size_t sample_bytes = kvor::KvorBytesPerSample(sampleType);
    // The header stores the sides in 16 bits, hence the limit of 65535.
    if (width < 4 || height < 4 || width > 65535 || height > 65535 || channels < 1 || channels > 4 ||
        sample_bytes == 0 || input == nullptr ||
        input_size < sample_bytes * channels * static_cast<uint64_t>(width) * height) {
        return KvorCode(KvorResult::InvalidArgument);
    }
    InstallMessageHandlers();
    const uint8_t quality = static_cast<uint8_t>(std::clamp<int>(settings.quality, 1, 100));
    // A NaN fails the comparisons and so gets the default as well. HeaderFits accepts only a knee
    // strictly between 0 and 1.
    const float knee = settings.knee > 1e-6f && settings.knee < 1.0f ? settings.knee : kDefaultKnee;
    const uint32_t levels = UsableLevels(width, height, std::clamp<uint32_t>(settings.levels, 1, 6));
    const bool colour_transform = settings.ycocg != 0 && channels >= 3;
    const float base_step = kvor::Htj2kBaseStep(quality);

    uint8_t low_code = 0, high_code = 0;
    if (settings.fade_hi > settings.fade_lo && settings.fade_lo >= 0.0f && std::isfinite(settings.fade_hi)) {
        constexpr float kCodesPerDeviation = 6.095238f;
        // The low code shares a byte with the residual bit and has seven bits, so it stops at 127,
        // while the high code has a byte to itself. A fade from 2 to 8 gives the codes 12 and 49.
        low_code = static_cast<uint8_t>(std::lround(std::min(127.0f, settings.fade_lo * kCodesPerDeviation)));
        high_code =
            static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(1.0f, settings.fade_hi * kCodesPerDeviation))));
    }
    const KvorToneCurve curve = kvor::BuildToneCurve(knee, low_code, high_code);

    const kvor::Htj2kPlaneShape shape{width, height, channels, sampleType, colour_transform};
    const std::size_t samples = shape.pixels() * channels;
    Scratch& scratch = ThreadScratch();
    kvor::KvorGrow(scratch.planes, samples);
    int32_t* planes = scratch.planes.data();
    kvor::MapSamplesToPlanes(input, shape, curve, base_step, planes);

    bool residual_all_zero = false;
    if (settings.reference != nullptr) {
        kvor::KvorGrow(scratch.reference, samples);
        int32_t* reference = scratch.reference.data();
        // Picture and reference pass through the same curve and step, so the difference is between
        // quantised integers. The decoder maps its reference alike and adds back what was
        // subtracted here, which needs the same reference samples on both sides. No size comes
        // with the pointer: it must hold as many samples as the input.
        kvor::MapSamplesToPlanes(settings.reference, shape, curve, base_step, reference);
        residual_all_zero = true;
        for (std::size_t i = 0; i < samples; ++i) {
            planes[i] = ClampResidual(static_cast<int64_t>(planes[i]) - reference[i]);
            residual_all_zero = residual_all_zero && planes[i] == 0;
        }
    }
    if (stats != nullptr && stats->reconstruction != nullptr) {
        // Works on a copy, since the planes still have to be coded as residuals afterwards. The
        // result is what a full-size decode of this payload gives.
        std::vector<int32_t> decoded(planes, planes + samples);
        if (settings.reference != nullptr) {
            for (std::size_t i = 0; i < samples; ++i) {
                decoded[i] = ClampResidual(static_cast<int64_t>(decoded[i]) + scratch.reference[i]);
            }
        }
        stats->reconstruction->resize(samples * sample_bytes);
        kvor::ReconstructFromPlanes(decoded.data(), shape, curve, base_step, stats->reconstruction->data());
    }

    std::vector<uint8_t> codestream;
    if (!WriteCodestream(planes, width, height, channels, levels, codestream) ||
        codestream.size() > kLongestCodestream) {
        return KvorCode(KvorResult::CompressFailed);
    }
    uint32_t counts[7];
    MipCounts(codestream.data(), codestream.size(), levels, counts);

    // The offsets below are read back by ReadPayloadHeader, so the two must change together.
    output.assign(kHeaderSize, 0);
    uint8_t* header = output.data();
    std::memcpy(header, kMagic, 4);
    // Version 2 stands for a curve with the fade on; the decoder refuses a version 2 payload whose
    // codes give no fade.
    header[4] = curve.fade_on ? 2 : 1;
    header[5] = static_cast<uint8_t>(channels);
    header[6] = static_cast<uint8_t>(sampleType);
    header[7] = quality;
    header[8] = static_cast<uint8_t>(levels);
    header[9] = colour_transform ? 1 : 0;
    kvor::KvorStore<uint16_t>(header + 10, static_cast<uint16_t>(width));
    kvor::KvorStore<uint16_t>(header + 12, static_cast<uint16_t>(height));
    kvor::KvorStore<float>(header + 14, knee);
    // The decoder uses this stored step and skips the quality byte, so payloads already written do
    // not depend on what Htj2kBaseStep returns later.
    kvor::KvorStore<float>(header + 18, base_step);
    kvor::KvorStore<uint32_t>(header + 22, static_cast<uint32_t>(codestream.size()));
    // Bit 0 marks a residual and the seven bits above hold the low code: code 12 with a reference
    // gives 25.
    header[26] =
        static_cast<uint8_t>((settings.reference != nullptr ? 1 : 0) | (curve.fade_on ? curve.low_code << 1 : 0));
    header[27] = curve.fade_on ? curve.high_code : 0;
    for (int m = 0; m < 7; ++m) kvor::KvorStore<uint32_t>(header + 28 + 4 * m, counts[m]);
    output.insert(output.end(), codestream.begin(), codestream.end());

    if (stats != nullptr) {
        // The stored counts start at the codestream, while these start at the payload, so the
        // header is added.
        for (int m = 0; m < 7; ++m) stats->payload_bytes[m] = static_cast<int32_t>(counts[m] + kHeaderSize);
        // Stays 0 without a reference, even if the planes are all zero.
        stats->residual_all_zero = residual_all_zero ? 1 : 0;
    }
    return KvorCode(KvorResult::Ok);
}

namespace {

struct PayloadHeader {
    uint8_t version, channels, sampleType, levels, colour_transform, flags, high_code;
    uint16_t width, height;
    float knee, base_step;
    uint32_t length;
    uint32_t counts[7];
};

// Reads up to byte 55 without a check, so the caller has to make sure that the whole header is
// there.
PayloadHeader ReadPayloadHeader(const uint8_t* at) {
    PayloadHeader h{};
    h.version = at[4];
    h.channels = at[5];
    h.sampleType = at[6];
    h.levels = at[8];
    h.colour_transform = at[9];
    h.width = kvor::KvorLoad<uint16_t>(at + 10);
    h.height = kvor::KvorLoad<uint16_t>(at + 12);
    h.knee = kvor::KvorLoad<float>(at + 14);
    h.base_step = kvor::KvorLoad<float>(at + 18);
    h.length = kvor::KvorLoad<uint32_t>(at + 22);
    h.flags = at[26];
    h.high_code = at[27];
    for (int m = 0; m < 7; ++m) h.counts[m] = kvor::KvorLoad<uint32_t>(at + 28 + 4 * m);
    return h;
}

bool HeaderFits(const PayloadHeader& h, std::size_t payload_size, uint32_t width, uint32_t height, uint16_t channels,
                uint16_t sampleType, uint8_t mip) {
    if ((h.version != 1 && h.version != 2) || h.channels != channels || h.sampleType != sampleType ||
        h.width != width || h.height != height || h.levels > 6 || h.levels < mip) {
        return false;
    }
    // Written as negated ranges so that a NaN is refused too.
    if (!(h.knee > 0.0f && h.knee < 1.0f) || !(h.base_step > 0.0f && h.base_step < 1.0f)) return false;
    if (h.length == 0 || h.length != h.counts[0]) return false;
    // A smaller level may not need more bytes than the one before it. As counts[0] equals the
    // length, this bounds them all.
    for (int m = 1; m < 7; ++m) {
        if (h.counts[m] > h.counts[m - 1] || h.counts[m] < 64) return false;
    }
    // Only the bytes of the wanted level have to be present, so the front part of a payload is
    // enough for a smaller picture.
    return payload_size >= kHeaderSize + static_cast<uint64_t>(h.counts[mip]);
}

// The codestream's pixels into integer planes (plus the reference's, for a P
// frame). False for anything the header did not promise.
bool ReadCodestream(const uint8_t* codestream_bytes, std::size_t length, uint32_t width, uint32_t height,
                    uint16_t channels, uint8_t mip, const int32_t* reference, int32_t* planes) {
    const uint32_t outWidth = std::max(1u, width >> mip), outHeight = std::max(1u, height >> mip);
    const std::size_t pixels = static_cast<std::size_t>(outWidth) * outHeight;
    try {
        const kvor::ScopedLibraryAssertionGuard assertions_throw;
        // Only the layout our encoder writes reaches the library: it bounds the
        // decoder's memory, and the library trusts what it parses.
        kvor::Htj2kLayout layout;
        layout.width = width;
        layout.height = height;
        layout.channels = channels;
        if (!kvor::ReadHtj2kCodingStyle(codestream_bytes, length, layout)) return false;
        // ReadHtj2kCodingStyle has to fill in the levels first. With 5 levels and mip 2, 4
        // resolutions are needed; the input may end after those.
        layout.resolutions_needed = layout.levels + 1 - std::min<uint32_t>(mip, layout.levels);
        if (!kvor::CheckHtj2kPackets(codestream_bytes, length, layout)) return false;
        ojph::codestream codestream;
        ojph::mem_infile file;
        file.open(codestream_bytes, length);
        codestream.enable_resilience();
        codestream.read_headers(&file);
        // The limit belongs between these two calls: it needs the parsed headers, and create sets
        // up the decoding for the resolutions that remain.
        if (mip > 0) codestream.restrict_input_resolution(mip, mip);
        codestream.create();
        ojph::param_siz siz = codestream.access_siz();
        // The library rounds reduced sizes up and the shift rounds down, so they agree only for
        // sides divisible by 2^mip. A width of 10 at mip 2 is 3 there and 2 here, and the chunk is
        // refused.
        if (siz.get_recon_width(0) != outWidth || siz.get_recon_height(0) != outHeight) return false;
        std::vector<uint32_t> rows(channels, 0);
        for (uint64_t pulled = 0; pulled < static_cast<uint64_t>(channels) * outHeight; ++pulled) {
            ojph::ui32 component = 0;
            ojph::line_buf* line = codestream.pull(component);
            if (line == nullptr || component >= channels || rows[component] >= outHeight) return false;
            // Lines of different components may come interleaved, while the planes lie one after
            // another.
            const std::size_t at = component * pixels + static_cast<std::size_t>(rows[component]) * outWidth;
            for (uint32_t x = 0; x < outWidth; ++x) {
                const int64_t base = reference ? reference[at + x] : 0;
                planes[at + x] = ClampResidual(static_cast<int64_t>(line->i32[x]) + base);
            }
            ++rows[component];
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int decodeHtj2kChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                     uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType, uint8_t mip,
                     const uint8_t* reference) {
    // ReadPayloadHeader needs all 56 header bytes.
    if (payload == nullptr || payload_size <= 55 || channels < 1 || channels > 4) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    const std::size_t sample_bytes = kvor::KvorBytesPerSample(sampleType);
    if (sample_bytes == 0) return KvorCode(KvorResult::InvalidArgument);
    const PayloadHeader header = ReadPayloadHeader(payload);
    if (std::memcmp(payload, kMagic, 4) != 0 ||
        !HeaderFits(header, payload_size, width, height, channels, sampleType, mip)) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    const uint32_t outWidth = std::max(1u, width >> mip), outHeight = std::max(1u, height >> mip);
    const std::size_t samples = static_cast<std::size_t>(outWidth) * outHeight * channels;
    if (output == nullptr || output_size < samples * sample_bytes) return KvorCode(KvorResult::BufferTooSmall);
    const bool predicted = (header.flags & 1u) != 0;
    // A residual alone cannot give the picture, so this case has its own code and can be told from
    // damaged data.
    if (predicted && reference == nullptr) return KvorCode(KvorResult::PredictedFrame);

    // In version 1 the fade codes are taken as 0 whatever the bytes hold.
    const uint8_t low_code = header.version == 2 ? static_cast<uint8_t>(header.flags >> 1) : 0;
    const uint8_t high_code = header.version == 2 ? header.high_code : 0;
    const KvorToneCurve curve = kvor::BuildToneCurve(header.knee, low_code, high_code);
    if (header.version == 2 && !curve.fade_on) return KvorCode(KvorResult::DecompressFailed);

    InstallMessageHandlers();
    const kvor::Htj2kPlaneShape shape{outWidth, outHeight, channels, sampleType, header.colour_transform != 0};
    Scratch& scratch = ThreadScratch();
    const int32_t* reference_planes = nullptr;
    if (predicted) {
        kvor::KvorGrow(scratch.reference, samples);
        // The shape has the reduced size, so for a mip above 0 the reference must already be the
        // picture at that level.
        kvor::MapSamplesToPlanes(reference, shape, curve, header.base_step, scratch.reference.data());
        reference_planes = scratch.reference.data();
    }
    kvor::KvorGrow(scratch.planes, samples);
    // The library is given just the bytes the level needs; HeaderFits has made sure that the
    // payload holds them.
    if (!ReadCodestream(payload + kHeaderSize, header.counts[mip], width, height, channels, mip, reference_planes,
                        scratch.planes.data())) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    kvor::ReconstructFromPlanes(scratch.planes.data(), shape, curve, header.base_step, output);
    return KvorCode(KvorResult::Ok);
}

uint32_t htj2kPartialWord(const KvorHtj2kStats& stats) {
    auto half = [&](int mip) -> uint32_t {
        const int64_t bytes = stats.payload_bytes[mip];
        if (bytes <= 0 || bytes >= stats.payload_bytes[0]) return 0;  // the level needs the whole payload
        // Rounds up to units of 16 bytes: 1000 bytes become 63 units, which stand for 1008 bytes.
        // Rounding down would cut off the end of the level's data.
        const int64_t units = (bytes + 15) >> 4;
        // A count too large for 16 bits becomes 0, which htj2kBytesForMip takes as the whole
        // chunk.
        return units > 65535 ? 0u : static_cast<uint32_t>(units);
    };
    // Level 1 goes into the high half and level 2 into the low half.
    return (half(1) << 16) | half(2);
}

uint64_t htj2kBytesForMip(uint32_t partial_word, uint32_t mip_selector, uint64_t chunk_size) {
    uint64_t units = 0;
    if (mip_selector == 1) units = partial_word >> 16;
    if (mip_selector == 2) units = partial_word & 0xFFFFu;
    const uint64_t bytes = units * 16u;
    // The rounding can reach past the end of the chunk, so the chunk's size is the upper limit.
    // Selectors other than 1 and 2 leave the units at 0 and get the whole chunk.
    return units != 0 && bytes < chunk_size ? bytes : chunk_size;
}

uint8_t htj2kPayloadLevels(const uint8_t* payload, std::size_t size) {
    // The answer 0 covers both a payload that is not recognised and one coded without levels.
    if (payload == nullptr || size <= 55 || std::memcmp(payload, kMagic, 4) != 0) return 0;
    if (payload[4] != 1 && payload[4] != 2) return 0;
    return payload[8] < 7 ? payload[8] : 0;
}
