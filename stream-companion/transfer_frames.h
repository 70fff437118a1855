#pragma once
// The framed protocol of transfer mode: standard input and output carry
// back-to-back frames of a 4-byte big-endian length (kind byte plus payload),
// the kind and the payload. Player kinds have the high bit clear, ours set.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "stream-companion/byte_streams.h"

constexpr uint32_t kTransferMaxFrameLength = 131072;
constexpr size_t kTransferMaxPeerIdBytes = 128;
constexpr size_t kTransferMaxPeerMessageBytes = 65536;

enum TransferKind : uint8_t {
    kTransferConfig = 0x01,
    kTransferOpen = 0x02,
    kTransferSignalIn = 0x03,
    kTransferClose = 0x04,
    kTransferSend = 0x05,
    kTransferSignalOut = 0x81,
    kTransferState = 0x82,
    kTransferPeerData = 0x83,
    kTransferDrained = 0x84,
    kTransferError = 0x85,
    kTransferReady = 0x86,
};

enum class FrameRead { frame, end, truncated, zero_length, too_long, failed };

// The error-frame text of a read outcome; empty for `frame` and `end`.
std::string FrameReadError(FrameRead outcome);

struct TransferFrame {
    uint8_t kind = 0;
    std::string_view payload;  // valid until the next ReadFrame
};

// Reads frames into one frame buffer allocated once; the lengths are judged
// before any byte of the body is read.
class TransferFrameReader {
public:
    explicit TransferFrameReader(ByteSource& input) : input_(input), buffer_(kTransferMaxFrameLength) {}
    FrameRead ReadFrame(TransferFrame& frame);

private:
    ByteSource& input_;
    std::vector<char> buffer_;
};

// Writes whole frames under one lock so frames of different threads never
// interleave. The first write failure is kept and returned by every later
// write; the failure callback fires once, when it happens.
class TransferFrameWriter {
public:
    TransferFrameWriter(ByteSink& output, std::function<void()> on_failure)
        : output_(output), on_failure_(std::move(on_failure)) {}
    bool Write(uint8_t kind, std::initializer_list<std::string_view> parts, std::string& error);
    bool WriteJson(uint8_t kind, const std::string& compact_json, std::string& error) {
        return Write(kind, {compact_json}, error);
    }
    bool Failed() const { return failed_; }

private:
    ByteSink& output_;
    std::function<void()> on_failure_;
    std::mutex mutex_;
    std::vector<char> buffer_;
    std::string first_error_;
    std::atomic<bool> failed_{false};
};

// Peer ids: 1 to 128 bytes of UTF-8.
bool IsTransferPeerId(std::string_view peer);

// The payload of send and peer-data frames: a length byte, the peer id and
// the message (at most 65536 bytes); both results are views of the payload.
bool SplitPeerMessage(std::string_view payload, std::string_view& peer, std::string_view& message, std::string& error);

struct TransferIceServer {
    std::vector<std::string> urls;
    std::string username;
    std::string credential;
};

struct TransferConfig {
    std::vector<TransferIceServer> ice_servers;
    bool force_relay = false;
};

struct TransferOpenRequest {
    std::string peer;
    bool offer = false;
};

struct TransferSignalRequest {
    std::string peer;
    std::string kind;  // "offer", "answer", "candidate" or "bye"
    std::string data;
};

// Each decoder fails with the text its handler reports as an error frame.
bool DecodeTransferConfig(std::string_view payload, TransferConfig& config, std::string& error);
bool DecodeTransferOpen(std::string_view payload, TransferOpenRequest& request, std::string& error);
bool DecodeTransferSignal(std::string_view payload, TransferSignalRequest& request, std::string& error);
bool DecodeTransferClose(std::string_view payload, std::string& peer, std::string& error);

// Compact JSON of the companion's records, keys in their fixed order.
std::string TransferSignalJson(const std::string& peer, const std::string& kind, const std::string& data);
std::string TransferStateJson(const std::string& peer, const std::string& state, const std::string& route);
std::string TransferDrainedJson(const std::string& peer, uint64_t buffered);
std::string TransferErrorJson(const std::string& message, const std::string& peer);
std::string TransferReadyJson();
