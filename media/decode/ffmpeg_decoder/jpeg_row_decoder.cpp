/*
 * Decodes one JPEG picture at a time to RGB rows in the caller's buffer through libjpeg, and
 * refuses any picture that is not plain or not intact. DecodeInto checks the arguments, creates
 * the library object on first use and points the rows into the buffer; DecodeRows does the
 * decoding. Library errors and warnings jump back to the setjmp of the running method, which
 * returns false. The object is reused from picture to picture, while the counts are shared by the
 * whole process.
 */
#include "media/decode/ffmpeg_decoder/jpeg_row_decoder.h"

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

struct FastPathCounts {
    std::atomic<uint64_t> decoded{0};
    std::atomic<uint64_t> refused{0};
};

FastPathCounts& ProcessCounts() {
    static FastPathCounts counts;
    return counts;
}

// libjpeg reports through callbacks; ours jump back to the decoder, which
// refuses the picture, and never print.
struct JumpingErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to `base`, which the callbacks cast
    // to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg expects this callback not to return, since its own code carries on as if the error could
// not happen.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// Level -1 is a warning such as corrupt data: a damaged picture is refused too.
void JumpOnWarning(j_common_ptr info, int level) {
    // Levels of 0 and above are trace messages and are let through.
    if (level < 0) std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

void PrintNothing(j_common_ptr) {}

bool IsSupportedScale(int32_t scaleNum) { return scaleNum == 2 || scaleNum == 4 || scaleNum == 8; }

}  // namespace

struct JpegRowDecoder::State {
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    bool created = false;
    // Kept here rather than as a local of DecodeRows, because a longjmp must not skip the
    // destructor of a C++ object.
    std::vector<JSAMPROW> rows;
};

JpegRowDecoder::JpegRowDecoder() : state_(std::make_unique<State>()) {}

JpegRowDecoder::~JpegRowDecoder() {
    if (state_->created) jpeg_destroy_decompress(&state_->info);
}

bool JpegRowDecoder::Init() {
    State& s = *state_;
    if (s.created) return true;
    // jpeg_std_error fills in every callback, so our own must be set after it, and all of them
    // before the create call, which can already report an error.
    s.info.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = JpegErrorExit;
    s.errors.base.emit_message = JumpOnWarning;
    s.errors.base.output_message = PrintNothing;
    // Covers only the creation. DecodeRows sets its own jump point, as one whose function has
    // returned must not be jumped to.
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    return true;
}

bool JpegRowDecoder::DecodeInto(const uint8_t* data, std::size_t size, int32_t width, int32_t height, int32_t scaleNum,
                                int32_t outWidth, int32_t outHeight, uint8_t* dst, std::size_t dstLen) {
    if (!data || size == 0 || !dst) return false;
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || !IsSupportedScale(scaleNum)) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * 3;
    // Rows are packed without padding: an output 100 wide and 50 high takes 300 bytes a row and
    // 15000 in all.
    if (dstLen < rowBytes * static_cast<std::size_t>(outHeight)) return false;
    if (!Init()) return false;
    State& s = *state_;
    s.rows.resize(static_cast<std::size_t>(outHeight));
    for (int32_t r = 0; r < outHeight; ++r) s.rows[r] = dst + static_cast<std::size_t>(r) * rowBytes;
    return DecodeRows(data, size, width, height, scaleNum, outWidth, outHeight);
}

bool JpegRowDecoder::DecodeRows(const uint8_t* data, std::size_t size, int32_t width, int32_t height, int32_t scaleNum,
                                int32_t outWidth, int32_t outHeight) {
    State& s = *state_;
    if (!s.created || s.rows.size() != static_cast<std::size_t>(outHeight)) return false;
    jpeg_decompress_struct* info = &s.info;
    // Every error or warning of the library lands here; the object stays
    // usable for the next picture once the decompression is aborted.
    if (setjmp(s.errors.jump)) {
        jpeg_abort_decompress(info);
        ++ProcessCounts().refused;
        return false;
    }
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    const bool headerRead = jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
    // Checked again on libjpeg's own reading of the header, so the result does not depend on what
    // the caller found out before.
    const bool plainBaseline = headerRead && static_cast<int32_t>(info->image_width) == width &&
                               static_cast<int32_t>(info->image_height) == height && info->num_components == 3 &&
                               info->jpeg_color_space == JCS_YCbCr && info->data_precision == 8 &&
                               !info->progressive_mode && !info->arith_code;
    if (!plainBaseline) {
        jpeg_abort_decompress(info);
        ++ProcessCounts().refused;
        return false;
    }
    info->out_color_space = JCS_RGB;
    info->scale_num = static_cast<unsigned int>(scaleNum);
    // The scale is in eighths: 8 is full size, 4 half and 2 a quarter.
    info->scale_denom = 8;
    info->dct_method = JDCT_ISLOW;
    info->do_fancy_upsampling = TRUE;
    jpeg_start_decompress(info);
    // The row pointers were laid out for the expected size; a wider output from libjpeg would
    // write past the end of each row.
    if (static_cast<int32_t>(info->output_width) != outWidth ||
        static_cast<int32_t>(info->output_height) != outHeight || info->output_components != 3) {
        jpeg_abort_decompress(info);
        ++ProcessCounts().refused;
        return false;
    }
    while (static_cast<int32_t>(info->output_scanline) < outHeight) {
        const JDIMENSION line = info->output_scanline;
        // libjpeg may return fewer lines than asked for, often just one, so the loop goes on from
        // `output_scanline`. A call that yields none ends the picture, or the loop would never
        // finish.
        const JDIMENSION read =
            jpeg_read_scanlines(info, s.rows.data() + line, static_cast<JDIMENSION>(outHeight) - line);
        if (read == 0) {
            jpeg_abort_decompress(info);
            ++ProcessCounts().refused;
            return false;
        }
    }
    // Finishing readies the object for the next picture, but can still raise a warning and jump to
    // the refusal above, so the picture is counted as decoded only afterwards.
    jpeg_finish_decompress(info);
    ++ProcessCounts().decoded;
    return true;
}

// For pictures turned down before DecodeRows runs: the argument checks in DecodeInto return false
// without counting.
void JpegRowDecoder::CountRefusedPicture() { ++ProcessCounts().refused; }

uint64_t JpegFastPathPicturesDecoded() { return ProcessCounts().decoded.load(std::memory_order_relaxed); }
uint64_t JpegFastPathPicturesRefused() { return ProcessCounts().refused.load(std::memory_order_relaxed); }
