// libFuzzer target for the companion's transfer mode: any bytes as what the
// player writes to its standard input, read frame by frame and each payload
// decoded as every kind. A frame never exceeds its limit; a read that is not
// a frame says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "stream-companion/transfer_frames.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Hands the bytes out in small, uneven pieces, as a pipe may.
class FuzzedInput final : public ByteSource {
public:
    FuzzedInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    long Read(void* buffer, size_t size, std::string&) override {
        const std::size_t count = std::min({size, size_ - at_, std::size_t{1} + at_ % 7});
        std::memcpy(buffer, data_ + at_, count);
        at_ += count;
        return static_cast<long>(count);
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void DecodeEveryWay(std::string_view payload) {
    std::string error;
    TransferConfig config;
    DecodeTransferConfig(payload, config, error);
    TransferOpenRequest open;
    DecodeTransferOpen(payload, open, error);
    TransferSignalRequest signal;
    DecodeTransferSignal(payload, signal, error);
    std::string peer;
    DecodeTransferClose(payload, peer, error);
    std::string_view peer_id;
    std::string_view message;
    if (SplitPeerMessage(payload, peer_id, message, error)) {
        Check(IsTransferPeerId(peer_id) && message.size() <= kTransferMaxPeerMessageBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedInput input(data, size);
    TransferFrameReader reader(input);
    for (;;) {
        TransferFrame frame;
        const FrameRead read = reader.ReadFrame(frame);
        if (read != FrameRead::frame) {
            Check(read == FrameRead::end || !FrameReadError(read).empty());
            break;
        }
        Check(frame.payload.size() < kTransferMaxFrameLength);
        DecodeEveryWay(frame.payload);
    }
    return 0;
}
