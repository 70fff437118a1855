#include "stream-companion/transfer_mode.h"

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "stream-companion/companion_log.h"
#include "stream-companion/transfer_frames.h"

namespace {

// Where the reading task, the writer's failure and the stop request meet:
// the first result set wins.
struct TransferOutcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    int code = 0;

    void Finish(int result) {
        std::lock_guard<std::mutex> lock(mutex);
        if (done) return;
        done = true;
        code = result;
        changed.notify_all();
    }
};

class TransferSession {
public:
    explicit TransferSession(TransferFrameWriter& out) : out_(out) {}

    // The reading loop: handlers run in frame order, each before the next read.
    int Serve(TransferFrameReader& reader) {
        for (;;) {
            TransferFrame frame;
            const FrameRead outcome = reader.ReadFrame(frame);
            if (outcome == FrameRead::end) return 0;
            if (outcome != FrameRead::frame) {
                EmitError(FrameReadError(outcome), "");
                return 1;
            }
            if (!Dispatch(frame)) {
                EmitError("unknown frame kind", "");
                return 1;
            }
        }
    }

private:
    bool Dispatch(const TransferFrame& frame) {
        switch (frame.kind) {
        case kTransferConfig: Config(frame.payload); return true;
        case kTransferOpen: Open(frame.payload); return true;
        case kTransferSignalIn: Signal(frame.payload); return true;
        case kTransferClose: CloseFrame(frame.payload); return true;
        case kTransferSend: Send(frame.payload); return true;
        default: return false;
        }
    }

    void Config(std::string_view payload) {
        TransferConfig config;
        std::string error;
        if (!DecodeTransferConfig(payload, config, error)) return EmitError(error, "");
        config_ = std::move(config);
    }

    // This build carries no WebRTC stack, so no peer connection can be made:
    // the player is told so for the peer, the way a refused connection is.
    void Open(std::string_view payload) {
        TransferOpenRequest request;
        std::string error;
        if (!DecodeTransferOpen(payload, request, error)) return EmitError(error, "");
        EmitError("open: cannot create the peer connection", request.peer);
        EmitState(request.peer, "failed");
    }

    void Signal(std::string_view payload) {
        TransferSignalRequest request;
        std::string error;
        if (!DecodeTransferSignal(payload, request, error)) return EmitError(error, "");
        if (request.kind == "bye") return;  // no link to end
        EmitError("signal: no link for this peer", request.peer);
    }

    void CloseFrame(std::string_view payload) {
        std::string peer, error;
        if (!DecodeTransferClose(payload, peer, error)) return EmitError(error, "");
        EmitState(peer, "closed");
    }

    void Send(std::string_view payload) {
        std::string_view peer, message;
        std::string error;
        if (!SplitPeerMessage(payload, peer, message, error)) return EmitError("send: invalid payload", "");
        EmitError("send: no open channel for this peer", std::string(peer));
    }

    void EmitError(const std::string& message, const std::string& peer) {
        std::string error;
        out_.WriteJson(kTransferError, TransferErrorJson(message, peer), error);
    }

    void EmitState(const std::string& peer, const char* state) {
        std::string error;
        out_.WriteJson(kTransferState, TransferStateJson(peer, state, "unknown"), error);
    }

    TransferFrameWriter& out_;
    TransferConfig config_;
};

}  // namespace

int RunTransfer(std::shared_ptr<ByteSource> input, std::shared_ptr<ByteSink> output, const std::atomic<bool>& stop) {
    CompanionLog("transfer mode");
    signal(SIGPIPE, SIG_IGN);  // a player that stopped reading is a failed write, not our death
    auto outcome = std::make_shared<TransferOutcome>();
    auto out = std::make_shared<TransferFrameWriter>(*output, [outcome] { outcome->Finish(1); });
    std::string error;
    int code = 1;
    if (out->WriteJson(kTransferReady, TransferReadyJson(), error)) {
        // The reading task is not waited for: it may sit in a read that never returns.
        std::thread([outcome, out, input, output] {
            TransferFrameReader reader(*input);
            TransferSession session(*out);
            outcome->Finish(session.Serve(reader));
        }).detach();
        std::unique_lock<std::mutex> lock(outcome->mutex);
        while (!outcome->done && !stop) outcome->changed.wait_for(lock, std::chrono::milliseconds(100));
        code = outcome->done ? outcome->code : 0;
    }
    CompanionLog("transfer mode stopped (code " + std::to_string(code) + ")");
    return code;
}
