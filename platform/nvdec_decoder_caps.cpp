/*
 * Asks the NVIDIA decoder driver what a card can decode, through a library looked up at run time.
 * NvdecDecoderCaps checks its arguments, fills the driver's record, runs the query inside the
 * card's CUDA context and copies the result out. False means there was no answer; true with
 * supported unset means the driver said no.
 */
#include "platform/nvdec_decoder_caps.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/cuda_card_memory.h"

namespace {

// The driver's query record: the three asked fields, then its answer. The
// tail is wider than any driver writes, so a newer driver's extra answers
// land in it.
struct DriverDecodeCaps {
    // Field order and widths are the driver's binary layout and must stay as they are.
    int32_t codec = 0;
    int32_t chroma_format = 0;
    uint32_t bit_depth_minus_8 = 0;
    uint32_t reserved_in[3] = {};
    uint8_t supported = 0;
    uint8_t decoders = 0;
    uint16_t output_format_mask = 0;
    uint32_t max_width = 0;
    uint32_t max_height = 0;
    uint32_t max_macroblocks = 0;
    uint16_t min_width = 0;
    uint16_t min_height = 0;
    uint32_t reserved_out[32] = {};
};

using GetDecoderCaps = int (*)(DriverDecodeCaps*);

// Loaded once and never unloaded.
GetDecoderCaps CapsQuery() {
    static GetDecoderCaps query = nullptr;
    static std::once_flag once;
    // Concurrent first callers wait here; a failed load is not tried again and leaves query null.
    std::call_once(once, [] {
        void* library = dlopen("libnvcuvid.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) query = reinterpret_cast<GetDecoderCaps>(dlsym(library, "cuvidGetDecoderCaps"));
    });
    return query;
}

}  // namespace

bool NvdecCapsQueryLoaded() { return CapsQuery() != nullptr; }

bool NvdecDecoderCaps(int32_t ordinal, int32_t codec, int32_t chroma_format, int32_t bit_depth,
                      NvdecCapsAnswer& answer) {
    answer = {};
    const GetDecoderCaps query = CapsQuery();
    if (query == nullptr || chroma_format < 1 || chroma_format > 3 || bit_depth < 8 || bit_depth > 16) return false;
    DriverDecodeCaps caps;
    caps.codec = codec;
    caps.chroma_format = chroma_format;
    // 10-bit video is asked for as 2; the range check above keeps the subtraction from wrapping.
    caps.bit_depth_minus_8 = static_cast<uint32_t>(bit_depth - 8);
    if (!InCudaCardContext(ordinal, [&] { return query(&caps) == 0; })) return false;
    answer = {caps.supported != 0,  caps.max_width, caps.max_height,
              caps.max_macroblocks, caps.min_width, caps.min_height};
    return true;
}
