// Seeds: what the player writes to the companion in transfer mode, framed by
// the transfer writer: the configuration, a peer's opening, its signals, a
// message to send and the close, back to back.
#include <nlohmann/json.hpp>

#include "fuzz/seeds/fuzz_seeds.h"
#include "stream-companion/transfer_frames.h"

namespace {

class TextSink final : public ByteSink {
public:
    bool Write(const void* data, size_t size, std::string&) override {
        text.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string text;
};

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    TextSink sink;
    TransferFrameWriter writer(sink, [] {});
    std::string error;
    writer.WriteJson(
        kTransferConfig,
        nlohmann::json{{"ice_servers", {{{"urls", {"stun:stun.example:3478"}}}}}, {"force_relay", false}}.dump(),
        error);
    writer.WriteJson(kTransferOpen, nlohmann::json{{"peer", "peer-1"}, {"offer", true}}.dump(), error);
    writer.WriteJson(kTransferSignalIn, TransferSignalJson("peer-1", "offer", "v=0\r\n"), error);
    writer.WriteJson(kTransferSignalIn,
                     TransferSignalJson("peer-1", "candidate", "candidate:1 1 udp 1 10.0.0.1 9 typ host"), error);
    // A peer's message: the id's length byte, the id, the message.
    writer.Write(kTransferSend, {std::string(1, '\x06'), "peer-1", "hello"}, error);
    writer.WriteJson(kTransferClose, nlohmann::json{{"peer", "peer-1"}}.dump(), error);
    return {{"session.bin", sink.text}};
}
