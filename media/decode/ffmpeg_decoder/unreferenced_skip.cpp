#include "media/decode/ffmpeg_decoder/unreferenced_skip.h"

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The HEVC decoder configuration record (as MP4, MOV and Matroska carry it):
// version 1 in its first byte, the number of temporal layers in bits 3 to 5
// of its 22nd (0: not known). Annex B parameter sets (a transport stream's)
// are not read: such a stream is not skipped.
bool OneTemporalLayer(const uint8_t* record, int size) {
    constexpr int kLayersByte = 21;
    constexpr int kRecordHead = 23;
    if (record == nullptr || size < kRecordHead || record[0] != 1) return false;
    return ((record[kLayersByte] >> 3) & 0x07) == 1;
}

}  // namespace

bool SkipsUnreferencedExactly(const AVCodecContext& codec) {
    switch (codec.codec_id) {
        case AV_CODEC_ID_H264: return true;
        case AV_CODEC_ID_HEVC: return OneTemporalLayer(codec.extradata, codec.extradata_size);
        default: return false;
    }
}
