// libFuzzer target for the Motion-JPEG fast path: any bytes as a packet. The
// header walk must stay inside the packet whatever its segment lengths claim,
// and a packet whose header qualifies goes on to libjpeg as the decoder hands
// it, which must refuse a broken picture without crashing or overrunning the rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/decode/ffmpeg_decoder/jpeg_header.h"
#include "media/decode/ffmpeg_decoder/jpeg_row_decoder.h"

namespace {

constexpr int64_t kLargestFuzzedPicture = 1 << 20;  // pixels; larger headers are only parsed

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the packet is caught.
    const std::vector<uint8_t> packet(data, data + size);
    const JpegHeaderInfo header = ReadJpegHeader(packet.data(), packet.size());
    if (!header.valid || !JpegHeaderSuitsFastPath(header, header.width, header.height)) return 0;
    if (static_cast<int64_t>(header.width) * header.height > kLargestFuzzedPicture) return 0;
    static JpegRowDecoder decoder;
    for (const int32_t scale : {8, 2}) {
        const int32_t width = (header.width * scale + 7) / 8;
        const int32_t height = (header.height * scale + 7) / 8;
        std::vector<uint8_t> rows(static_cast<std::size_t>(width) * height * 3);
        decoder.DecodeInto(packet.data(), packet.size(), header.width, header.height, scale, width, height, rows.data(),
                           rows.size());
    }
    return 0;
}
